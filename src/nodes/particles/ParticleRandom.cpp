#include "nodes/particles/ParticleRandom.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

namespace core {

Vec3<float> RandomParticleCubeVector() {
    const float z = ParticleRandomSigned();
    const float y = ParticleRandomSigned();
    const float x = ParticleRandomSigned();
    return Vec3<float>(x, y, z);
}

Vec3<float> VariedParticleDirection(const NodeBase& emitter, const Vec3<float>& direction,
                                    const Vec3<float>& variation) {
    const Vec3<float> zero;
    if (variation == zero)
        return direction == zero ? RandomParticleCubeVector() : direction;
    const BrowserContext* context = emitter.GetBrowserContext();
    const bool additive = !context || context->GetCompatibilityVersion() >= 2.4f;
    Vec3<float> result;
    for (int axis = 2; axis >= 0; --axis) {
        const float u = ParticleRandomSigned();
        result[axis] = additive ? direction[axis] + u * variation[axis] : direction[axis] * (1 + u * variation[axis]);
    }
    return result;
}

} // namespace core
