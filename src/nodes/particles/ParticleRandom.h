#pragma once

#include "core/math/Vec3.h"
#include "services/util/RandomNumbers.h"

namespace core {

class NodeBase;

// Particles draw from the program's one generator, so SeedRandom makes a run of a particle system repeat.
// 1 - 2r/32767, in [-1, 1].
inline float ParticleRandomSigned() {
    return 1.0f - 2.0f * static_cast<float>(NextRandom()) / kRandomMax;
}
// r/32767, in [0, 1].
inline float ParticleRandomUnit() {
    return static_cast<float>(NextRandom()) / kRandomMax;
}

// Three signed draws, the first giving z and the last x.
Vec3<float> RandomParticleCubeVector();

// The start direction of the point-like emitters: a random cube vector without a direction or variation,
// the direction without a variation, else the direction spread per axis (added since 2.4, scaled before).
Vec3<float> VariedParticleDirection(const NodeBase& emitter, const Vec3<float>& direction,
                                    const Vec3<float>& variation);

} // namespace core
