#pragma once

#include <array>

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

class FogInterface;
class NodeBase;

// The parameters of one light as the fixed-function pipeline and the shaders' light uniforms take them.
struct LightParameters {
    std::array<float, 4> ambient{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> specular{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> position{0.0f, 0.0f, 1.0f, 0.0f};
    Vec3<float> spotDirection{0.0f, 0.0f, -1.0f};
    float spotExponent = 0.0f;
    // Degrees; 180 is no cone.
    float spotCutoff = 180.0f;
    float spotCosCutoff = -1.0f;
    float constantAttenuation = 1.0f;
    float linearAttenuation = 0.0f;
    float quadraticAttenuation = 0.0f;
};

// The headlight: white, from the eye along -z.
LightParameters HeadlightParameters();

// The light in its own space, for the fixed-function pipeline, which applies the model-view matrix itself:
// a directional light's position is the reversed direction with w = 0. False for a node that is no light.
bool FixedFunctionLightParameters(const NodeBase& light, LightParameters& out);

// The light in eye space, as the shaders' light uniforms carry it: a point or spot light's location and a
// spot's direction go through `modelView`; a directional light keeps the position (0, 0, 1, 0) and brings
// its transformed direction as spot direction. False for a node that is no light.
bool ShaderLightParameters(const NodeBase& light, const Matrix4<float>& modelView, LightParameters& out);

// The spot cone from beamWidth and cutOffAngle (radians): cut-off in degrees and the exponent that halves
// the intensity halfway between beam and cut-off, both angles capped at 1.57.
void SpotCone(float beamWidth, float cutOffAngle, float& cutoffDegrees, float& exponent, float& cosCutoff);

// The GL fog of a Fog or LocalFog node.
struct FogParameters {
    enum Mode : int { Linear, Exp, Exp2 };
    // A visibility range of 0 switches no fog on.
    bool enabled = false;
    Mode mode = Linear;
    float start = 0.0f;
    float end = 0.0f;
    // 0 when the range is 0, where the density would be endless.
    float density = 0.0f;
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
};

FogParameters FogParametersOf(FogInterface& fog);

// What the shaders' fog uniforms carry for the fog: EXPONENTIAL as a linear end of 0.8 x range, the
// OpenGL exponential kinds as a density, the rest as linear start and end.
struct ShaderFogValues {
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    float density = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
    float scale = 1.0f;
};

ShaderFogValues ShaderFogValuesOf(FogInterface& fog);

} // namespace core
