#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/math/Vec3.h"
#include "render/caches/NodeRenderCache.h"

namespace core {

// How a particle system draws each particle.
enum class ParticleGeometryType : int32_t {
    Line = 0,
    Point = 1,
    Quad = 2,
    Sprite = 3,
    Triangle = 4,
    Geometry = 5
};

// The exact, case-sensitive keyword; any other text draws quads.
ParticleGeometryType ParseParticleGeometryType(std::string_view text);

// One frame's particles as client arrays: 3 position, 4 colour and 4 texture-coordinate floats a vertex.
struct ParticleArrays {
    std::vector<float> positions;
    std::vector<float> colors;
    std::vector<float> texCoords;

    void Clear();
    size_t GetVertexCount() const { return positions.size() / 3; }
    void AppendVertex(const Vec3<float>& position, const std::array<float, 4>& color,
                      const std::array<float, 4>& texCoord);
};

// The corner texture coordinates of a quad, in the order (-1,-1), (1,-1), (1,1), (-1,1).
using ParticleCornerCoords = std::array<std::array<float, 4>, 4>;
const ParticleCornerCoords& DefaultParticleCornerCoords();

// Appends one particle facing the viewer: its centre already in eye space, the corners at the half
// sizes along the eye's x and y axes. As two triangles (six vertices) they cover the whole quad, as
// a quad it takes four vertices.
void AppendParticleQuad(ParticleArrays& arrays, const Vec3<float>& eyeCenter, float halfWidth,
                        float halfHeight, const std::array<float, 4>& color,
                        const ParticleCornerCoords& corners, bool asTriangles);

// The record of a ParticleSystem: the drawing type, read once when the renderer makes the cache (a later
// change of the node's field keeps the first type), and the arrays the renderer fills every frame.
class ParticleSystemRenderCache : public NodeRenderCache {
public:
    explicit ParticleSystemRenderCache(ParticleGeometryType type) : m_geometryType(type) {}
    ~ParticleSystemRenderCache() override;

    ParticleGeometryType GetGeometryType() const { return m_geometryType; }
    // Whether the system blends, decided once by the walk that first meets it.
    bool IsSetUp() const { return m_setUp; }
    bool IsTransparent() const { return m_transparent; }
    void SetUp(bool transparent) {
        m_transparent = transparent;
        m_setUp = true;
    }
    ParticleArrays& GetArrays() { return m_arrays; }
    const ParticleArrays& GetArrays() const { return m_arrays; }

private:
    ParticleGeometryType m_geometryType;
    ParticleArrays m_arrays;
    bool m_setUp = false;
    bool m_transparent = false;
};

} // namespace core
