#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"
#include "render/caches/ParticleSystemRenderCache.h"

#include <array>
#include <vector>

namespace core {

class NodeBase;
class ParticleSystem;
class RayIntersectorBase;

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
    // From the colour ramp at the particle's age; white without one (or under a material).
    std::array<float, 4> color{0, 0, 0, 0};
    // The texture-coordinate ramp's set at the particle's age: two corners for lines, four for quads.
    ParticleCornerCoords texCoords{};
    bool hasTexCoords = false;
};

// The particles of one particle system and their per-frame update: ageing and moving the living ones,
// applying the physics models, and creating new ones from the emitter at the system's rate. It reads the
// node's fields at every update, so routed changes apply from the next frame on. Drawing is not its job.
class ParticleSimulation {
public:
    // No system keeps more particles than this, whatever its maxParticles says.
    static constexpr int kParticleLimit = 100000;

    explicit ParticleSimulation(ParticleSystem& system);
    ~ParticleSimulation();
    ParticleSimulation(const ParticleSimulation&) = delete;
    ParticleSimulation& operator=(const ParticleSimulation&) = delete;

    // Advances by one frame of dt seconds.
    void Update(double dt);

    const std::vector<Particle>& GetParticles() const { return m_particles; }
    const Vec3<float>& GetBBoxSize() const { return m_bboxSize; }
    const Vec3<float>& GetBBoxCenter() const { return m_bboxCenter; }
    // The node's geometryType as it was when the simulation was made.
    ParticleGeometryType GetGeometryType() const { return m_geometryType; }

private:
    // Ages and moves one particle; false when it died.
    bool _Step(Particle& particle, double h);
    void _UpdateRamps(Particle& particle) const;
    // Moves the particle back off the model's geometry when its last move crossed it; false when the
    // geometry absorbed it.
    bool _Bounce(Particle& particle, const NodeBase& model);
    RayIntersectorBase* _RayIntersector();
    int _CountToCreate(double dt);
    void _Create(double dt);
    void _ComputeBounds();

    ParticleSystem& m_system;
    std::vector<Particle> m_particles;
    double m_carry = 0;
    float m_gust = 0;
    // The appearance holds a material, which then gives the colour instead of the ramp.
    bool m_hasMaterial = false;
    ParticleGeometryType m_geometryType;
    SPtr<RayIntersectorBase> m_rayIntersector;
    bool m_rayIntersectorAsked = false;
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
