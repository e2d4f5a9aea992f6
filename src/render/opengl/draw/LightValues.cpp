#include "render/opengl/draw/LightValues.h"

#include <algorithm>
#include <cmath>

#include "core/abstract/FogInterface.h"
#include "core/abstract/LightBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/DirectionalLight.h"
#include "nodes/appearance/PointLight.h"
#include "nodes/appearance/SpotLight.h"

namespace core {

namespace {

// Both angles stop short of a right angle by this single-precision constant, not by pi/2.
constexpr float kLightConeLimit = 1.57f;
constexpr float kLightDegreesPerRadian = 180.0f / 3.1415927f;

void SetLightColors(const NodeBase& node, LightParameters& out) {
    // The field getters of the light base are not const; the values are only read.
    auto& light = const_cast<LightBase&>(static_cast<const LightBase&>(node));
    const Color3<float>& color = light.GetColorField().GetValue();
    const float ambient = light.GetAmbientIntensityField().GetValue();
    const float intensity = light.GetIntensityField().GetValue();
    out.ambient = {color.r * ambient, color.g * ambient, color.b * ambient, 1.0f};
    out.diffuse = {color.r * intensity, color.g * intensity, color.b * intensity, 1.0f};
    out.specular = out.diffuse;
}

// No attenuation at all would divide by zero; it stands for none.
void SetAttenuation(const Vec3<float>& attenuation, LightParameters& out) {
    if (attenuation.x == 0.0f && attenuation.y == 0.0f && attenuation.z == 0.0f) {
        out.constantAttenuation = 1.0f;
        out.linearAttenuation = 0.0f;
        out.quadraticAttenuation = 0.0f;
        return;
    }
    out.constantAttenuation = attenuation.x;
    out.linearAttenuation = attenuation.y;
    out.quadraticAttenuation = attenuation.z;
}

bool IsLightNode(const NodeBase& node) {
    const uint16_t type = node.GetNodeType();
    return type == NodeTypeDirectionalLight || type == NodeTypePointLight || type == NodeTypeSpotLight;
}

} // namespace

LightParameters HeadlightParameters() {
    return LightParameters{};
}

void SpotCone(float beamWidth, float cutOffAngle, float& cutoffDegrees, float& exponent, float& cosCutoff) {
    const float cut = std::min(cutOffAngle, kLightConeLimit);
    const float beam = std::min(beamWidth, kLightConeLimit);
    cutoffDegrees = cut * kLightDegreesPerRadian;
    cosCutoff = std::cos(cut);
    exponent = beam < cut ? -std::log(2.0f) / std::log(std::cos((beam + cut) * 0.5f)) : 0.0f;
}

bool FixedFunctionLightParameters(const NodeBase& node, LightParameters& out) {
    if (!IsLightNode(node))
        return false;
    out = LightParameters{};
    SetLightColors(node, out);
    switch (node.GetNodeType()) {
    case NodeTypeDirectionalLight: {
        const Vec3<float>& d = static_cast<const DirectionalLight&>(node).direction.GetValue();
        out.position = {-d.x, -d.y, -d.z, 0.0f};
        break;
    }
    case NodeTypePointLight: {
        const auto& light = static_cast<const PointLight&>(node);
        const Vec3<float>& p = light.location.GetValue();
        out.position = {p.x, p.y, p.z, 1.0f};
        SetAttenuation(light.attenuation.GetValue(), out);
        break;
    }
    default: {
        const auto& light = static_cast<const SpotLight&>(node);
        const Vec3<float>& p = light.location.GetValue();
        out.position = {p.x, p.y, p.z, 1.0f};
        out.spotDirection = light.direction.GetValue();
        SetAttenuation(light.attenuation.GetValue(), out);
        SpotCone(light.beamWidth.GetValue(), light.cutOffAngle.GetValue(), out.spotCutoff, out.spotExponent,
                 out.spotCosCutoff);
        break;
    }
    }
    return true;
}

bool ShaderLightParameters(const NodeBase& node, const Matrix4<float>& modelView, LightParameters& out) {
    if (!FixedFunctionLightParameters(node, out))
        return false;
    if (node.GetNodeType() == NodeTypeDirectionalLight) {
        Vec3<float> direction = static_cast<const DirectionalLight&>(node).direction.GetValue();
        modelView.TransformDirection(direction);
        out.position = {0.0f, 0.0f, 1.0f, 0.0f};
        out.spotDirection = direction;
        return true;
    }
    Vec3<float> location(out.position[0], out.position[1], out.position[2]);
    modelView.TransformPoint(location);
    out.position = {location.x, location.y, location.z, 1.0f};
    if (node.GetNodeType() == NodeTypeSpotLight)
        modelView.TransformDirection(out.spotDirection);
    return true;
}

FogParameters FogParametersOf(FogInterface& fog) {
    FogParameters out;
    const float range = fog.GetVisibilityRangeField().GetValue();
    const Color3<float>& color = fog.GetColorField().GetValue();
    out.color = {color.r, color.g, color.b, 1.0f};
    out.enabled = range != 0.0f;
    switch (fog.GetFogMode()) {
    case FogInterface::Exponential:
        out.mode = FogParameters::Linear;
        out.start = 0.0f;
        out.end = 0.8f * range;
        break;
    case FogInterface::OglExp:
    case FogInterface::OglExp2:
        out.mode = fog.GetFogMode() == FogInterface::OglExp ? FogParameters::Exp : FogParameters::Exp2;
        out.density = range != 0.0f ? 1.0f / range : 0.0f;
        break;
    default:
        out.mode = FogParameters::Linear;
        out.start = fog.GetStartDistanceField().GetValue();
        out.end = range;
        break;
    }
    return out;
}

ShaderFogValues ShaderFogValuesOf(FogInterface& fog) {
    const FogParameters gl = FogParametersOf(fog);
    ShaderFogValues out;
    out.color = gl.color;
    if (gl.mode == FogParameters::Linear) {
        out.start = gl.start;
        out.end = gl.end;
    } else {
        out.density = gl.density;
    }
    return out;
}

} // namespace core
