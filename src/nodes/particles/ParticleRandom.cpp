#include "nodes/particles/ParticleRandom.h"

#include "core/module/BrowserContext.h"
#include "core/node/NodeBase.h"

#include <ctime>

namespace core {

namespace {
thread_local uint32_t particleRandomState = static_cast<uint32_t>(std::time(nullptr));
} // namespace

void SeedParticleRandom(uint32_t seed) {
    particleRandomState = seed;
}

int NextParticleRandom() {
    particleRandomState = particleRandomState * 214013u + 2531011u;
    return static_cast<int>((particleRandomState >> 16) & 0x7FFFu);
}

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
