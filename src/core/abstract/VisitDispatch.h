#pragma once

#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/VisitableBase.h"

namespace core {

// The body of every concrete node's ConstAccept: visit the node as its own class under the visit guard.
// Include only in node sources; Node must be a complete class derived from NodeBase there.
template <class Node> void DispatchConstVisit(const Node& node, ReadVisitorBase& visitor) {
    VisitableBase::ReadVisitGuard guard(node);
    if (!guard)
        return;
    ReadVisitorBase::VisitScope scope(visitor, node);
    visitor.ConstVisit(node);
}

} // namespace core
