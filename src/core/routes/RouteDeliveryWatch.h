#pragma once

#include <cstdint>

namespace core {

class NodeBase;

// Lets a host that shows the lists of nodes to scripts see a routed event change a node: while a watch is
// set, routes and IS connections hand their events through it. No watch costs a delivery nothing.
class RouteDeliveryWatch {
public:
    virtual ~RouteDeliveryWatch() = default;
    // Hands the event to the node (node.SetField(index, value)) and sees what changed.
    virtual void Deliver(NodeBase& node, uint16_t index, class NodeField* value) = 0;
};

// The thread's watch; null for none.
void SetRouteDeliveryWatch(RouteDeliveryWatch* watch);
// Hands the event to the node, through the thread's watch when there is one.
void DeliverToNode(NodeBase& node, uint16_t index, NodeField* value);

} // namespace core
