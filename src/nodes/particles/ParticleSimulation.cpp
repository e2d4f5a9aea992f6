#include "nodes/particles/ParticleSimulation.h"

#include "core/abstract/ParticleEmitterBase.h"
#include "core/node/NodeBase.h"
#include "nodes/particles/ForcePhysicsModel.h"
#include "nodes/particles/ParticleRandom.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/particles/WindPhysicsModel.h"

#include <algorithm>
#include <cmath>

namespace core {

namespace {

// Air pressure on a surface facing a wind of speed s; no pressure for a still or reversed wind.
float WindPressure(float s) {
    return s > 0 && std::isfinite(s) ? 0.64615f * s * s : 0.0f;
}

float VariationOr(float specific, float shared) {
    return specific != 0 ? specific : shared;
}

} // namespace

ParticleSimulation::ParticleSimulation(ParticleSystem& system) : m_system(system) {}

void ParticleSimulation::Update(double dt) {
    // A broken clock must not move particles backwards or poison them with non-numbers.
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    m_gust = 0;
    for (const auto& node : m_system.physics.GetNodes())
        if (const auto* wind = dynamic_cast<const WindPhysicsModel*>(node.Get()))
            m_gust = static_cast<float>(NextParticleRandom()) * wind->gustiness.GetValue() / kParticleRandomMax;

    for (size_t i = 0; i < m_particles.size();) {
        if (_Step(m_particles[i], dt)) {
            ++i;
            continue;
        }
        m_particles[i] = m_particles.back();
        m_particles.pop_back();
    }

    const int count = _CountToCreate(dt);
    auto* emitter = dynamic_cast<ParticleEmitterBase*>(ResolveProtoInstance(m_system.emitter.GetNode()));
    if (emitter && m_system.createParticles.GetValue())
        for (int i = 0; i < count; ++i)
            _Create(dt);

    if (!m_system.HasFixedBBox()) {
        _ComputeBounds();
        m_system.MarkChanged();
    }
}

int ParticleSimulation::_CountToCreate(double dt) {
    const int maxParticles = std::clamp(m_system.maxParticles.GetValue(), 0, kParticleLimit);
    const double lifetime = m_system.particleLifetime.GetValue();
    const double creationRate = m_system.creationRate.GetValue();
    const double rate = creationRate > 0 ? creationRate : maxParticles / lifetime;
    const double varied = rate * (1 + ParticleRandomSigned() * m_system.creationRateVariation.GetValue());
    const double room = static_cast<double>(maxParticles) - static_cast<double>(m_particles.size());
    double wanted = dt * varied;
    // NaN from 0/0 or 0 x infinity fails both tests and so asks for nothing.
    if (!(wanted > 0) || room <= 0)
        wanted = 0;
    wanted = std::min(wanted, std::max(room, 0.0));
    const double total = wanted + m_carry;
    const double whole = std::floor(total);
    m_carry = total - whole;
    return static_cast<int>(std::min(whole, std::max(room, 0.0)));
}

void ParticleSimulation::_Create(double dt) {
    auto* emitter = static_cast<ParticleEmitterBase*>(ResolveProtoInstance(m_system.emitter.GetNode()));
    Particle particle;
    Vec3<float> position;
    Vec3<float> direction;
    emitter->Emit(position, direction);
    direction.Normalize();

    particle.lifetime = m_system.particleLifetime.GetValue() + ParticleRandomSigned() * m_system.lifetimeVariation.GetValue();
    const float variation = emitter->GetVariationField().GetValue();
    const float speed = emitter->GetSpeedField().GetValue() *
                        (1 + ParticleRandomSigned() * VariationOr(emitter->GetSpeedVariationField().GetValue(), variation));
    particle.mass = emitter->GetMassField().GetValue() *
                    (1 + ParticleRandomSigned() * VariationOr(emitter->GetMassVariationField().GetValue(), variation));
    // Never below a tiny mass, so that the wind's push stays finite.
    if (!(particle.mass >= 0.0001f))
        particle.mass = 0.0001f;
    particle.surfaceArea =
        emitter->GetSurfaceAreaField().GetValue() *
        (1 + ParticleRandomSigned() * VariationOr(emitter->GetSurfaceAreaVariationField().GetValue(), variation));

    const Vec2<float> size = m_system.particleSize.GetValue();
    const Vec2<float> sizeVariation = m_system.particleSizeVariation.GetValue();
    particle.height = size.y * (1 + ParticleRandomSigned() * sizeVariation.y);
    particle.width = size.x * (1 + ParticleRandomSigned() * sizeVariation.x);
    particle.random.z = ParticleRandomSigned();
    particle.random.y = ParticleRandomSigned();
    particle.random.x = ParticleRandomSigned();

    particle.velocity = direction * speed;
    particle.position = position;
    particle.previousPosition = position;
    // New particles spread over the frame instead of starting together in a shell.
    _Step(particle, static_cast<double>(NextParticleRandom()) * dt / kParticleRandomMax);
    m_particles.push_back(particle);
}

bool ParticleSimulation::_Step(Particle& particle, double h) const {
    particle.age += h;
    if (particle.age > particle.lifetime)
        return false;
    const auto step = static_cast<float>(h);
    particle.previousPosition = particle.position;
    particle.position += particle.velocity * step;

    Vec3<float> acceleration;
    for (const auto& node : m_system.physics.GetNodes()) {
        if (const auto* force = dynamic_cast<const ForcePhysicsModel*>(node.Get())) {
            if (force->GetEnabledField().GetValue())
                acceleration += force->force.GetValue();
        } else if (const auto* wind = dynamic_cast<const WindPhysicsModel*>(node.Get())) {
            if (!wind->GetEnabledField().GetValue())
                continue;
            const float turbulence = wind->turbulence.GetValue();
            Vec3<float> direction = wind->direction.GetValue();
            direction.Normalize();
            Vec3<float> random = RandomParticleCubeVector();
            random.Normalize();
            Vec3<float> blown = direction * (1 - turbulence) + random * turbulence;
            blown.Normalize();
            const float pressure = WindPressure(wind->speed.GetValue() * (1 + m_gust));
            acceleration += blown * (pressure * particle.surfaceArea / particle.mass);
        }
    }
    particle.velocity += acceleration * step;
    return true;
}

void ParticleSimulation::_ComputeBounds() {
    if (m_particles.empty()) {
        m_bboxSize = Vec3<float>();
        m_bboxCenter = Vec3<float>();
        return;
    }
    Vec3<float> geometrySize;
    Vec3<float> geometryCenter;
    const bool copies = m_system.geometryType.GetValue() == "GEOMETRY";
    if (copies) {
        if (const NodeBase* geometry = m_system.GetGeometryField().GetNode()) {
            geometry->GetBBoxSize(geometrySize);
            geometry->GetBBoxCenter(geometryCenter);
        }
    }
    Vec3<float> low = m_particles.front().position;
    Vec3<float> high = low;
    for (const Particle& particle : m_particles) {
        Vec3<float> center = particle.position;
        Vec3<float> extent;
        if (copies) {
            center += geometryCenter;
            extent = geometrySize * particle.scale;
        } else {
            const float e = std::max(particle.width * particle.scale.x, particle.height * particle.scale.y);
            extent = Vec3<float>(e, e, e);
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], center[axis] - extent[axis]);
            high[axis] = std::max(high[axis], center[axis] + extent[axis]);
        }
    }
    m_bboxSize = high - low;
    m_bboxCenter = (low + high) * 0.5f;
}

} // namespace core
