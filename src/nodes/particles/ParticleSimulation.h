#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <vector>

namespace core {

class ParticleSystem;

// One living particle.
struct Particle {
    double lifetime = 0;
    double age = 0;
    float width = 0;
    float height = 0;
    Vec3<float> position;
    Vec3<float> previousPosition;
    Vec3<float> velocity;
    float mass = 0;
    float surfaceArea = 0;
    // Signed random numbers that vary the particle's colour.
    Vec3<float> random;
    Vec3<float> scale{1, 1, 1};
};

// The particles of one particle system and their per-frame update: ageing and moving the living ones,
// applying the physics models, and creating new ones from the emitter at the system's rate. It reads the
// node's fields at every update, so routed changes apply from the next frame on. Drawing is not its job.
class ParticleSimulation {
public:
    // No system keeps more particles than this, whatever its maxParticles says.
    static constexpr int kParticleLimit = 100000;

    explicit ParticleSimulation(ParticleSystem& system);

    // Advances by one frame of dt seconds.
    void Update(double dt);

    const std::vector<Particle>& GetParticles() const { return m_particles; }
    const Vec3<float>& GetBBoxSize() const { return m_bboxSize; }
    const Vec3<float>& GetBBoxCenter() const { return m_bboxCenter; }

private:
    // Ages and moves one particle; false when it died.
    bool _Step(Particle& particle, double h) const;
    int _CountToCreate(double dt);
    void _Create(double dt);
    void _ComputeBounds();

    ParticleSystem& m_system;
    std::vector<Particle> m_particles;
    double m_carry = 0;
    float m_gust = 0;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
