#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/PrimitiveRenderFlags.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

class ArcClose2D;
class Disk2D;

// The triangles of one ArcClose2D or Disk2D in the plane z = 0, built lazily from the
// node's fields: the render visitor asks for a build at every draw and the build runs
// only after a handler of the node set `needsBuild`. The mesh owns the render cache that
// uploads it and tells it after each build.
class TriangleMesh {
public:
    // Indices are 16 bits wide: a full-turn arc or a ring of this resolution still fits.
    static constexpr int kMaxArcResolution = 16383;
    static constexpr int kMaxRingResolution = 16383;
    static constexpr int kMaxDiskResolution = 32767;

    TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;
    virtual ~TriangleMesh();

    void BuildArcClose2D(const ArcClose2D& node, int defaultResolution);
    void BuildDisk2D(const Disk2D& node, int defaultResolution);

    PrimitiveRenderFlags* GetRenderCache() const { return m_renderCache.get(); }
    void SetRenderCache(std::unique_ptr<PrimitiveRenderFlags> cache) { m_renderCache = std::move(cache); }

    bool needsBuild = true;
    std::vector<Vec2<float>> positions;
    std::vector<Vec3<float>> normals;
    std::vector<Vec2<float>> texCoords;
    std::vector<uint16_t> indices;
    int32_t triangleCount = 0;

private:
    bool BeginBuild();
    void AddVertex(float x, float y, float s, float t);
    // A fan around vertex 0 over every later vertex.
    void AddFanIndices();
    void EndBuild();

    std::unique_ptr<PrimitiveRenderFlags> m_renderCache;
    bool m_clampLogged = false;
};

} // namespace core
