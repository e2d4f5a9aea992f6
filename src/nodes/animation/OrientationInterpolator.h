/*
 * Declares the rotation form of the single-value interpolator, which takes its blend and its
 * empty-list behaviour from here.
 */
#pragma once

#include "core/math/Rotation4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a rotation by quaternion slerp along the shorter arc.
class OrientationInterpolator : public SingleValueInterpolator<OrientationInterpolator, Rotation4<float>> {
public:
    explicit OrientationInterpolator(RootContext* rootContext);
    ~OrientationInterpolator() override;

    // Without a usable key and value pair, Evaluate sends nothing instead of a default rotation.
    static constexpr bool kZeroWhenEmpty = false;
    static void BuildFieldTable(FieldTable<OrientationInterpolator>& table);
    static Rotation4<float> Blend(const Rotation4<float>& a, const Rotation4<float>& b, float t);
};

} // namespace core
