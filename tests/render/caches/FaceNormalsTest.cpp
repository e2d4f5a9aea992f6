#include "render/caches/FaceNormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "render/caches/FaceList.h"

namespace {

using core::GeneratedNormals;
using core::Vec3;
using P = Vec3<float>;
using Binding = GeneratedNormals::Binding;

// A unit cube: eight points, six outward quads in counter-clockwise order.
const std::vector<P> kCubePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                    {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
const std::vector<int32_t> kCubeIndex = {0, 3, 2, 1, -1, 4, 5, 6, 7, -1, 0, 1, 5, 4, -1,
                                         2, 3, 7, 6, -1, 1, 2, 6, 5, -1, 0, 4, 7, 3, -1};

GeneratedNormals Generate(const std::vector<P>& points, const std::vector<int32_t>& coordIndex, float crease,
                          bool ccw = true, bool perVertex = true) {
    const core::FaceList faces(coordIndex, points.size());
    return core::facenormals::Generate(points, coordIndex, faces, ccw, crease, perVertex);
}

void ExpectNear(const P& a, const P& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-5) << what;
    EXPECT_NEAR(a.y, b.y, 1e-5) << what;
    EXPECT_NEAR(a.z, b.z, 1e-5) << what;
}

TEST(FaceNormals, OneFaceNormalPerShape) {
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<int32_t> face;
        P normal;
    } const cases[] = {
        {"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}, {0, 0, 1}},
        {"clockwise quad", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {0, 3, 2, 1}, {0, 0, -1}},
        // A tiny first edge must not decide the plane of a large face.
        {"sliver at the last corner",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 4.0001f, 0}},
         {0, 1, 2, 3, 4},
         {0, 0, 1}},
        {"concave pentagon",
         {{0, 0, 0}, {2, 0, 0}, {1, 0.5f, 0}, {2, 2, 0}, {0, 2, 0}},
         {0, 1, 2, 3, 4},
         {0, 0, 1}},
        {"corners on a line", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2, 3}, {0, 0, 0}},
        {"two corners", {{0, 0, 0}, {1, 0, 0}}, {0, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> positions(c.face.size());
        for (size_t i = 0; i < positions.size(); ++i)
            positions[i] = static_cast<int32_t>(i);
        ExpectNear(core::facenormals::FaceNormal(c.points, c.face, positions), c.normal, c.name);
    }
}

TEST(FaceNormals, CreaseAngleDecidesTheBinding) {
    // Right angles everywhere: 0.5 rad creases every edge, so each face keeps its own normal.
    GeneratedNormals faceted = Generate(kCubePoints, kCubeIndex, 0.5f);
    EXPECT_EQ(faceted.binding, Binding::PerFace);
    ASSERT_EQ(faceted.normals.size(), 6u);
    ExpectNear(faceted.normals[0], {0, 0, -1}, "bottom");
    ExpectNear(faceted.normals[4], {1, 0, 0}, "right");
    EXPECT_TRUE(faceted.normalIndex.empty());

    // At pi or more every point takes the sum of its faces: the cube's diagonals.
    GeneratedNormals round = Generate(kCubePoints, kCubeIndex, 3.2f);
    EXPECT_EQ(round.binding, Binding::PerPoint);
    ASSERT_EQ(round.normals.size(), 8u);
    const float d = 1 / std::sqrt(3.0f);
    ExpectNear(round.normals[0], {-d, -d, -d}, "corner 0");
    ExpectNear(round.normals[6], {d, d, d}, "corner 6");

    GeneratedNormals inward = Generate(kCubePoints, kCubeIndex, 3.2f, false);
    ExpectNear(inward.normals[6], {-d, -d, -d}, "clockwise");

    // Crease 0 or a per-face binding asked for: face normals.
    EXPECT_EQ(Generate(kCubePoints, kCubeIndex, 0).binding, Binding::PerFace);
    EXPECT_EQ(Generate(kCubePoints, kCubeIndex, 3.2f, true, false).binding, Binding::PerFace);
    EXPECT_EQ(Generate({}, kCubeIndex, 1).binding, Binding::None);
}

TEST(FaceNormals, SmoothAndCreasedEdgesGivePerCornerNormals) {
    // Three strips along x: a flat one, one tilted by 0.2 rad, one standing upright.
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    const std::vector<P> points = {{0, 0, 0}, {0, 1, 0}, {0, 1 + c, s}, {0, 1 + c, s + 1},
                                   {1, 0, 0}, {1, 1, 0}, {1, 1 + c, s}, {1, 1 + c, s + 1}};
    const std::vector<int32_t> index = {0, 4, 5, 1, -1, 1, 5, 6, 2, -1, 2, 6, 7, 3, -1};
    GeneratedNormals n = Generate(points, index, 0.5f);
    ASSERT_EQ(n.binding, Binding::PerCorner);
    ASSERT_EQ(n.normalIndex.size(), index.size());
    EXPECT_EQ(n.normalIndex[4], -1);
    EXPECT_EQ(n.normalIndex[5], 4);
    ASSERT_EQ(n.normals.size(), 12u);
    // Point 1 joins the flat and the tilted strip: their mean, at half the tilt.
    ExpectNear(n.normals[n.normalIndex[3]], {0, -std::sin(0.1f), std::cos(0.1f)}, "smoothed");
    // Point 2 between the tilted and the upright strip is creased: each face keeps its own.
    ExpectNear(n.normals[n.normalIndex[13]], {0, -1, 0}, "creased, upright side");

    // The same strips with their points doubled at the seams stay faceted whatever the angle.
    std::vector<P> split = points;
    split.push_back(points[1]);
    split.push_back(points[5]);
    EXPECT_EQ(Generate(split, {0, 4, 5, 1, -1, 8, 9, 6, 2, -1}, 1.0f).binding, Binding::PerFace);
}

