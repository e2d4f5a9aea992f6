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
    std::unordered_set<const NodeBase*> present;
    for (const SPtr<NodeBase>& node : children.GetNodes())
        present.insert(node.Get());
    for (const SPtr<NodeBase>& node : added) {
        if (!node || !present.insert(node.Get()).second)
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
