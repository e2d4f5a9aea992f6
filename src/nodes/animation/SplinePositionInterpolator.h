#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/SplineInterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a 3D position along a cubic Hermite spline through the key values.
class SplinePositionInterpolator : public SplineInterpolatorNode<SplinePositionInterpolator, Vec3<float>> {
public:
    explicit SplinePositionInterpolator(RootContext* rootContext);
    ~SplinePositionInterpolator() override;

    static void BuildFieldTable(FieldTable<SplinePositionInterpolator>& table);
};

} // namespace core
