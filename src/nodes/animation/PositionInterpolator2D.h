/*
 * Supplies the linear blend and the compile-time setting that fit the single-value interpolator to
 * Vec2.
 */
#pragma once

#include "core/math/Vec2.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a 2D position linearly between the key values.
class PositionInterpolator2D : public SingleValueInterpolator<PositionInterpolator2D, Vec2<float>> {
public:
    explicit PositionInterpolator2D(RootContext* rootContext);
    ~PositionInterpolator2D() override;

    // Readable from the type without an object; ScalarInterpolator sets it to false instead.
    static constexpr bool kZeroWhenEmpty = true;
    static void BuildFieldTable(FieldTable<PositionInterpolator2D>& table);
    static Vec2<float> Blend(const Vec2<float>& a, const Vec2<float>& b, float t);
};

} // namespace core
