#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

namespace core {

class OpenGLDrawState;
struct OpenGLLight;

// One scene light with its squared distance from the object being lit.
struct LightHolder {
    const OpenGLLight* light = nullptr;
    float distanceSquared = 0.0f;
};

// Appends a holder per light with its squared distance from `point` (eye space); directional lights,
// which light everything alike, count as nearest.
void CollectLights(const std::vector<OpenGLLight>& lights, const Vec3<float>& point, std::vector<LightHolder>& out);

// Switches on the `count` nearest lights, nearest first, each under its own matrix, and empties the list.
void ApplyNearestLights(std::vector<LightHolder>& holders, OpenGLDrawState& state, int32_t count);

// Switches on one scene light under its own matrix.
bool ApplySceneLight(const OpenGLLight& light, OpenGLDrawState& state);

// The fixed-function lights left for scene lights once the headlight has taken its own.
int32_t SceneLightSlots(const OpenGLDrawState& state, bool headlight);

} // namespace core
