#pragma once

#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/animation/InterpolatorNode.h"

namespace core {

class RootContext;

// Interpolates a colour in HSV, the hue along the shorter arc of the colour circle.
class ColorInterpolator : public SingleValueInterpolator<ColorInterpolator, Color3<float>> {
public:
    explicit ColorInterpolator(RootContext* rootContext);
    ~ColorInterpolator() override;

    static constexpr bool kZeroWhenEmpty = false;
    static void BuildFieldTable(FieldTable<ColorInterpolator>& table);
    static Color3<float> Blend(const Color3<float>& a, const Color3<float>& b, float t);
};

} // namespace core
