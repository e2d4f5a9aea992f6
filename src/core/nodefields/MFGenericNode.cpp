#include "core/nodefields/MFGenericNode.h"

#include <algorithm>

#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/names/Namespace.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/nodetable/NodeTable.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"

namespace core {

namespace {

void UnlinkEach(std::vector<SPtr<NodeBase>>& nodes, NodeField* field) {
    for (SPtr<NodeBase>& node : nodes)
        if (node)
            node->RemoveParent(field);
}

// Puts `nodes` (none null) in the place of `current`, emptying `nodes`. New links first: a node kept in
// the list must not lose its DEF name on the way.
void ReplaceLinkedNodes(std::vector<SPtr<NodeBase>>& current, std::vector<SPtr<NodeBase>>& nodes,
                        NodeField* field) {
    for (SPtr<NodeBase>& node : nodes)
        node->AddParent(field);
    nodes.swap(current);
    UnlinkEach(nodes, field);
    nodes.clear();
}

} // namespace

thread_local uint64_t MFGenericNode::t_listChanges = 0;
thread_local MFGenericNode::ChangeWatch MFGenericNode::t_changeWatch = nullptr;

MFGenericNode::MFGenericNode(NodeBase* owner) : m_owner(owner) {}

void MFGenericNode::_ListChanging(uint64_t first) {
    if (t_changeWatch)
        t_changeWatch(*this, std::min<uint64_t>(first, m_nodes.size()));
    ++t_listChanges;
    OnListChanged();
}

MFGenericNode::~MFGenericNode() {
    _UnlinkAll();
}

int MFGenericNode::GetType() const {
    return FieldCode::MFNode;
}

NodeBase* MFGenericNode::GetOwnerNode() const {
    return m_owner;
}

int MFGenericNode::GetValueSize() const {
    return static_cast<int>(m_nodes.size() * sizeof(SPtr<NodeBase>));
}

uint64_t MFGenericNode::GetCount() const {
    return m_nodes.size();
}

bool MFGenericNode::IsEmpty() const {
    return m_nodes.empty();
}

int MFGenericNode::GetCategory() const {
    return -1;
}

bool MFGenericNode::AcceptsNodeType(int) const {
    return true;
}

void MFGenericNode::_UnlinkAll() {
    // The nodes are released only after every link is gone: a released node may own this field's owner.
    _ListChanging(0);
    std::vector<SPtr<NodeBase>> old;
    old.swap(m_nodes);
    UnlinkEach(old, this);
}

void MFGenericNode::Erase(uint64_t index) {
    if (index >= m_nodes.size())
        return;
    _ListChanging(index);
    SPtr<NodeBase> node = std::move(m_nodes[index]);
    m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(index));
    if (node)
        node->RemoveParent(this);
}

void MFGenericNode::Clear() {
    _UnlinkAll();
}

void MFGenericNode::AddNode(NodeBase* node) {
    if (!node)
        return;
    if (!NodeFieldRules::CheckAncestor(*this, m_owner, node) ||
        !NodeFieldRules::CheckCategory(*this, m_owner, node, AcceptsNodeType(node->GetNodeType())))
        return;
    node->AddParent(this);
    NodeInsert(node);
}

void MFGenericNode::NodeInsert(NodeBase* node) {
    _ListChanging(m_nodes.size());
    if (node)
        m_nodes.emplace_back(node);
    SendEvent();
}

void MFGenericNode::InsertNode(NodeBase* node, int64_t index) {
    _ListChanging(index >= 0 ? static_cast<uint64_t>(index) : m_nodes.size());
    // A negative index from outside appends, like an index past the end: the caller has linked the node.
    if (node) {
        if (index >= 0 && static_cast<uint64_t>(index) < m_nodes.size())
            m_nodes.emplace(m_nodes.begin() + index, node);
        else
            m_nodes.emplace_back(node);
    }
    SendEvent();
}

bool MFGenericNode::SetNodeAt(uint64_t index, NodeBase* node) {
    if (node && (!NodeFieldRules::CheckAncestor(*this, m_owner, node) ||
                 !NodeFieldRules::CheckCategory(*this, m_owner, node, AcceptsNodeType(node->GetNodeType()))))
        return false;
    _ListChanging(index);
    if (index >= m_nodes.size())
        m_nodes.resize(static_cast<size_t>(index) + 1);
    if (m_nodes[static_cast<size_t>(index)].Get() == node)
        return true;
    SPtr<NodeBase> old = std::move(m_nodes[static_cast<size_t>(index)]);
    if (node)
        node->AddParent(this);
    m_nodes[static_cast<size_t>(index)] = node;
    if (old)
        old->RemoveParent(this);
    return true;
}

void MFGenericNode::Resize(uint64_t count) {
    _ListChanging(count);
    if (count >= m_nodes.size()) {
        m_nodes.resize(static_cast<size_t>(count));
        return;
    }
    std::vector<SPtr<NodeBase>> dropped(std::make_move_iterator(m_nodes.begin() + static_cast<std::ptrdiff_t>(count)),
                                        std::make_move_iterator(m_nodes.end()));
    m_nodes.resize(static_cast<size_t>(count));
    UnlinkEach(dropped, this);
}

void MFGenericNode::RemoveNode(NodeBase* node) {
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        if (m_nodes[i].Get() != node)
            continue;
        _ListChanging(i);
        SPtr<NodeBase> held = std::move(m_nodes[i]);
        m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(i));
        held->RemoveParent(this);
        if (m_owner)
            m_owner->MarkChildChanged();
        return;
    }
}

