#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "nodes/particles/ParticleSimulation.h"
#include "render/opengl/caches/ParticleSystemRenderCacheOpenGL.h"

namespace {

using core::ParticleGeometryType;

TEST(ParticleSystemRenderCacheTest, GeometryTypesAreExactKeywordsAndAnythingElseDrawsQuads) {
    const std::pair<const char*, ParticleGeometryType> cases[] = {
        {"LINE", ParticleGeometryType::Line},
        {"POINT", ParticleGeometryType::Point},
        {"QUAD", ParticleGeometryType::Quad},
        {"SPRITE", ParticleGeometryType::Sprite},
        {"TRIANGLE", ParticleGeometryType::Triangle},
        {"GEOMETRY", ParticleGeometryType::Geometry},
        {"quad", ParticleGeometryType::Quad},
        {"point", ParticleGeometryType::Quad},
        {"", ParticleGeometryType::Quad},
        {"LINE ", ParticleGeometryType::Quad},
    };
    for (const auto& [text, type] : cases)
        EXPECT_EQ(core::ParseParticleGeometryType(text), type) << '"' << text << '"';
}

core::Particle MakeParticle(const core::Vec3<float>& position, float width, float height) {
    core::Particle particle;
    particle.position = position;
    particle.previousPosition = position;
    particle.width = width;
    particle.height = height;
    particle.color = {1, 0, 0, 1};
    return particle;
}

core::Vec3<float> Vertex(const core::ParticleArrays& arrays, size_t i) {
    return {arrays.positions[3 * i], arrays.positions[3 * i + 1], arrays.positions[3 * i + 2]};
}

TEST(ParticleSystemRenderCacheTest, QuadsFaceTheViewerInEyeSpaceAndScaleWithTheView) {
    // Turned a quarter round the vertical, moved back and doubled: a quad still lies square to the eye.
    core::Matrix4<float> view;
    view.AppendRotation(0, 1, 0, 1.5708f);
    view.AppendScale(2, 2, 2);
    view.AppendTranslation(0, 0, -10);
    for (const ParticleGeometryType type : {ParticleGeometryType::Quad, ParticleGeometryType::Triangle}) {
        core::ParticleSystemRenderCacheOpenGL cache(type);
        cache.Build({MakeParticle({0, 1, 0}, 0.5f, 0.25f)}, view, false, false);
        const core::ParticleArrays& arrays = cache.GetArrays();
        ASSERT_EQ(arrays.GetVertexCount(), type == ParticleGeometryType::Quad ? 4u : 6u);
        float left = 1e9f, right = -1e9f, bottom = 1e9f, top = -1e9f;
        for (size_t i = 0; i < arrays.GetVertexCount(); ++i) {
            const core::Vec3<float> v = Vertex(arrays, i);
            EXPECT_NEAR(v.z, -10.0f, 1e-4);
            left = std::min(left, v.x), right = std::max(right, v.x);
            bottom = std::min(bottom, v.y), top = std::max(top, v.y);
        }
        // The size is a half extent each side of the centre, doubled by the view.
        EXPECT_NEAR(right - left, 2.0f, 1e-4);
        EXPECT_NEAR(top - bottom, 1.0f, 1e-4);
        EXPECT_NEAR(0.5f * (top + bottom), 2.0f, 1e-4);
        // Both triangles together use every corner: none of the quad stays open.
        std::vector<bool> corners(4, false);
        for (size_t i = 0; i < arrays.GetVertexCount(); ++i) {
            const core::Vec3<float> v = Vertex(arrays, i);
            corners[(v.x > 0 ? 1 : 0) + (v.y > 2 ? 2 : 0)] = true;
        }
        EXPECT_EQ(corners, std::vector<bool>(4, true));
    }
}

TEST(ParticleSystemRenderCacheTest, FarParticlesComeFirstWhenSortedAndLinesFollowTheMotion) {
    core::ParticleSystemRenderCacheOpenGL quads(ParticleGeometryType::Quad);
    quads.Build(
        {MakeParticle({0, 0, -1}, 1, 1), MakeParticle({0, 0, -5}, 1, 1), MakeParticle({0, 0, -3}, 1, 1)},
        core::Matrix4<float>(), true, false);
    const std::vector<float> depths = {Vertex(quads.GetArrays(), 0).z, Vertex(quads.GetArrays(), 4).z,
                                       Vertex(quads.GetArrays(), 8).z};
    EXPECT_EQ(depths, (std::vector<float>{-5, -3, -1}));

    core::Particle moving = MakeParticle({4, 0, 0}, 1, 2);
    moving.previousPosition = {3, 0, 0};
    moving.scale = {3, 1, 1};
    struct Case {
        bool streaks;
        float from;
        float to;
        float lineWidth;
    };
    // A segment of the particle's height centred on it, as wide as the particle; or a streak from where it
    // was, as wide as the particle is high.
    for (const Case& c : {Case{false, 3, 5, 3}, Case{true, 3, 4, 6}}) {
        core::ParticleSystemRenderCacheOpenGL lines(ParticleGeometryType::Line);
        lines.Build({moving}, core::Matrix4<float>(), false, c.streaks);
        ASSERT_EQ(lines.GetArrays().GetVertexCount(), 2u);
        EXPECT_FLOAT_EQ(Vertex(lines.GetArrays(), 0).x, c.from);
        EXPECT_FLOAT_EQ(Vertex(lines.GetArrays(), 1).x, c.to);
        EXPECT_EQ(lines.GetPixelSizes(), std::vector<float>{c.lineWidth});
    }
}

} // namespace
