#include "nodes/animation/ColorDamper.h"

#include "core/math/ColorHSV.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ColorDamper::ColorDamper(RootContext* rootContext) : DamperNode(rootContext) {
    SetNodeType(NodeTypeColorDamper);
}

ColorDamper::~ColorDamper() {
    RemoveFromContext();
    DeleteOutputRoutes();
}

void ColorDamper::BuildFieldTable(FieldTable<ColorDamper>& table) {
    AddDamperEntries(table, "ColorDamper", FieldCode::SFColor);
}

namespace {

void ColorDamperHSV(const Color3<float>& rgb, float hsv[3]) {
    const float values[3] = {rgb.r, rgb.g, rgb.b};
    RGBToHSV(values, hsv);
}

} // namespace

void ColorDamper::Approach(Stage& stage, const Stage& toward, float c) {
    float from[3];
    float to[3];
    ColorDamperHSV(toward, from);
    ColorDamperHSV(stage, to);
    float hsv[3];
    InterpolateHSV(hsv, from, to, c);
    float rgb[3];
    HSVToRGB(hsv, rgb);
    stage = Color3<float>(rgb[0], rgb[1], rgb[2]);
}

bool ColorDamper::Within(const Stage& destination, const Stage& out, float tol) {
    float a[3];
    float b[3];
    ColorDamperHSV(destination, a);
    ColorDamperHSV(out, b);
    // A grey has no hue; against it only saturation and value tell whether the colour has arrived,
    // otherwise a hue of -1 would keep the damper going until the saturation reached exactly zero.
    const float dh = a[0] == -1 || b[0] == -1 ? 0.0f : a[0] - b[0];
    const float ds = a[1] - b[1];
    const float dv = a[2] - b[2];
    return dh * dh + ds * ds + dv * dv < tol * tol;
}

} // namespace core
