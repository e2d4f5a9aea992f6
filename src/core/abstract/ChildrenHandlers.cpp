#include "core/abstract/ChildrenHandlers.h"

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"

#include <unordered_set>
#include <vector>

namespace core::ChildrenHandlers {

namespace {

const MFGenericNode* Delivered(const NodeField* value) {
    return dynamic_cast<const MFGenericNode*>(value);
}

// The field links every node it holds, so a node's own parents tell without a look through a long list.
bool IsHeldBy(const NodeBase& node, MFGenericNode& children) {
    return node.GetParentFields().contains(&children);
}

void MarkOwner(MFGenericNode& children) {
    if (NodeBase* owner = children.GetOwnerNode())
        owner->MarkChildChanged();
}

} // namespace

void Add(MFGenericNode& addChildren, MFGenericNode& children, NodeField* value) {
    const MFGenericNode* list = Delivered(value);
    if (!list)
        return;
    addChildren.SetValueAndNotify(*list);
    // Held: clearing addChildren below must not release a node before children links it.
    const std::vector<SPtr<NodeBase>> added = addChildren.GetNodes();
    // A node is tried once however often the list names it, even when it was refused.
    std::unordered_set<const NodeBase*> tried;
    for (const SPtr<NodeBase>& node : added) {
        if (!node || (added.size() > 1 && !tried.insert(node.Get()).second) || IsHeldBy(*node, children))
            continue;
        children.AddNode(node.Get());
    }
    addChildren.Clear();
    MarkOwner(children);
}

void Remove(MFGenericNode& removeChildren, MFGenericNode& children, NodeField* value) {
    const MFGenericNode* list = Delivered(value);
    if (!list)
        return;
    removeChildren.SetValueAndNotify(*list);
    const std::vector<SPtr<NodeBase>> removed = removeChildren.GetNodes();
    removeChildren.Clear();
    for (const SPtr<NodeBase>& node : removed) {
        if (node)
            children.RemoveNode(node.Get());
    }
    MarkOwner(children);
}

void Set(MFGenericNode& children, NodeField* value) {
    const MFGenericNode* list = Delivered(value);
    if (!list)
        return;
    children.SetValueAndNotify(*list);
    MarkOwner(children);
}

} // namespace core::ChildrenHandlers
