#pragma once

#include <vector>

#include "core/math/Matrix4.h"
#include "render/caches/ParticleSystemRenderCache.h"

namespace core {

class ParticleSystem;
struct Particle;

// The drawing side of a ParticleSystem's cache: every frame it lays the living particles out in eye
// space under the system's model-view matrix, so that the arrays draw under an identity matrix with
// quads already facing the viewer. Lines run along the particle's motion, points and sprites are one
// vertex each, quads and triangles four or six corners. The geometry type draws a node per particle
// and takes no arrays.
class ParticleSystemRenderCacheOpenGL : public ParticleSystemRenderCache {
public:
    using ParticleSystemRenderCache::ParticleSystemRenderCache;
    ~ParticleSystemRenderCacheOpenGL() override;

    // `backToFront` orders the particles farthest first (for blending); `streaks` draws a line from the
    // previous position to the current one instead of a segment of the particle's height around it.
    void Build(const std::vector<Particle>& particles, const Matrix4<float>& modelView, bool backToFront,
               bool streaks);
    // Sizes in pixels: one per point of a point or sprite system, one line width per line of a line
    // system (the particle's width scaled, or its height for streaks).
    const std::vector<float>& GetPixelSizes() const { return m_pixelSizes; }
    // Every point or line has the first one's size.
    bool HasUniformPixelSize() const;

private:
    std::vector<float> m_pixelSizes;
    std::vector<size_t> m_order;
    std::vector<float> m_depths;
};

// The node's cache, made on its first draw with the type its simulation read.
ParticleSystemRenderCacheOpenGL& UpdateParticleSystemCache(ParticleSystem& node, ParticleGeometryType type);

} // namespace core
