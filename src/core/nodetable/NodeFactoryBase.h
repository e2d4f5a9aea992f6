#pragma once

namespace core {

class NodeBase;
class NodeData;
class RootContext;

// The interface of a per-type node factory.
class NodeFactoryBase {
public:
    NodeFactoryBase() = default;
    NodeFactoryBase(const NodeFactoryBase&) = delete;
    NodeFactoryBase& operator=(const NodeFactoryBase&) = delete;
    virtual ~NodeFactoryBase() = default;

    // A new node of the factory's type in that root context, with a reference count of 0.
    virtual NodeBase* Create(RootContext* rootContext) = 0;
    virtual NodeData* GetNodeData() = 0;
    virtual int GetTypeNumber() = 0;

    // The node type number this factory registers under.
    int GetNodeType() { return GetTypeNumber(); }
};

} // namespace core
