#include "nodes/geometry/nurbs/ControlPointBounds.h"

#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/PointBounds.h"

namespace core {

void ControlPointBounds(const SFGenericNode& field, Vec3<float>& size, Vec3<float>& center) {
    size = center = Vec3<float>();
    auto* coordinate = dynamic_cast<CoordinateBase*>(ResolveProtoInstance(field.GetNode()));
    if (!coordinate)
        return;
    coordinate->UpdateBounds();
    PointBounds(coordinate->point.GetValue(), nullptr, size, center);
}

} // namespace core
