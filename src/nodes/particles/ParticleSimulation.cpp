#include "nodes/particles/ParticleSimulation.h"

#include "core/abstract/ParticleEmitterBase.h"
#include "core/math/ColorHSV.h"
#include "core/module/BrowserContext.h"
#include "core/module/ModuleBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/node/NodeBase.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/TextureCoordinate.h"
#include "nodes/appearance/TextureCoordinate3D.h"
#include "nodes/appearance/TextureCoordinate4D.h"
#include "nodes/geometry/Color.h"
#include "nodes/geometry/ColorRGBA.h"
#include "nodes/particles/BoundedPhysicsModel.h"
#include "nodes/particles/ForcePhysicsModel.h"
#include "nodes/particles/ParticleRandom.h"
#include "nodes/particles/ParticleSystem.h"
#include "nodes/particles/WindPhysicsModel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace core {

namespace {

// Air pressure on a surface facing a wind of speed s; no pressure for a still or reversed wind.
float WindPressure(float s) {
    return s > 0 && std::isfinite(s) ? 0.64615f * s * s : 0.0f;
}

float VariationOr(float specific, float shared) {
    return specific != 0 ? specific : shared;
}

// Where an age falls among the first `count` keys: the value index and the blend weight towards the next
// value. Before the first key, and with one key, the first value; after the last one, the last value.
struct ParticleKeySpan {
    size_t index = 0;
    float weight = 0;
};

ParticleKeySpan FindParticleKeySpan(const std::vector<float>& keys, size_t count, double age) {
    if (count <= 1 || age <= keys[0])
        return {};
    if (age > keys[count - 1])
        return {count - 1, 0};
    size_t low = 0;
    size_t high = count - 1;
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        if (age > keys[middle])
            low = middle;
        else
            high = middle;
    }
    const double span = static_cast<double>(keys[high]) - keys[low];
    const double weight = span > 0 ? (age - keys[low]) / span : 1.0;
    return {low, static_cast<float>(weight)};
}

// A key colour in HSV with its variation for this particle: hue turned, saturation and value moved,
// each by the matching share of the particle's random triple.
void VaryParticleHSV(float hsv[3], const std::vector<float>& variations, size_t key,
                     const Vec3<float>& random) {
    if (3 * key + 2 >= variations.size())
        return;
    const float hue = hsv[0] + variations[3 * key] * 360.0f * random.x;
    if (!(hsv[0] == -1.0f && hue == -1.0f) && std::isfinite(hue))
        hsv[0] = std::fmod(std::fmod(hue, 360.0f) + 360.0f, 360.0f);
    hsv[1] = std::clamp(hsv[1] + variations[3 * key + 1] * random.y, 0.0f, 1.0f);
    hsv[2] = std::clamp(hsv[2] + variations[3 * key + 2] * random.z, 0.0f, 1.0f);
}

std::array<float, 4> ParticleRGBOf(const float hsv[3], float alpha) {
    float shade[3] = {hsv[0], hsv[1], hsv[2]};
    // A grey has no hue to convert.
    if (!(shade[1] > 0.0f))
        shade[0] = -1.0f;
    float rgb[3];
    HSVToRGB(shade, rgb);
    if (shade[0] == -1.0f)
        rgb[0] = rgb[1] = rgb[2] = shade[2];
    return {rgb[0], rgb[1], rgb[2], alpha};
}

