#include "script/bindings/ScriptFieldObjects.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/abstract/ScriptBase.h"
#include "core/fields/FieldCodes.h"
#include "core/fields/MFField.h"
#include "core/fields/NodeField.h"
#include "core/math/Vec3.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "script/bindings/ScriptNodeHolder.h"
#include "script/bindings/ScriptSceneObjects.h"
#include "script/ecma/ScriptFieldValues.h"
#include "script/ecma/ScriptHost.h"
#include "script/ecma/ScriptInterpreter.h"
#include "services/Registry.h"

namespace core {

namespace {

// VRML97 worlds read a node's computed bounds under the bbox names, whatever fields the node has.
bool ReadsComputedBounds(ScriptInterpreter& interpreter) {
    return interpreter.GetHost().GetCompatibilityVersion() < 2.3f;
}

bool IsBoundsName(const std::string& name) {
    return name == "bboxCenter" || name == "bboxSize";
}

ScriptValue BoundsOf(NodeBase& node, bool centre) {
    SPtr<NodeBase> keep(&node);
    node.UpdateBounds();
    Vec3<float> box;
    if (centre)
        node.GetBBoxCenter(box);
    else
        node.GetBBoxSize(box);
    return ScriptValue::Object(new ScriptFieldValue(FieldCode::SFVec3f, {box.x, box.y, box.z}));
}

// The node as scene text of the format ("vrml" or "x3d"), the whole current world without a node; `place`
// finds the browser. Undefined without a writer.
ScriptValue SceneTextOf(NodeBase* node, NodeBase* place, const char* format) {
    Registry* registry = place ? Registry::From(place->GetBrowserContext()) : nullptr;
    if (!registry)
        return ScriptValue();
    SPtr<ModuleBase> module(registry->CreateLoader(kModuleModelExporter, std::string(), format));
    auto* writer = dynamic_cast<ModelExporterBase*>(module.Get());
    if (!writer)
        return ScriptValue();
    // Written no further than a script could take it: a large scene's text would take gigabytes.
    ScriptInterpreter* running = ScriptInterpreter::Running();
    const int64_t limit = running ? running->GetLimits().maxLength : ScriptLimits().maxLength;
    std::string text;
    if (!writer->ExportToString(node, false, static_cast<size_t>(limit), text) && running)
        running->ThrowError("RangeError", "The scene text is longer than " + std::to_string(limit) +
                                              " bytes, the longest string a script takes");
    return ScriptValue::String(std::move(text));
}

constexpr const char* kNodeMethods[] = {"getNodeName",  "getNodeType",   "getFieldDefinitions",
                                        "toVRMLString", "toXMLString",   "getBBoxCenter",
                                        "getBBoxSize",  "getDefName",    "getParentNodes"};

// The Script node that node values deep-copied now are made for (ScriptNodeOwnerScope).
thread_local NodeBase* t_copyOwner = nullptr;

} // namespace

ScriptNodeObject::ScriptNodeObject(NodeBase* node, NodeBase* scriptNode)
    : m_holder(node ? ScriptNodeHolder::Acquire(node, scriptNode) : nullptr), m_scriptNode(scriptNode) {}

ScriptNodeObject::~ScriptNodeObject() {
    ScriptNodeHolder::Release(m_holder);
}

NodeBase* ScriptNodeObject::GetNode() const {
    return m_holder ? m_holder->GetNode() : nullptr;
}

ScriptValue ScriptNodeObject::DeepCopy(int) const {
    if (!t_copyOwner || t_copyOwner == GetScriptNode())
        return ScriptValue::Object(const_cast<ScriptNodeObject*>(this));
    return ScriptValue::Object(new ScriptNodeObject(GetNode(), t_copyOwner));
}

ScriptNodeOwnerScope::ScriptNodeOwnerScope(NodeBase* scriptNode) : m_previous(t_copyOwner) {
    t_copyOwner = scriptNode;
}

ScriptNodeOwnerScope::~ScriptNodeOwnerScope() {
    t_copyOwner = m_previous;
}

NodeBase* ScriptCopyOwner() {
    return t_copyOwner;
}

std::string ScriptNodeObject::_TypeName() const {
    const NodeData* data = GetNode() ? GetNode()->GetNodeData() : nullptr;
    return data ? data->GetName() : std::string();
}

// "#DEF name", a line end, then the type name and "{}"; the empty text for no node.
std::string ScriptNodeObject::ToString() const {
    if (!GetNode())
        return std::string();
    const std::string& name = GetNode()->GetName();
    return (name.empty() ? std::string() : "#DEF " + name + "\n") + _TypeName() + "{}";
}

uint16_t ScriptNodeObject::_FieldIndex(const std::string& name, bool changedForm) const {
    if (!GetNode())
        return kNoFieldIndex;
    uint16_t index = GetNode()->GetFieldIndex(name);
    if (index == kNoFieldIndex && name.size() > 4 && name.rfind("set_", 0) == 0)
        index = GetNode()->GetFieldIndex(name.substr(4));
    const std::string suffix = "_changed";
    if (changedForm && index == kNoFieldIndex && name.size() > suffix.size() &&
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        index = GetNode()->GetFieldIndex(name.substr(0, name.size() - suffix.size()));
    return index;
}

bool ScriptNodeObject::HasMember(const std::string& name) const {
    return _FieldIndex(name, true) != kNoFieldIndex;
}

ScriptValue ScriptNodeObject::GetMemberFieldType(const std::string& name) const {
    const uint16_t index = _FieldIndex(name, true);
    const NodeData* data = index == kNoFieldIndex ? nullptr : GetNode()->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (entry)
        return ScriptValue::Integer(entry->GetTypeCode());
    if (GetNode() && IsBoundsName(name))
        return ScriptValue::Integer(FieldCode::SFVec3f);
    return ScriptValue();
}

// An unknown member reads as undefined, without a message.
ScriptValue ScriptNodeObject::GetMember(ScriptInterpreter& interpreter, int, const std::string& name) {
    if (!GetNode())
        return ScriptValue();
    if (IsBoundsName(name) && ReadsComputedBounds(interpreter))
        return BoundsOf(*GetNode(), name == "bboxCenter");
    const uint16_t index = _FieldIndex(name, true);
    NodeField* field = index == kNoFieldIndex ? nullptr : GetNode()->GetField(index);
    return field ? FieldToScriptValue(*field, GetScriptNode()) : ScriptValue();
}

const NodeField* ScriptNodeObject::_ListField(const std::string& name) const {
    const uint16_t index = GetNode() && !IsBoundsName(name) ? _FieldIndex(name, true) : kNoFieldIndex;
    const NodeField* field = index == kNoFieldIndex ? nullptr : GetNode()->GetField(index);
    return field && !field->IsSingleValued() ? field : nullptr;
}

bool ScriptNodeObject::GetMemberElement(ScriptInterpreter&, int, const std::string& name, int64_t index,
                                        ScriptValue& element) {
    const NodeField* field = _ListField(name);
    return field && FieldElementToScriptValue(*field, static_cast<uint64_t>(index), GetScriptNode(), element);
}

bool ScriptNodeObject::GetMemberLength(ScriptInterpreter&, int, const std::string& name, int64_t& length) {
    const NodeField* field = _ListField(name);
    ScriptValue pastTheEnd;
    if (!field || !FieldElementToScriptValue(*field, UINT64_MAX, GetScriptNode(), pastTheEnd))
        return false;
    length = static_cast<int64_t>(static_cast<const MFField&>(*field).GetCount());
    return true;
}

// The value goes to the node at once, as a route would deliver it; outputs and the _changed names take
// nothing.
uint16_t ScriptNodeObject::_InputFieldIndex(const std::string& name) const {
    const uint16_t index = _FieldIndex(name, false);
    NodeField* field = index == kNoFieldIndex ? nullptr : GetNode()->GetField(index);
    const NodeData* data = field ? GetNode()->GetNodeData() : nullptr;
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    if (!field || (entry && entry->GetAccessCode() == AccessCode::OutputOnly))
        return kNoFieldIndex;
    return index;
}

void ScriptNodeObject::SetMember(ScriptInterpreter& interpreter, int, const std::string& name,
                                 const ScriptValue& value) {
    const uint16_t index = _InputFieldIndex(name);
    NodeField* field = index == kNoFieldIndex ? nullptr : GetNode()->GetField(index);
    if (!field)
        return;
    std::unique_ptr<NodeField> converted;
    try {
        converted.reset(ScriptValueToField(value, field->GetType()));
    } catch (ScriptAbort& abort) {
        interpreter.Warning(abort.message);
        return;
    }
    if (converted)
        GetNode()->SetField(index, converted.get());
}

// Element writes of the list kinds whose elements convert alone, and of node lists whose handler takes the
// field's own object; the bounds names read computed boxes and go the whole way.
bool ScriptNodeObject::TakesMemberElement(const std::string& name) const {
    if (!GetNode() || IsBoundsName(name))
        return false;
    const uint16_t index = _InputFieldIndex(name);
    const NodeField* field = index == kNoFieldIndex ? nullptr : GetNode()->GetField(index);
    if (!field)
        return false;
    if (field->GetType() != FieldCode::MFNode)
        return ScriptBindingWritesElementAlone(field->GetType());
    const NodeData* data = GetNode()->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(index) : nullptr;
    return entry && entry->TakesOwnValue();
}

// The node takes the whole list with the one element written, as SetMember would hand it over, built from the
// field's own value instead of from a script list of every element. A field whose handler takes its own object
// is written in place and handed over itself, so the write costs one element.
void ScriptNodeObject::SetMemberElement(ScriptInterpreter& interpreter, int, const std::string& name, int64_t index,
                                        const ScriptValue& value) {
    const uint16_t fieldIndex = _InputFieldIndex(name);
    NodeField* field = fieldIndex == kNoFieldIndex ? nullptr : GetNode()->GetField(fieldIndex);
    if (!field || index < 0)
        return;
    const NodeData* data = GetNode()->GetNodeData();
    const FieldData* entry = data ? data->GetEntry(fieldIndex) : nullptr;
    std::unique_ptr<NodeField> copy;
    if (!entry || !entry->TakesOwnValue()) {
        // A node list is copied by no element write: its links and checks are the field's own.
        if (field->GetType() == FieldCode::MFNode)
            return;
        copy.reset(ScriptValueToField(ScriptValue(), field->GetType()));
        if (!copy)
            return;
        copy->Assign(*field, nullptr);
    }
    NodeField& delivered = copy ? *copy : *field;
    try {
        if (!ScriptBindingStoreFieldElement(interpreter, delivered, static_cast<uint64_t>(index), value,
                                            GetScriptNode()))
            return;
    } catch (ScriptAbort& abort) {
        interpreter.Warning(abort.message);
        return;
    }
    if (auto* script = dynamic_cast<ScriptBase*>(GetNode()))
        script->SetFieldElement(fieldIndex, &delivered, static_cast<uint64_t>(index));
    else
        GetNode()->SetField(fieldIndex, &delivered);
}

bool ScriptNodeObject::HasMethod(const std::string& name) const {
    for (const char* method : kNodeMethods)
        if (name == method)
            return true;
    return false;
}

ScriptValue ScriptNodeObject::CallMethod(ScriptInterpreter& interpreter, int, const std::string& name,
                                         const ScriptArguments&) {
    if (name == "toVRMLString" || name == "toXMLString") {
        NodeBase* place = GetNode() ? GetNode() : m_scriptNode ? m_scriptNode : interpreter.GetHost().GetScriptNode();
        return SceneTextOf(GetNode(), place, name == "toVRMLString" ? "vrml" : "x3d");
    }
    if (name == "getFieldDefinitions") {
        ScriptValueList definitions;
        const NodeData* data = GetNode() ? GetNode()->GetNodeData() : nullptr;
        for (size_t i = 0; data && i < data->GetEntryCount(); ++i)
            if (const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i)))
                definitions.push_back(ScriptValue::Object(new ScriptFieldDefinitionObject(
                    entry->GetName(), ScriptFieldDefinitionObject::AccessTypeOf(entry->GetAccessCode()),
                    entry->GetTypeCode())));
        return ScriptValue::Object(new ScriptNamedArray(ScriptSceneTypeCode::FieldDefinitionArray,
                                                        "FieldDefinitionArray", std::move(definitions)));
    }
    if (!HasMethod(name)) {
        const std::string& defName = GetNode() ? GetNode()->GetName() : std::string();
        const std::string subject = !GetNode() ? std::string("Node")
                                            : _TypeName() + (defName.empty() ? std::string() : " " + defName);
        interpreter.Warning(subject + " does not have a method called " + name);
        return ScriptValue();
    }
    if (!GetNode())
        return ScriptValue();
    if (name == "getNodeName")
        return ScriptValue::String(_TypeName());
    if (name == "getDefName")
        return ScriptInterpreter::HostText(GetNode()->GetName());
    if (name == "getBBoxCenter" || name == "getBBoxSize")
        return BoundsOf(*GetNode(), name == "getBBoxCenter");
    if (name == "getNodeType") {
        std::vector<int> types;
        GetNode()->GetTypes(types);
        ScriptValueList codes;
        for (int type : types)
            codes.push_back(ScriptValue::Integer(type));
        return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFInt32, std::move(codes)));
    }
    // getParentNodes: the owners of the fields that hold the node, scene roots left out; a Script node once
    // for each of its values that hold the node. Counted before any value is made: the new values may hold
    // this very node.
    std::vector<std::pair<NodeBase*, size_t>> owners;
    for (NodeField* link : GetNode()->GetParentFields()) {
        NodeBase* owner = link ? link->GetOwnerNode() : nullptr;
        if (owner && owner->GetNodeType() != NodeTypeRootNode)
            owners.emplace_back(owner, std::max<size_t>(1, ScriptNodeHolder::ValuesHeldThrough(link)));
    }
    ScriptValueList parents;
    for (const auto& [owner, count] : owners)
        for (size_t i = 0; i < count; ++i)
            parents.push_back(ScriptValue::Object(new ScriptNodeObject(owner, m_scriptNode)));
    return ScriptValue::Object(new ScriptFieldArray(FieldCode::MFNode, std::move(parents)));
}

void ScriptNodeObject::GetKeys(ScriptValueList& keys) const {
    const NodeData* data = GetNode() ? GetNode()->GetNodeData() : nullptr;
    for (size_t i = 0; data && i < data->GetEntryCount(); ++i)
        if (const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i)))
            keys.push_back(ScriptValue::String(entry->GetName()));
}

// Two values without a node are equal, and one without a node equals null.
bool ScriptNodeObject::Equals(const ScriptValue& other) const {
    if (other.IsNull())
        return !GetNode();
    auto* object = dynamic_cast<const ScriptNodeObject*>(other.GetObject());
    return object && object->GetNode() == GetNode();
}

} // namespace core
