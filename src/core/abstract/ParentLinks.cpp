#include "core/abstract/ParentLinks.h"

#include "core/abstract/GroupInterface.h"
#include "core/fields/NodeField.h"
#include "core/node/NodeBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"


namespace core {

GroupInterface* ParentLinks::GetScopingGroup(const NodeField* parentField) {
    NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
    if (!owner)
        return nullptr;
    if (owner->GetNodeType() == NodeTypeProto && parentField != &static_cast<const Proto*>(owner)->GetBody())
        return nullptr;
    return owner->GetGroupInterface();
}

void ParentLinks::CountNewParent(NodeField* parentField, bool counted) {
    if (!counted)
        return;
    if (GroupInterface* group = GetScopingGroup(parentField))
        group->AddScopedNodes(1);
}

void ParentLinks::UncountParent(const NodeBase& node, NodeField* parentField, bool counted) {
    if (!counted || !node.GetParentFields().contains(parentField))
        return;
    if (GroupInterface* group = GetScopingGroup(parentField))
        group->RemoveScopedNodes(1);
}

namespace {

template <class F> void ForEachCountingParentGroup(NodeBase* node, F&& f) {
    if (!node)
        return;
    for (NodeField* field : node->GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner || !NodeBase::IsCountingParentField(field))
            continue;
        if (GroupInterface* group = owner->GetGroupInterface())
            f(*group);
    }
}

} // namespace

void AddToParentScopeCount(NodeBase* node) {
    ForEachCountingParentGroup(node, [](GroupInterface& group) { group.AddScopedNodes(1); });
}

void RemoveFromParentScopeCount(NodeBase* node) {
    ForEachCountingParentGroup(node, [](GroupInterface& group) { group.RemoveScopedNodes(1); });
}

void SetParentScopeCounted(NodeBase* node, bool counted) {
    if (counted)
        AddToParentScopeCount(node);
    else
        RemoveFromParentScopeCount(node);
}

} // namespace core