bool MFGenericNode::_SameNodes(const std::vector<SPtr<NodeBase>>& other) const {
    if (other.size() != m_nodes.size())
        return false;
    for (size_t i = 0; i < other.size(); ++i)
        if (other[i].Get() != m_nodes[i].Get())
            return false;
    return true;
}

bool MFGenericNode::WriteElement(uint64_t index, NodeBase* node) {
    const bool inside = index < m_nodes.size();
    if (inside && m_nodes[static_cast<size_t>(index)].Get() == node)
        return false;
    if (node && (!NodeFieldRules::CheckAncestor(*this, m_owner, node) ||
                 !NodeFieldRules::CheckCategory(*this, m_owner, node, AcceptsNodeType(node->GetNodeType()))))
        node = nullptr;
    if (!node) {
        if (!inside)
            return false;
        Erase(index);
        return true;
    }
    _ListChanging(inside ? index : m_nodes.size());
    // The new link first, as a whole list's would be.
    node->AddParent(this);
    if (!inside) {
        m_nodes.emplace_back(node);
        return true;
    }
    SPtr<NodeBase> old = std::move(m_nodes[static_cast<size_t>(index)]);
    m_nodes[static_cast<size_t>(index)] = node;
    if (old)
        old->RemoveParent(this);
    return true;
}

void MFGenericNode::SetValueAndNotify(const MFGenericNode& source) {
    if (&source == this || _SameNodes(source.m_nodes)) {
        SendEvent();
        return;
    }
    std::vector<SPtr<NodeBase>> nodes;
    nodes.reserve(source.m_nodes.size());
    for (const SPtr<NodeBase>& node : source.m_nodes) {
        if (!node || !NodeFieldRules::CheckAncestor(*this, m_owner, node.Get()) ||
            !NodeFieldRules::CheckCategory(*this, m_owner, node.Get(), AcceptsNodeType(node->GetNodeType())))
            continue;
        nodes.push_back(node);
    }
    _ListChanging(0);
    ReplaceLinkedNodes(m_nodes, nodes, this);
    SendEvent();
}

void MFGenericNode::CopyValue(const MFGenericNode& source) {
    if (&source == this || _SameNodes(source.m_nodes)) {
        SendEvent();
        return;
    }
    bool sameCategory = source.GetCategory() == GetCategory();
    std::vector<SPtr<NodeBase>> nodes;
    nodes.reserve(source.m_nodes.size());
    for (const SPtr<NodeBase>& node : source.m_nodes) {
        if (!node)
            continue;
        int type = node->GetNodeType();
        if (!sameCategory && type != NodeTypeProto && !AcceptsNodeType(type))
            continue;
        if (!NodeFieldRules::CheckAncestor(*this, m_owner, node.Get()))
            continue;
        nodes.push_back(node);
    }
    _ListChanging(0);
    ReplaceLinkedNodes(m_nodes, nodes, this);
    SendEvent();
}

bool MFGenericNode::Equals(const MFGenericNode& other) const {
    return _SameNodes(other.m_nodes);
}

void MFGenericNode::Assign(const NodeField& source, Namespace* target) {
    if (source.GetType() != FieldCode::MFNode)
        return;
    _ListChanging(0);
    std::vector<SPtr<NodeBase>> sources = static_cast<const MFGenericNode&>(source).m_nodes;
    std::vector<SPtr<NodeBase>> old;
    old.swap(m_nodes);
    if (NodeFieldRules::HasISIndices(*this)) {
        // A list linked in from a prototype's interface keeps only the nodes a written one would.
        std::erase_if(sources, [this](const SPtr<NodeBase>& node) {
            return node && !NodeFieldRules::CheckCategory(*this, m_owner, node.Get(), AcceptsNodeType(node->GetNodeType()));
        });
        for (SPtr<NodeBase>& node : sources)
            if (node)
                node->AddParent(this);
        m_nodes = std::move(sources);
    } else {
        Namespace* scope = target ? target : NodeFieldRules::ChildNamespace(*this, m_owner);
        m_nodes.resize(sources.size());
        size_t kept = 0;
        for (size_t i = 0; i < sources.size(); ++i) {
            m_nodes[kept] = NodeFieldRules::CarryIntoScope(sources[i].Get(), *this, target, scope);
            // A copy cut for going too deep leaves no entry.
            if (m_nodes[kept] || !sources[i])
                ++kept;
        }
        m_nodes.resize(kept);
    }
    std::erase_if(m_nodes, [this](SPtr<NodeBase>& node) {
        if (!node || NodeFieldRules::RaiseForCopy(*this, m_owner, *node))
            return false;
        node->RemoveParent(this);
        return true;
    });
    UnlinkEach(old, this);
}

NodeBase* MFGenericNode::CreateNode(int nodeType) {
    return AcceptsNodeType(nodeType) ? NodeFieldRules::CreateChildNode(*this, m_owner, nodeType) : nullptr;
}

Proto* MFGenericNode::CreateProto(const std::string& name) {
    return NodeFieldRules::CreateProtoInstance(*this, m_owner, name);
}

NodeBase* MFGenericNode::GetChildExecutionContext() const {
    return NodeFieldRules::ChildExecutionContext(*this, m_owner);
}

bool MFGenericNode::IsOwnerOrAncestor(const NodeBase* node) const {
    return NodeFieldRules::IsOwnerOrAncestor(*this, m_owner, node);
}

} // namespace core
