#pragma once

#include "core/node/NodeBase.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;

// The data handler of the colour and normal nodes: stores a copy of the delivered list,
// announces it and tells the holders what kind of data changed. The holders' boxes do
// not depend on it, so nothing is marked changed.
template <class F>
void SetPropertyData(NodeBase& node, F& field, const NodeField* value, uint16_t changeCode) {
    const F* delivered = DeliveredAs<F>(value);
    if (!delivered)
        return;
    field.SetValueAndNotify(delivered->GetValue());
    node.NotifyParentsChanged(changeCode, 0);
}

} // namespace core
