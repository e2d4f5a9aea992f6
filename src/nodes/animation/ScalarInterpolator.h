/*
 * Supplies the linear blend and the compile-time setting that fit the single-value interpolator to
 * float.
 */
#pragma once

#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a number linearly between the key values.
class ScalarInterpolator : public SingleValueInterpolator<ScalarInterpolator, float> {
public:
    explicit ScalarInterpolator(RootContext* rootContext);
    ~ScalarInterpolator() override;

    // The position interpolators set this to true; here it is false.
    static constexpr bool kZeroWhenEmpty = false;
    static void BuildFieldTable(FieldTable<ScalarInterpolator>& table);
    static float Blend(const float& a, const float& b, float t);
};

} // namespace core
