#pragma once

#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;

// Stores a delivered node and sends the field's event. False when the value is no node
// field or the field refused the node for its category, so there is nothing new to read.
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

// The input handler of a field that the node only stores and announces.
template <auto Member, class T> void StoreAndSend(T& node, NodeField* value) {
    StoreDelivered(node.*Member, value);
}

} // namespace core
