/*
 * Lays particles out afresh on every Build: it measures their eye depths, settles a drawing order,
 * then walks that order appending vertices. The pixel sizes are filled in the same walk, so they
 * follow the drawing order and not the particle list. HasUniformPixelSize therefore speaks of the
 * last Build.
 */
#include "render/opengl/caches/ParticleSystemRenderCacheOpenGL.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

#include "nodes/particles/ParticleSimulation.h"
#include "nodes/particles/ParticleSystem.h"

namespace core {

namespace {

// How much the model-view matrix stretches one unit along the node's axis.
float ParticleAxisScale(const Matrix4<float>& modelView, Vec3<float> axis) {
    modelView.TransformDirection(axis);
    const float length = std::sqrt(axis.Dot(axis));
    // A matrix that doubles x gives 2 for the x axis; an infinite or NaN length becomes 0, which
    // collapses the quads instead of spreading bad numbers.
    return std::isfinite(length) ? length : 0.0f;
}

} // namespace

ParticleSystemRenderCacheOpenGL::~ParticleSystemRenderCacheOpenGL() = default;

bool ParticleSystemRenderCacheOpenGL::HasUniformPixelSize() const {
    // With no sizes the answer is true and front() is never reached, because the test runs only on
    // existing elements.
    return std::all_of(m_pixelSizes.begin(), m_pixelSizes.end(),
                       [&](float size) { return size == m_pixelSizes.front(); });
}

void ParticleSystemRenderCacheOpenGL::Build(const std::vector<Particle>& particles,
                                            const Matrix4<float>& modelView, bool backToFront, bool streaks) {
    ParticleArrays& arrays = GetArrays();
    // Cleared ahead of the type check, so a Geometry system ends up with no vertices or sizes from
    // an earlier call.
    arrays.Clear();
    m_pixelSizes.clear();
    const ParticleGeometryType type = GetGeometryType();
    if (type == ParticleGeometryType::Geometry)
        return;

    m_depths.resize(particles.size());
    for (size_t i = 0; i < particles.size(); ++i) {
        Vec3<float> eye = particles[i].position;
        modelView.TransformPoint(eye);
        m_depths[i] = eye.z;
    }
    m_order.resize(particles.size());
    // Refilled each time, since the last call's sort left the indices shuffled.
    std::iota(m_order.begin(), m_order.end(), size_t{0});
    // The eye looks down negative z, so ascending depth puts -10 ahead of -2. The stable sort
    // keeps list order among equal depths, so such particles don't swap places between frames.
    if (backToFront)
        std::stable_sort(m_order.begin(), m_order.end(),
                         [&](size_t a, size_t b) { return m_depths[a] < m_depths[b]; });

    // Quad corners are built in eye space and never pass through the matrix, so its stretch has to
    // be multiplied into their sizes: a width of 0.5 under a doubling matrix becomes 1.
    const float scaleX = ParticleAxisScale(modelView, Vec3<float>(1, 0, 0));
    const float scaleY = ParticleAxisScale(modelView, Vec3<float>(0, 1, 0));
    const ParticleCornerCoords& defaults = DefaultParticleCornerCoords();
    for (size_t i : m_order) {
        const Particle& particle = particles[i];
        const ParticleCornerCoords& corners = particle.hasTexCoords ? particle.texCoords : defaults;
        Vec3<float> eye = particle.position;
        modelView.TransformPoint(eye);
        switch (type) {
        case ParticleGeometryType::Line: {
            Vec3<float> from = particle.previousPosition;
            Vec3<float> to = particle.position;
            if (!streaks) {
                Vec3<float> along = particle.position - particle.previousPosition;
                along.Normalize();
                // Half the height goes to each side: a height of 2 reaches 1 unit either way. The
                // ends are still in the system's own space here, so the matrix below scales the
                // length too.
                const Vec3<float> half = along * (particle.height * 0.5f);
                from = particle.position - half;
                to = particle.position + half;
            }
            modelView.TransformPoint(from);
            modelView.TransformPoint(to);
            arrays.AppendVertex(from, particle.color, corners[0]);
            arrays.AppendVertex(to, particle.color, corners[1]);
            // One size for the two vertices just added, so sizes are indexed by line.
            m_pixelSizes.push_back((streaks ? particle.height : particle.width) * particle.scale.x);
            break;
        }
        case ParticleGeometryType::Point:
        case ParticleGeometryType::Sprite:
            arrays.AppendVertex(eye, particle.color, defaults[0]);
            m_pixelSizes.push_back(particle.width * particle.scale.x);
            break;
        default:
            AppendParticleQuad(arrays, eye, particle.width * particle.scale.x * scaleX,
                               particle.height * particle.scale.y * scaleY, particle.color, corners,
                               type == ParticleGeometryType::Triangle);
            break;
        }
    }
}

ParticleSystemRenderCacheOpenGL& UpdateParticleSystemCache(ParticleSystem& node, ParticleGeometryType type) {
    // The type counts only when the cache is made; a later call with another type returns the
    // existing cache unchanged.
    if (!node.GetRenderCache())
        node.SetRenderCache(std::make_unique<ParticleSystemRenderCacheOpenGL>(type));
    // The renderer is the only maker of the cache outside tests.
    return static_cast<ParticleSystemRenderCacheOpenGL&>(*node.GetRenderCache());
}

} // namespace core