// The ramp colour at the particle's age, or false without a usable ramp.
bool ParticleRampColor(const NodeBase* ramp, const std::vector<float>& keys,
                       const std::vector<float>& variations, const Particle& particle,
                       std::array<float, 4>& color) {
    const auto* rgb = dynamic_cast<const Color*>(ramp);
    const auto* rgba = dynamic_cast<const ColorRGBA*>(ramp);
    const size_t colors = rgb ? rgb->color.GetValue().size() : rgba ? rgba->color.GetValue().size() : 0;
    const size_t count = std::min(colors, keys.size());
    if (count == 0)
        return false;
    auto entry = [&](size_t i, float hsv[3]) {
        const float* c = rgb ? &rgb->color.GetValue()[i].r : &rgba->color.GetValue()[i].r;
        const float values[3] = {c[0], c[1], c[2]};
        RGBToHSV(values, hsv);
        VaryParticleHSV(hsv, variations, i, particle.random);
        return rgba ? rgba->color.GetValue()[i].a : 1.0f;
    };
    const ParticleKeySpan span = FindParticleKeySpan(keys, count, particle.age);
    float from[3];
    const float fromAlpha = entry(span.index, from);
    if (span.weight <= 0.0f || span.index + 1 >= count) {
        color = ParticleRGBOf(from, fromAlpha);
        return true;
    }
    float to[3];
    const float toAlpha = entry(span.index + 1, to);
    float blended[3];
    InterpolateHSV(blended, from, to, span.weight);
    color = ParticleRGBOf(blended, fromAlpha + (toAlpha - fromAlpha) * span.weight);
    return true;
}

// Point `i` of a texture-coordinate ramp as (s, t, r, q); false past the end or for another node.
template <class Node> bool ParticleRampPoint(const NodeBase* ramp, size_t i, std::array<float, 4>& out) {
    const auto* node = dynamic_cast<const Node*>(ramp);
    if (!node)
        return false;
    const auto& points = node->point.GetValue();
    if (i >= points.size())
        return false;
    const auto& p = points[i];
    if constexpr (std::is_same_v<Node, TextureCoordinate>)
        out = {p.x, p.y, 0, 1};
    else if constexpr (std::is_same_v<Node, TextureCoordinate3D>)
        out = {p.x, p.y, p.z, 1};
    else
        out = {p.x, p.y, p.z, p.w};
    return true;
}

size_t ParticleRampPointCount(const NodeBase* ramp) {
    if (const auto* c2 = dynamic_cast<const TextureCoordinate*>(ramp))
        return c2->point.GetValue().size();
    if (const auto* c3 = dynamic_cast<const TextureCoordinate3D*>(ramp))
        return c3->point.GetValue().size();
    if (const auto* c4 = dynamic_cast<const TextureCoordinate4D*>(ramp))
        return c4->point.GetValue().size();
    return 0;
}

} // namespace

ParticleSimulation::ParticleSimulation(ParticleSystem& system)
    : m_system(system), m_geometryType(ParseParticleGeometryType(system.geometryType.GetValue())) {}

ParticleSimulation::~ParticleSimulation() = default;

RayIntersectorBase* ParticleSimulation::_RayIntersector() {
    if (!m_rayIntersectorAsked) {
        m_rayIntersectorAsked = true;
        if (BrowserContext* browser = m_system.GetBrowserContext())
            if (ModuleBase* module = browser->CreateModule(kModuleRayIntersector)) {
                const SPtr<ModuleBase> held(module);
                m_rayIntersector = dynamic_cast<RayIntersectorBase*>(module);
            }
    }
    return m_rayIntersector.Get();
}

void ParticleSimulation::Update(double dt) {
    // A broken clock must not move particles backwards or poison them with non-numbers.
    if (!std::isfinite(dt) || dt < 0)
        dt = 0;
    m_gust = 0;
    const auto* appearance =
        dynamic_cast<const Appearance*>(ResolveProtoInstance(m_system.GetAppearanceField().GetNode()));
    m_hasMaterial = appearance && appearance->material.GetNode();
    for (const auto& node : m_system.physics.GetNodes())
        if (const auto* wind = dynamic_cast<const WindPhysicsModel*>(node.Get());
            wind && wind->GetEnabledField().GetValue())
            m_gust = static_cast<float>(NextRandom()) * wind->gustiness.GetValue() / kRandomMax;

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
    _Step(particle, static_cast<double>(NextRandom()) * dt / kRandomMax);
    m_particles.push_back(particle);
}

