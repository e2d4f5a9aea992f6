#pragma once

#include "core/fields/SFField.h"
#include "core/module/SPtr.h"

#include <string>

namespace core {

class NodeBase;
class Namespace;
class Proto;

// A field that holds at most one node: keeps the node's parent link and one reference to it.
class SFGenericNode : public SFField {
public:
    explicit SFGenericNode(NodeBase* owner);
    ~SFGenericNode() override;
    SFGenericNode(const SFGenericNode&) = delete;
    SFGenericNode& operator=(const SFGenericNode&) = delete;

    void Assign(const NodeField& source, Namespace* target) override;
    int GetType() const override;
    NodeBase* GetOwnerNode() const override;
    int GetValueSize() const override;
    virtual void ClearNode();
    // Category of the field's node type table; the generic field has none and accepts every node.
    virtual int GetCategory() const;
    virtual bool AcceptsNodeType(int nodeType) const;
    // Whether the field only keeps the node for its owner's use (a script value holding it) rather than
    // placing it: requests that travel up through the node's parents (binding, viewpoint lists) pass it by.
    virtual bool IsReferenceOnly() const { return false; }

    NodeBase* GetNode() const { return m_node.Get(); }
    bool IsEmpty() const { return !m_node; }

    void SetNode(NodeBase* node);
    void AssignNode(NodeBase* node);
    void SetValueAndNotify(const SFGenericNode& source);
    void CopyValue(const SFGenericNode& source);
    bool Equals(const SFGenericNode& other) const;
    void Clear() { ClearNode(); }

    NodeBase* CreateNode(int nodeType);
    Proto* CreateProto(const std::string& name);
    NodeBase* GetChildExecutionContext() const;
    bool IsOwnerOrAncestor(const NodeBase* node) const;

private:
    void _Store(NodeBase* node);

    SPtr<NodeBase> m_node;
    NodeBase* m_owner;
};

} // namespace core
