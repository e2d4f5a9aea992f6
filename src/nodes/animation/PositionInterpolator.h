/*
 * Supplies the linear blend and the compile-time setting that fit the single-value interpolator to
 * Vec3.
 */
#pragma once

#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a 3D position linearly between the key values.
class PositionInterpolator : public SingleValueInterpolator<PositionInterpolator, Vec3<float>> {
public:
    explicit PositionInterpolator(RootContext* rootContext);
    ~PositionInterpolator() override;

    // Readable from the type without an object; ScalarInterpolator sets it to false instead.
    static constexpr bool kZeroWhenEmpty = true;
    static void BuildFieldTable(FieldTable<PositionInterpolator>& table);
    static Vec3<float> Blend(const Vec3<float>& a, const Vec3<float>& b, float t);
};

} // namespace core
