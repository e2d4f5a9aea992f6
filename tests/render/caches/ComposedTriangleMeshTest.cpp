#include "render/caches/ComposedTriangleMesh.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::ComposedTriangleInput;
using core::ComposedTriangleMesh;
using core::Vec3;
using P = Vec3<float>;
using Kind = ComposedTriangleInput::Kind;
using Form = ComposedTriangleMesh::Form;

// A flat zig-zag in the x-y plane: a strip of four points, counter-clockwise from its first triangle.
const std::vector<P> kStrip = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
const std::vector<P> kEight = {{0, 0, 0},  {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {-1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}};

ComposedTriangleMesh Build(const ComposedTriangleInput& in) {
    ComposedTriangleMesh mesh;
    mesh.Build(in, true);
    return mesh;
}

TEST(ComposedTriangleMesh, FacesOfEveryKind) {
    const std::vector<int32_t> strip4 = {4};
    const std::vector<int32_t> fans = {5, 3};
    const std::vector<int32_t> stripIndex = {0, 1, 2, 3, -1, -1, 5, 6, 7};
    const std::vector<int32_t> quadIndex = {0, 1, 2, 3, 4, 5};
    const std::vector<int32_t> badIndex = {0, 1, 2, 0, 99, 2, -4, 1, 2};
    struct Case {
        const char* name;
        Kind kind;
        bool indexed;
        std::span<const int32_t> counts;
        std::span<const int32_t> index;
        std::vector<int32_t> corners;
        uint32_t triangles;
    } const cases[] = {
        {"strip", Kind::Strips, false, strip4, {}, {0, 1, 2, 1, 3, 2}, 2},
        {"fans", Kind::Fans, false, fans, {}, {0, 1, 2, 0, 2, 3, 0, 3, 4, 5, 6, 7}, 4},
        {"seven points", Kind::Triangles, false, {}, {}, {0, 1, 2, 3, 4, 5}, 2},
        {"quads", Kind::Quads, false, {}, {}, {0, 1, 2, 3, 4, 5, 6, 7}, 4},
        {"indexed strips", Kind::Strips, true, {}, stripIndex, {0, 1, 2, 1, 3, 2, 5, 6, 7}, 3},
        {"indexed quads", Kind::Quads, true, {}, quadIndex, {0, 1, 2, 3}, 2},
        {"out of range", Kind::Triangles, true, {}, badIndex, {0, 1, 2}, 1},
        {"counts past the points",
         Kind::Fans,
         false,
         std::span<const int32_t>(strip4.data(), 1),
         {},
         {0, 1, 2, 0, 2, 3},
         2},
    };
    for (const Case& c : cases) {
        ComposedTriangleInput in;
        in.kind = c.kind;
        in.indexed = c.indexed;
        in.points = std::span<const P>(kEight.data(), c.name == std::string("seven points") ? 7 : 8);
        in.counts = c.counts;
        in.index = c.index;
        in.lighting = false;
        const ComposedTriangleMesh mesh = Build(in);
        EXPECT_EQ(mesh.FaceCorners(), c.corners) << c.name;
        EXPECT_EQ(mesh.Arrays().triangleCount, c.triangles) << c.name;
        EXPECT_EQ(mesh.GetForm(), Form::Shared) << c.name;
        for (uint32_t i : mesh.Arrays().indices)
            EXPECT_LT(i, mesh.Arrays().positions.size()) << c.name;
    }
    EXPECT_EQ(ComposedTriangleMesh::RunCounts(stripIndex), (std::vector<int32_t>{4, 0, 3}));
}

TEST(ComposedTriangleMesh, PerFaceColoursExpandTheStrip) {
    const std::vector<int32_t> counts = {4};
    const std::vector<float> colors = {1, 0, 0, 0, 1, 0};
    ComposedTriangleInput in;
    in.kind = Kind::Strips;
    in.points = kStrip;
    in.counts = counts;
    in.colors = {colors, 3};
    in.colorPerVertex = false;
    in.lighting = false;
    const ComposedTriangleMesh mesh = Build(in);
    EXPECT_EQ(mesh.GetForm(), Form::Expanded);
    ASSERT_EQ(mesh.Arrays().positions.size(), 6u);
    EXPECT_EQ(mesh.Arrays().positions[4], kStrip[3]);
    EXPECT_EQ(mesh.Arrays().colors.values,
              (std::vector<float>{1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0}));
}

TEST(ComposedTriangleMesh, GeneratedNormalsFaceTheFrontOfEveryFace) {
    const std::vector<int32_t> counts = {4};
    for (bool perVertex : {true, false}) {
        for (bool ccw : {true, false}) {
            ComposedTriangleInput in;
            in.kind = Kind::Strips;
            in.points = kStrip;
            in.counts = counts;
            in.ccw = ccw;
            in.normalPerVertex = perVertex;
            const ComposedTriangleMesh mesh = Build(in);
            ASSERT_FALSE(mesh.Arrays().normals.empty());
            for (const P& n : mesh.Arrays().normals)
                EXPECT_EQ(n, P(0, 0, ccw ? 1.0f : -1.0f)) << perVertex << ccw;
        }
    }
    const std::vector<P> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    ComposedTriangleInput quad;
    quad.kind = Kind::Quads;
    quad.points = square;
    quad.normalPerVertex = false;
    EXPECT_EQ(Build(quad).Arrays().normals[0], P(0, 0, 1));
    quad.ccw = false;
    EXPECT_EQ(Build(quad).Arrays().normals[0], P(0, 0, -1));
}

TEST(ComposedTriangleMesh, IndexedNormalsAverageTheFacesAtEachPoint) {
    // Two triangles folded at a right angle along the edge 0-1.
    const std::vector<P> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    const std::vector<int32_t> index = {0, 1, 2, 1, 0, 3};
    ComposedTriangleInput in;
    in.kind = Kind::Triangles;
    in.indexed = true;
    in.points = points;
    in.index = index;
    const ComposedTriangleMesh mesh = Build(in);
    ASSERT_EQ(mesh.Arrays().normals.size(), 4u);
    const float h = 1 / std::sqrt(2.0f);
    EXPECT_NEAR(mesh.Arrays().normals[0].y, -h, 1e-6);
    EXPECT_NEAR(mesh.Arrays().normals[0].z, h, 1e-6);
    EXPECT_EQ(mesh.Arrays().normals[2], P(0, 0, 1));
}

TEST(ComposedTriangleMesh, DefaultTexCoordsAndShortListsInsideTheirBounds) {
    const std::vector<P> flat = {{-2, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}};
    const std::vector<float> oneColor = {1, 1, 1};
    const std::vector<float> fog = {5};
    ComposedTriangleInput in;
    in.kind = Kind::Quads;
    in.points = flat;
    in.texturing = true;
    in.colors = {oneColor, 3};
    in.fogCoords = fog;
    in.lighting = false;
    ComposedTriangleMesh mesh = Build(in);
    ASSERT_EQ(mesh.Arrays().texCoordSets.size(), 1u);
    EXPECT_EQ(mesh.Arrays().texCoordSets[0].values, (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 1}));
    EXPECT_EQ(mesh.Arrays().colors.values, (std::vector<float>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(mesh.Arrays().fogCoords, (std::vector<float>{5, 0, 0, 0}));
    in.strictConformance = true;
    mesh = Build(in);
    EXPECT_EQ(mesh.Arrays().texCoordSets[0].values, std::vector<float>(8, 0.0f));
}

} // namespace
