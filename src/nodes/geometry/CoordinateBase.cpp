/*
 * Holds the point list shared by the coordinate nodes, takes in new points and hands them to
 * geometry nodes by pointer.
 */
#include "nodes/geometry/CoordinateBase.h"

#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

CoordinateBase::CoordinateBase(RootContext* rootContext) : GeometricPropertyBase(rootContext) {}

CoordinateBase::~CoordinateBase() = default;

void CoordinateBase::GetTypes(std::vector<int>& types) const {
    GeometricPropertyBase::GetTypes(types);
    types.push_back(kTypeCode);
}

bool CoordinateBase::IsOfType(int code) const {
    return code == kTypeCode || GeometricPropertyBase::IsOfType(code);
}

void CoordinateBase::SetPoint(NodeField* value) {
    const auto* delivered = DeliveredAs<MF<Vec3<float>>>(value);
    if (!delivered)
        return;
    point.SetValueAndNotify(delivered->GetValue());
    MarkChanged();
    // Sent after the new points are stored, so a holder that reads them at once gets the new list.
    // CoordinateDouble reports the same kind, as it inherits this handler.
    NotifyParentsChanged(NodeTypeCoordinate, 0);
}

const std::vector<Vec3<float>>* GetCoordinatePoints(const NodeField* field) {
    const auto* holder = dynamic_cast<const SFGenericNode*>(field);
    NodeBase* node = holder ? ResolveProtoInstance(holder->GetNode()) : nullptr;
    auto* coordinate = dynamic_cast<CoordinateBase*>(node);
    // Points into the node, not at a copy; a node without points gives an empty list, not null.
    return coordinate ? &coordinate->point.GetValue() : nullptr;
}

} // namespace core
