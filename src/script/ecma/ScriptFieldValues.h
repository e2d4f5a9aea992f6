#pragma once

#include <cstdint>

#include "script/ecma/ScriptValue.h"

namespace core {

class NodeBase;
class NodeField;

// Field values as script values and back. Numbers, booleans and strings map directly; multiple-value
// fields of those become script Arrays. A script value of the wrong kind gives the type's default.
// Node values in it are held for `scriptNode`, the Script node whose script takes the value (null outside
// one).
ScriptValue FieldToScriptValue(const NodeField& field, NodeBase* scriptNode);
// Element `index` of a list field as an element of FieldToScriptValue's list, undefined past the end;
// false for a field that is no list.
bool FieldElementToScriptValue(const NodeField& field, uint64_t index, NodeBase* scriptNode, ScriptValue& value);
ScriptValue DefaultScriptValue(int typeCode);
// A new field of the type code holding the value, owned by the caller; null for types without a mapping.
NodeField* ScriptValueToField(const ScriptValue& value, int typeCode);

} // namespace core
