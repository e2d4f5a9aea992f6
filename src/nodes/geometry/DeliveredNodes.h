#pragma once

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"

#include <unordered_set>
#include <vector>

namespace core {

// Takes the node a route or script delivered and sends the field's event. False when the
// value is no node field, or its node was refused (wrong category, own ancestor), so the
// caller marks nothing stale for a value that was never stored.
inline bool StoreDeliveredNode(SFGenericNode& field, const NodeField* value) {
    const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
    if (!delivered)
        return false;
    field.SetValueAndNotify(*delivered);
    return field.GetNode() == delivered->GetNode();
}

// The same for a node list; false only when the value is no node list.
inline bool StoreDeliveredNodes(MFGenericNode& field, const NodeField* value) {
    const auto* delivered = dynamic_cast<const MFGenericNode*>(value);
    if (!delivered)
        return false;
    field.SetValueAndNotify(*delivered);
    return true;
}

// The addChildren rule of grouping nodes: each node of `added` that `target` does not
// hold yet is appended, in order. The event's own list is emptied once applied, so that
// the nodes are held, and report their changes, once.
inline void AddMissingNodes(MFGenericNode& target, MFGenericNode& added) {
    std::unordered_set<const NodeBase*> held;
    for (const SPtr<NodeBase>& node : target.GetNodes())
        held.insert(node.Get());
    // A copy: adding may release nodes the delivered list shares.
    const std::vector<SPtr<NodeBase>> nodes = added.GetNodes();
    for (const SPtr<NodeBase>& node : nodes) {
        if (node && held.insert(node.Get()).second)
            target.AddNode(node.Get());
    }
    added.Clear();
}

// The removeChildren rule: every node of `removed` leaves `target`, which then announces
// its new value; the event's own list is emptied as above.
inline void RemoveListedNodes(MFGenericNode& target, MFGenericNode& removed) {
    const std::vector<SPtr<NodeBase>> nodes = removed.GetNodes();
    removed.Clear();
    for (const SPtr<NodeBase>& node : nodes)
        target.RemoveNode(node.Get());
    target.SendEvent();
}

} // namespace core
