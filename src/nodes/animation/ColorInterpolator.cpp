/*
 * Supplies the table entries and the colour blend for SingleValueInterpolator, which the
 * interpolation itself is left to.
 */
#include "nodes/animation/ColorInterpolator.h"

#include "core/math/ColorHSV.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ColorInterpolator::ColorInterpolator(RootContext* rootContext) : SingleValueInterpolator(rootContext) {
    SetNodeType(NodeTypeColorInterpolator);
}

ColorInterpolator::~ColorInterpolator() {
    DeleteRoutesBeforeFields();
}

void ColorInterpolator::BuildFieldTable(FieldTable<ColorInterpolator>& table) {
    AddInterpolatorEntries(table, "ColorInterpolator", FieldCode::MFColor, FieldCode::SFColor);
}

// RGB is converted to HSV and back on each call, since the keys are stored as RGB. Between hues of
// 350 and 10 degrees the halfway hue is 0, not 180.
Color3<float> ColorInterpolator::Blend(const Color3<float>& a, const Color3<float>& b, float t) {
    const float rgbA[3] = {a.r, a.g, a.b};
    const float rgbB[3] = {b.r, b.g, b.b};
    float hsvA[3];
    float hsvB[3];
    RGBToHSV(rgbA, hsvA);
    RGBToHSV(rgbB, hsvB);
    float hsv[3];
    InterpolateHSV(hsv, hsvA, hsvB, t);
    float rgb[3];
    HSVToRGB(hsv, rgb);
    return {rgb[0], rgb[1], rgb[2]};
}

} // namespace core
