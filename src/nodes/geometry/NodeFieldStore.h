#pragma once

#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;

// The input handler of a field that the node only stores and announces.
template <auto Member, class T> void StoreAndSend(T& node, NodeField* value) {
    StoreDelivered(node.*Member, value);
}

} // namespace core
