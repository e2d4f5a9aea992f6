#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/animation/SplineInterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a number along a cubic Hermite spline through the key values.
class SplineScalarInterpolator : public SplineInterpolatorNode<SplineScalarInterpolator, float> {
public:
    explicit SplineScalarInterpolator(RootContext* rootContext);
    ~SplineScalarInterpolator() override;

    static void BuildFieldTable(FieldTable<SplineScalarInterpolator>& table);
};

} // namespace core
