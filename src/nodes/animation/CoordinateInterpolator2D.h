#pragma once

#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a group of 2D points per key, point by point and linearly.
class CoordinateInterpolator2D : public GroupInterpolator<CoordinateInterpolator2D, Vec2<float>> {
public:
    explicit CoordinateInterpolator2D(RootContext* rootContext);
    ~CoordinateInterpolator2D() override;

    static void BuildFieldTable(FieldTable<CoordinateInterpolator2D>& table);
    static Vec2<float> Blend(const Vec2<float>& a, const Vec2<float>& b, float t);
};

} // namespace core
