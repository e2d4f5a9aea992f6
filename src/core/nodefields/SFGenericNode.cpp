#include "core/nodefields/SFGenericNode.h"

#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"

namespace core {

SFGenericNode::SFGenericNode(NodeBase* owner) : m_owner(owner) {}

SFGenericNode::~SFGenericNode() {
    ClearNode();
}

int SFGenericNode::GetType() const {
    return FieldCode::SFNode;
}

NodeBase* SFGenericNode::GetOwnerNode() const {
    return m_owner;
}

int SFGenericNode::GetValueSize() const {
    return static_cast<int>(sizeof(SPtr<NodeBase>));
}

int SFGenericNode::GetCategory() const {
    return -1;
}

bool SFGenericNode::AcceptsNodeType(int) const {
    return true;
}

void SFGenericNode::ClearNode() {
    if (!m_node)
        return;
    SPtr<NodeBase> old = std::move(m_node);
    old->RemoveParent(this);
}

void SFGenericNode::_Store(NodeBase* node) {
    // Link the new node before the old one loses its link, so a node kept by both keeps its DEF name.
    if (node)
        node->AddParent(this);
    SPtr<NodeBase> old = std::move(m_node);
    m_node = node;
    if (old)
        old->RemoveParent(this);
}

void SFGenericNode::SetNode(NodeBase* node) {
    if (node == m_node.Get())
        return;
    bool accepted = node && NodeFieldRules::CheckAncestor(*this, m_owner, node) &&
                    NodeFieldRules::CheckCategory(*this, m_owner, node, AcceptsNodeType(node->GetNodeType()));
    if (accepted)
        _Store(node);
    else
        ClearNode();
    SendEvent();
}

void SFGenericNode::AssignNode(NodeBase* node) {
    if (node == m_node.Get())
        return;
    SPtr<NodeBase> old = std::move(m_node);
    m_node = node;
    if (old)
        old->RemoveParent(this);
    SendEvent();
}

void SFGenericNode::SetValueAndNotify(const SFGenericNode& source) {
    NodeBase* node = source.GetNode();
    if (node != m_node.Get()) {
        if (node &&
            (!NodeFieldRules::CheckAncestor(*this, m_owner, node) ||
             !NodeFieldRules::CheckCategory(*this, m_owner, node, AcceptsNodeType(node->GetNodeType()))))
            return;
        _Store(node);
    }
    SendEvent();
}

void SFGenericNode::CopyValue(const SFGenericNode& source) {
    NodeBase* node = source.GetNode();
    if (node != m_node.Get()) {
        bool accepted = node &&
                        (node->GetNodeType() == NodeTypeProto || AcceptsNodeType(node->GetNodeType())) &&
                        NodeFieldRules::CheckAncestor(*this, m_owner, node);
        if (accepted)
            _Store(node);
        else
            ClearNode();
    }
    SendEvent();
}

bool SFGenericNode::Equals(const SFGenericNode& other) const {
    return m_node.Get() == other.m_node.Get();
}

void SFGenericNode::Assign(const NodeField& source, Namespace* target) {
    if (source.GetType() != FieldCode::SFNode)
        return;
    SPtr<NodeBase> sourceNode = static_cast<const SFGenericNode&>(source).GetNode();
    // A value linked in from a prototype's interface is checked as a written one would be.
    if (NodeFieldRules::HasISIndices(*this) && sourceNode &&
        !NodeFieldRules::CheckCategory(*this, m_owner, sourceNode.Get(), AcceptsNodeType(sourceNode->GetNodeType())))
        sourceNode = nullptr;
    SPtr<NodeBase> old = std::move(m_node);
    if (NodeFieldRules::HasISIndices(*this)) {
        if (sourceNode)
            sourceNode->AddParent(this);
        m_node = sourceNode;
    } else {
        Namespace* scope = target ? target : NodeFieldRules::ChildNamespace(*this, m_owner);
        m_node = NodeFieldRules::CarryIntoScope(sourceNode.Get(), *this, target, scope);
    }
    if (m_node && !NodeFieldRules::RaiseForCopy(*this, m_owner, *m_node)) {
        m_node->RemoveParent(this);
        m_node = nullptr;
    }
    if (old)
        old->RemoveParent(this);
}

NodeBase* SFGenericNode::CreateNode(int nodeType) {
    return AcceptsNodeType(nodeType) ? NodeFieldRules::CreateChildNode(*this, m_owner, nodeType) : nullptr;
}

Proto* SFGenericNode::CreateProto(const std::string& name) {
    return NodeFieldRules::CreateProtoInstance(*this, m_owner, name);
}

NodeBase* SFGenericNode::GetChildExecutionContext() const {
    return NodeFieldRules::ChildExecutionContext(*this, m_owner);
}

bool SFGenericNode::IsOwnerOrAncestor(const NodeBase* node) const {
    return NodeFieldRules::IsOwnerOrAncestor(*this, m_owner, node);
}

} // namespace core
