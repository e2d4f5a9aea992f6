#include "core/routes/RouteDeliveryWatch.h"

#include "core/node/NodeBase.h"

namespace core {

namespace {
thread_local RouteDeliveryWatch* t_watch = nullptr;
} // namespace

void SetRouteDeliveryWatch(RouteDeliveryWatch* watch) {
    t_watch = watch;
}

void DeliverToNode(NodeBase& node, uint16_t index, NodeField* value) {
    if (t_watch)
        t_watch->Deliver(node, index, value);
    else
        node.SetField(index, value);
}

} // namespace core
