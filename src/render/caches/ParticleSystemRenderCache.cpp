#include "render/caches/ParticleSystemRenderCache.h"

namespace core {

ParticleGeometryType ParseParticleGeometryType(std::string_view text) {
    if (text == "LINE")
        return ParticleGeometryType::Line;
    if (text == "POINT")
        return ParticleGeometryType::Point;
    if (text == "SPRITE")
        return ParticleGeometryType::Sprite;
    if (text == "TRIANGLE")
        return ParticleGeometryType::Triangle;
    if (text == "GEOMETRY")
        return ParticleGeometryType::Geometry;
    return ParticleGeometryType::Quad;
}

void ParticleArrays::Clear() {
    positions.clear();
    colors.clear();
    texCoords.clear();
}

void ParticleArrays::AppendVertex(const Vec3<float>& position, const std::array<float, 4>& color,
                                  const std::array<float, 4>& texCoord) {
    positions.insert(positions.end(), {position.x, position.y, position.z});
    colors.insert(colors.end(), color.begin(), color.end());
    texCoords.insert(texCoords.end(), texCoord.begin(), texCoord.end());
}

const ParticleCornerCoords& DefaultParticleCornerCoords() {
    static const ParticleCornerCoords corners{{{0, 0, 0, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}}};
    return corners;
}

void AppendParticleQuad(ParticleArrays& arrays, const Vec3<float>& eyeCenter, float halfWidth,
                        float halfHeight, const std::array<float, 4>& color,
                        const ParticleCornerCoords& corners, bool asTriangles) {
    static constexpr float kCornerSigns[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    auto corner = [&](int i) {
        const Vec3<float> at(eyeCenter.x + kCornerSigns[i][0] * halfWidth,
                             eyeCenter.y + kCornerSigns[i][1] * halfHeight, eyeCenter.z);
        arrays.AppendVertex(at, color, corners[static_cast<size_t>(i)]);
    };
    if (asTriangles) {
        for (int i : {0, 1, 2, 0, 2, 3})
            corner(i);
        return;
    }
    for (int i = 0; i < 4; ++i)
        corner(i);
}

ParticleSystemRenderCache::~ParticleSystemRenderCache() = default;

} // namespace core
