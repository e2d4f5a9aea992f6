#pragma once

#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/SplineInterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a 2D position along a cubic Hermite spline through the key values.
class SplinePositionInterpolator2D
    : public SplineInterpolatorNode<SplinePositionInterpolator2D, Vec2<float>> {
public:
    explicit SplinePositionInterpolator2D(RootContext* rootContext);

    static void BuildFieldTable(FieldTable<SplinePositionInterpolator2D>& table);
};

} // namespace core
