#pragma once

#include "core/math/Vec3.h"

#include <algorithm>
#include <vector>

namespace core {

// The box around the points, or around those `indices` names (indices out of range skipped) when it is
// given; size and centre 0 0 0 when no point counts.
inline void PointBounds(const std::vector<Vec3<float>>& points, const std::vector<int>* indices,
                        Vec3<float>& size, Vec3<float>& center) {
    size = center = Vec3<float>();
    bool first = true;
    Vec3<float> low;
    Vec3<float> high;
    auto widen = [&](const Vec3<float>& p) {
        if (first) {
            low = high = p;
            first = false;
            return;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p[axis]);
            high[axis] = std::max(high[axis], p[axis]);
        }
    };
    if (indices) {
        for (int index : *indices)
            if (index >= 0 && static_cast<size_t>(index) < points.size())
                widen(points[static_cast<size_t>(index)]);
    } else {
        for (const Vec3<float>& p : points)
            widen(p);
    }
    if (first)
        return;
    for (int axis = 0; axis < 3; ++axis) {
        size[axis] = high[axis] - low[axis];
        center[axis] = low[axis] + size[axis] * 0.5f;
    }
}

} // namespace core
