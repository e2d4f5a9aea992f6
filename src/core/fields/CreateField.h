#pragma once

namespace core {

class NodeBase;
class NodeField;

// A new field object, owned by the caller, holding the default value of the type code;
// null for codes without a class. URL fields bind to the node's root context and
// node fields take the node as their owner.
NodeField* CreateField(int typeCode, NodeBase* node);

} // namespace core
