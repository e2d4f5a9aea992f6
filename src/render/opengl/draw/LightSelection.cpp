#include "render/opengl/draw/LightSelection.h"

#include <algorithm>

#include "core/nodetable/NodeTypeNumbers.h"
#include "core/node/NodeBase.h"
#include "render/opengl/RenderRecords.h"
#include "render/opengl/draw/DrawState.h"

namespace core {

void CollectLights(const std::vector<OpenGLLight>& lights, const Vec3<float>& point, std::vector<LightHolder>& out) {
    for (const OpenGLLight& light : lights) {
        float distance = 0.0f;
        if (!light.light || light.light->GetNodeType() != NodeTypeDirectionalLight) {
            const float dx = light.eyePoint.x - point.x;
            const float dy = light.eyePoint.y - point.y;
            const float dz = light.eyePoint.z - point.z;
            distance = dx * dx + dy * dy + dz * dz;
        }
        out.push_back({&light, distance});
    }
}

void ApplyNearestLights(std::vector<LightHolder>& holders, OpenGLDrawState& state, int32_t count) {
    std::stable_sort(holders.begin(), holders.end(), [](const LightHolder& a, const LightHolder& b) {
        return a.distanceSquared < b.distanceSquared;
    });
    const size_t n = std::min(holders.size(), static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < n; ++i)
        ApplySceneLight(*holders[i].light, state);
    holders.clear();
}

bool ApplySceneLight(const OpenGLLight& light, OpenGLDrawState& state) {
    return light.light && state.ApplyLight(*light.light, light.matrix);
}

int32_t SceneLightSlots(const OpenGLDrawState& state, bool headlight) {
    return std::max(state.GetLightLimit() - (headlight ? 1 : 0), 0);
}

} // namespace core