TEST(FaceNormals, RegeneratingIntoKeptBuffersMatchesAFreshRun) {
    // A cache generates again into the buffers of its last run: nothing of an earlier, larger or
    // differently bound result may leak into the next.
    const float c = std::cos(0.2f), s = std::sin(0.2f);
    const std::vector<P> strips = {{0, 0, 0}, {0, 1, 0}, {0, 1 + c, s}, {0, 1 + c, s + 1},
                                   {1, 0, 0}, {1, 1, 0}, {1, 1 + c, s}, {1, 1 + c, s + 1}};
    const std::vector<int32_t> stripIndex = {0, 4, 5, 1, -1, 1, 5, 6, 2, -1, 2, 6, 7, 3, -1};
    const std::vector<P> triangle = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const std::vector<int32_t> triangleIndex = {0, 1, 2};
    struct Run {
        const std::vector<P>* points;
        const std::vector<int32_t>* index;
        float crease;
        bool ccw;
    } const runs[] = {
        {&strips, &stripIndex, 0.5f, true},      // per corner
        {&kCubePoints, &kCubeIndex, 0.5f, true}, // creased everywhere: per face
        {&strips, &stripIndex, 0.5f, false},     // per corner again, from swapped buffers
        {&kCubePoints, &kCubeIndex, 3.2f, true}, // per point
        {&triangle, &triangleIndex, 0.5f, true}, // a single face, smaller than all before
        {&triangle, &triangleIndex, 0, true},    // crease 0: per face
        {&strips, &stripIndex, 3.2f, true},
    };
    GeneratedNormals kept;
    core::facenormals::NormalScratch scratch;
    kept.normals.assign(40, P{9, 9, 9});
    for (const Run& run : runs) {
        const core::FaceList faces(*run.index, run.points->size());
        core::facenormals::Generate(*run.points, *run.index, faces, run.ccw, run.crease, true, kept, scratch);
        const GeneratedNormals fresh = Generate(*run.points, *run.index, run.crease, run.ccw);
        EXPECT_EQ(kept.binding, fresh.binding);
        EXPECT_EQ(kept.normalIndex, fresh.normalIndex);
        ASSERT_EQ(kept.normals.size(), fresh.normals.size());
        for (size_t i = 0; i < fresh.normals.size(); ++i)
            ExpectNear(kept.normals[i], fresh.normals[i], "kept buffers");
    }
    const std::vector<P> none;
    const core::FaceList faces(kCubeIndex, 0);
    core::facenormals::Generate(none, kCubeIndex, faces, true, 1, true, kept, scratch);
    EXPECT_EQ(kept.binding, Binding::None);
    EXPECT_TRUE(kept.normals.empty());
    EXPECT_TRUE(kept.normalIndex.empty());
}

TEST(FaceNormals, TessellatedFacesTakeTheirLargestTriangle) {
    // Two triangles of one face sharing point 0 with a second face folded up at 90 degrees.
    const std::vector<P> vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}};
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, -1, 0, 3, 4, -1};
    const core::FaceList faces(coordIndex, vertices.size());
    const std::vector<P> tessVertices = {vertices[0], vertices[1], vertices[2], vertices[3],
                                         vertices[0], vertices[3], vertices[4]};
    const std::vector<int32_t> faceOfVertex = {0, 0, 0, 0, 1, 1, 1};
    const std::vector<int32_t> pointOfCorner = {0, 1, 2, 3, 0, 3, 4};
    const std::vector<int32_t> triangles = {0, 1, 2, 0, 2, 3, 4, 5, 6};
    auto run = [&](float crease) {
        return core::facenormals::GenerateTessellated(coordIndex, faces, vertices.size(), tessVertices,
                                                      faceOfVertex, pointOfCorner, triangles, true, crease,
                                                      true);
    };
    const std::vector<P> faceted = run(0.5f);
    ExpectNear(faceted[0], {0, 0, 1}, "face 0");
    ExpectNear(faceted[4], {1, 0, 0}, "face 1");
    const std::vector<P> round = run(3.5f);
    const float h = 1 / std::sqrt(2.0f);
    ExpectNear(round[0], {h, 0, h}, "point 0 shared");
    ExpectNear(round[1], {0, 0, 1}, "point 1 alone");
}

} // namespace
