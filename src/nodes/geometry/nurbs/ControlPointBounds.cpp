#include "nodes/geometry/nurbs/ControlPointBounds.h"

#include "core/nodefields/SFGenericNode.h"
#include "nodes/geometry/CoordinateBase.h"

#include <algorithm>
#include <vector>

namespace core {

void ControlPointBounds(const SFGenericNode& field, Vec3<float>& size, Vec3<float>& center) {
    size = center = Vec3<float>();
    auto* coordinate = dynamic_cast<CoordinateBase*>(ResolveProtoInstance(field.GetNode()));
    if (!coordinate)
        return;
    coordinate->UpdateBounds();
    const std::vector<Vec3<float>>& points = coordinate->point.GetValue();
    if (points.empty())
        return;
    Vec3<float> low = points.front(), high = points.front();
    for (const Vec3<float>& p : points) {
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    }
    size = high - low;
    center = low + size * 0.5f;
}

} // namespace core
