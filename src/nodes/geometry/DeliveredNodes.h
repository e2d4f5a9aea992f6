#pragma once

#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"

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

} // namespace core
