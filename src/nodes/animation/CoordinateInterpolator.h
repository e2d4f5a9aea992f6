#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a group of 3D points per key, point by point and linearly.
class CoordinateInterpolator : public GroupInterpolator<CoordinateInterpolator, Vec3<float>> {
public:
    explicit CoordinateInterpolator(RootContext* rootContext);
    ~CoordinateInterpolator() override;

    static void BuildFieldTable(FieldTable<CoordinateInterpolator>& table);
    static Vec3<float> Blend(const Vec3<float>& a, const Vec3<float>& b, float t);
};

} // namespace core