void ParticleSimulation::_UpdateRamps(Particle& particle) const {
    if (!m_hasMaterial &&
        !ParticleRampColor(ResolveProtoInstance(m_system.colorRamp.GetNode()), m_system.colorKey.GetValue(),
                           m_system.colorVariationHSV.GetValue(), particle, particle.color))
        particle.color = {1, 1, 1, 1};

    const std::vector<float>& scaleKeys = m_system.scaleKey.GetValue();
    const std::vector<Vec3<float>>& scales = m_system.scaleRamp.GetValue();
    const size_t scaleCount = std::min(scaleKeys.size(), scales.size());
    if (scaleCount == 0) {
        particle.scale = Vec3<float>(1, 1, 1);
    } else {
        const ParticleKeySpan span = FindParticleKeySpan(scaleKeys, scaleCount, particle.age);
        particle.scale = scales[span.index];
        if (span.weight > 0.0f && span.index + 1 < scaleCount)
            particle.scale += (scales[span.index + 1] - scales[span.index]) * span.weight;
    }

    // Texture coordinates step from key to key; a set is the corners of one particle.
    particle.hasTexCoords = false;
    const size_t perKey =
        m_geometryType == ParticleGeometryType::Line ? 2
        : m_geometryType == ParticleGeometryType::Quad || m_geometryType == ParticleGeometryType::Triangle
            ? 4
            : 0;
    const NodeBase* ramp = ResolveProtoInstance(m_system.texCoordRamp.GetNode());
    const std::vector<float>& texKeys = m_system.texCoordKey.GetValue();
    const size_t texCount = perKey ? std::min(ParticleRampPointCount(ramp) / perKey, texKeys.size()) : 0;
    if (texCount == 0)
        return;
    const size_t first = perKey * FindParticleKeySpan(texKeys, texCount, particle.age).index;
    for (size_t corner = 0; corner < perKey; ++corner) {
        std::array<float, 4>& out = particle.texCoords[corner];
        if (!ParticleRampPoint<TextureCoordinate>(ramp, first + corner, out) &&
            !ParticleRampPoint<TextureCoordinate3D>(ramp, first + corner, out))
            ParticleRampPoint<TextureCoordinate4D>(ramp, first + corner, out);
    }
    particle.hasTexCoords = true;
}

bool ParticleSimulation::_Bounce(Particle& particle, const NodeBase& model) {
    const auto& bounded = static_cast<const BoundedPhysicsModel&>(model);
    NodeBase* geometry = ResolveProtoInstance(bounded.geometry.GetNode());
    RayIntersectorBase* intersector = geometry ? _RayIntersector() : nullptr;
    Vec3<float> hit;
    Vec3<float> normal;
    if (!intersector ||
        !intersector->IntersectSegment(particle.previousPosition, particle.position, geometry, hit, normal))
        return true;
    normal.Normalize();
    const float halfWidth = particle.width * 0.5f;
    const Vec3<float> fromHit = particle.previousPosition - hit;
    if (halfWidth * halfWidth > fromHit.Dot(fromHit)) {
        particle.position = particle.previousPosition;
    } else {
        Vec3<float> back = particle.previousPosition - particle.position;
        back.Normalize();
        particle.position = hit + back * halfWidth;
    }
    if (bounded.absorption.GetValue() > ParticleRandomUnit())
        return false;
    particle.velocity -= normal * (normal.Dot(particle.velocity) * (1 + bounded.reflection.GetValue()));
    return true;
}

bool ParticleSimulation::_Step(Particle& particle, double h) {
    particle.age += h;
    if (particle.age > particle.lifetime)
        return false;
    _UpdateRamps(particle);
    const auto step = static_cast<float>(h);
    particle.previousPosition = particle.position;
    particle.position += particle.velocity * step;

    Vec3<float> acceleration;
    for (const auto& node : m_system.physics.GetNodes()) {
        if (const auto* bounded = dynamic_cast<const BoundedPhysicsModel*>(node.Get())) {
            if (bounded->GetEnabledField().GetValue() && !_Bounce(particle, *bounded))
                return false;
        } else if (const auto* force = dynamic_cast<const ForcePhysicsModel*>(node.Get())) {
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
