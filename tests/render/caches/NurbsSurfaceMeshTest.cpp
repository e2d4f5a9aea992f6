#include "render/caches/NurbsSurfaceMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/caches/GeometryArrays.h"
#include "render/opengl/gl/GLUNurbsTessellator.h"

namespace {

using core::NurbsNet;
using core::NurbsSurfaceInput;
using core::Vec2;
using core::Vec3;

TEST(NurbsSurfaceMesh, SampleCountsFollowTheTessellationFields) {
    struct Case {
        int32_t tessellation, dimension, samples;
    } cases[] = {
        {0, 4, 9}, {10, 4, 11}, {-2, 4, 9}, {1, 4, 2}, {2000000000, 4, core::kMaxNurbsSurfaceSamples},
        {-2000000000, 2000000000, core::kMaxNurbsSurfaceSamples}, {0, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.samples, core::NurbsSurfaceSamples(c.tessellation, c.dimension))
            << c.tessellation << " " << c.dimension;
}

TEST(NurbsSurfaceMesh, KnotsAreKeptWhenTheyFitElseUniformAndClamped) {
    const std::vector<float> uniform{0, 0, 0, 0.5f, 1, 1, 1};
    struct Case {
        std::vector<double> given;
        std::vector<float> expected;
    } cases[] = {
        {{}, uniform},
        {{0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 2, 2}},
        {{0, 0, 1, 1}, uniform},               // too few
        {{0, 0, 0, 2, 1, 1, 1}, uniform},      // decreasing
        {{1, 1, 1, 1, 1, 1, 1}, uniform},      // no range
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, core::NurbsSurfaceKnots(c.given, 3, 4));
    // A dimension no net can have makes no vector of that size.
    EXPECT_TRUE(core::NurbsSurfaceKnots({}, 3, 2000000000).empty());
    // Weights missing or not positive count as 1.
    const std::vector<Vec3<float>> points{{1, 2, 3}, {1, 1, 1}, {2, 2, 2}};
    EXPECT_EQ((std::vector<float>{2, 4, 6, 2, 1, 1, 1, 1, 2, 2, 2, 1}),
              core::HomogeneousPoints(points, std::vector<double>{2, -1}));
}

// A flat order-2 patch over [-1, 1] x [-1, 1] at z 0 with `n` x `n` control points.
NurbsSurfaceInput FlatPatch(int32_t n) {
    NurbsSurfaceInput input;
    NurbsNet& net = input.surface;
    net.uOrder = net.vOrder = 2;
    net.uDimension = net.vDimension = n;
    for (int32_t v = 0; v < n; ++v)
        for (int32_t u = 0; u < n; ++u)
            net.homogeneous.insert(net.homogeneous.end(),
                                   {-1.0f + 2.0f * static_cast<float>(u) / static_cast<float>(n - 1),
                                    -1.0f + 2.0f * static_cast<float>(v) / static_cast<float>(n - 1), 0.0f, 1.0f});
    net.uKnots = net.vKnots = core::NurbsSurfaceKnots({}, 2, n);
    input.uSamples = input.vSamples = 5;
    return input;
}

TEST(NurbsSurfaceMesh, APatchBecomesTrianglesInsideItsHullWithNormalsAndCoordinates) {
    core::GLUNurbsTessellator tessellator;
    core::GeometryArrays out;
    tessellator.Tessellate(FlatPatch(3), out);
    ASSERT_FALSE(out.ranges.empty());
    EXPECT_GT(out.triangleCount, 8u);
    ASSERT_EQ(out.positions.size(), out.normals.size());
    ASSERT_EQ(1u, out.texCoordSets.size());
    ASSERT_EQ(out.positions.size(), out.texCoordSets[0].Count());
    float minS = 1, maxS = 0;
    for (size_t i = 0; i < out.positions.size(); ++i) {
        const Vec3<float>& p = out.positions[i];
        EXPECT_LE(std::abs(p.x), 1.0001f);
        EXPECT_LE(std::abs(p.y), 1.0001f);
        EXPECT_FLOAT_EQ(0.0f, p.z);
        EXPECT_NEAR(1.0f, std::abs(out.normals[i].z), 1e-3f);
        const float s = out.texCoordSets[0].values[2 * i];
        const float t = out.texCoordSets[0].values[2 * i + 1];
        // Without a texture net the coordinates run from (0, 0) to (1, 1) across the patch.
        EXPECT_NEAR(s, (p.x + 1) / 2, 1e-3f);
        EXPECT_NEAR(t, (p.y + 1) / 2, 1e-3f);
        minS = std::min(minS, s);
        maxS = std::max(maxS, s);
    }
    EXPECT_NEAR(0.0f, minS, 1e-4f);
    EXPECT_NEAR(1.0f, maxS, 1e-4f);
}

TEST(NurbsSurfaceMesh, ATrimmingLoopKeepsOnlyWhatItEncloses) {
    NurbsSurfaceInput input = FlatPatch(2);
    // Counter-clockwise around the middle of the (0..1, 0..1) domain.
    core::NurbsTrimPiece square;
    square.points = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}, {0.25f, 0.25f}};
    input.trimLoops.push_back({square});
    core::GLUNurbsTessellator tessellator;
    core::GeometryArrays out;
    tessellator.Tessellate(input, out);
    ASSERT_FALSE(out.positions.empty());
    for (const Vec3<float>& p : out.positions) {
        EXPECT_LE(std::abs(p.x), 0.5001f);
        EXPECT_LE(std::abs(p.y), 0.5001f);
    }
}

TEST(NurbsSurfaceMesh, InconsistentNetsDrawNothing) {
    struct Case {
        const char* what;
        void (*spoil)(NurbsNet&);
    } cases[] = {
        {"points missing", [](NurbsNet& n) { n.homogeneous.resize(n.homogeneous.size() - 4); }},
        {"order above dimension", [](NurbsNet& n) { n.uOrder = 4; }},
        {"order 1", [](NurbsNet& n) { n.vOrder = 1; }},
        {"knot count", [](NurbsNet& n) { n.uKnots.pop_back(); }},
        {"no points", [](NurbsNet& n) { n.homogeneous.clear(); }},
        {"huge net", [](NurbsNet& n) { n.uDimension = n.vDimension = 1 << 16; }},
    };
    core::GLUNurbsTessellator tessellator;
    for (const Case& c : cases) {
        NurbsSurfaceInput input = FlatPatch(3);
        c.spoil(input.surface);
        core::GeometryArrays out;
        out.positions.emplace_back(1, 2, 3);
        tessellator.Tessellate(input, out);
        EXPECT_TRUE(out.positions.empty()) << c.what;
        EXPECT_TRUE(out.ranges.empty()) << c.what;
    }
}

} // namespace
