/*
 * Checks how polylines, points, 2D triangles and patches are turned into GeometryArrays:
 * positions, optional indices, per-vertex attributes, and the ranges that say what to draw. Each
 * test feeds a small input through one or more builders and compares the resulting arrays with
 * values worked out by hand. The inputs are deliberately ragged, with stray indices, counts past
 * the points and attribute lists that are too short, so the expectations pin down what is dropped,
 * cut or filled with zeros.
 */
#include "render/caches/LineGeometry.h"
#include "render/caches/PatchSetArrays.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::GeometryArrays;
using core::LineAttributes;
using core::MeshPrimitive;
using core::Vec2;
using core::Vec3;
using P = Vec3<float>;
namespace lines = core::linegeometry;

const std::vector<P> kPoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Reduces the ranges to their vertex counts, so one comparison checks both how many strips there
// are and how long each is.
std::vector<uint32_t> Counts(const GeometryArrays& a) {
    std::vector<uint32_t> counts;
    for (const GeometryArrays::Range& r : a.ranges)
        counts.push_back(r.count);
    return counts;
}

TEST(LineGeometry, IndexedPolylinesShareThePointsUnlessColoursForbid) {
    // The second -1 closes an empty polyline. -9 and 7 are skipped without ending their line, so
    // the last one is 3, 0, 2, closed by the end of the list.
    const std::vector<int32_t> coordIndex = {0, 1, 2, -1, -1, 3, 0, -9, 2, 7};
    const std::vector<float> colors = {1, 0, 0, 0, 1, 0};
    LineAttributes plain;
    const GeometryArrays shared = lines::IndexedLines(kPoints, coordIndex, plain);
    EXPECT_EQ(shared.indices, (std::vector<uint32_t>{0, 1, 2, 3, 0, 2}));
    EXPECT_EQ(Counts(shared), (std::vector<uint32_t>{3, 3})); // the empty polyline draws nothing
    EXPECT_EQ(shared.positions.size(), 4u);

    LineAttributes perLine;
    perLine.colors = {colors, 3};
    perLine.colorPerVertex = false;
    perLine.transparency = 0.5f;
    const GeometryArrays expanded = lines::IndexedLines(kPoints, coordIndex, perLine);
    EXPECT_TRUE(expanded.indices.empty());
    ASSERT_EQ(expanded.positions.size(), 6u);
    EXPECT_EQ(expanded.colors.components, 4);
    // Polyline 0 takes colour 0; polyline 2 (after the empty one) has no colour of its own: zeros.
    EXPECT_EQ(expanded.colors.values[0], 1.0f);
    // Vertex 0's fourth component is the alpha, 1 - 0.5, added because the colours have only three
    // components.
    EXPECT_EQ(expanded.colors.values[3], 0.5f);
    // Vertex 3 is the first of polyline 2: the empty polyline still uses up colour 1, and the list
    // has no colour 2.
    EXPECT_EQ(expanded.colors.values[3 * 4], 0.0f);
    EXPECT_EQ(lines::IndexedLines(kPoints, coordIndex, plain, true).ranges[0].primitive,
              MeshPrimitive::LineStripAdjacency);
    EXPECT_TRUE(lines::IndexedLines(kPoints, {}, plain).DrawsNothing());
}

TEST(LineGeometry, StripsFollowTheVertexCountsWithinThePoints) {
    // The first strip takes points 0 and 1. The second asks for five from point 2 on, but only two
    // are left.
    const std::vector<int32_t> counts = {2, 5};
    const std::vector<float> fog = {1, 2};
    LineAttributes p;
    p.fogCoords = fog;
    const GeometryArrays set = lines::Lines(kPoints, counts, p);
    EXPECT_EQ(Counts(set), (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(set.ranges[1].first, 2u);
    EXPECT_EQ(set.fogCoords, (std::vector<float>{1, 2, 0, 0}));

    const std::vector<Vec2<float>> flat = {{0, 0}, {1, 0}, {1, 1}};
    const GeometryArrays single = lines::Polyline2D(flat, {}, p);
    EXPECT_EQ(Counts(single), (std::vector<uint32_t>{3}));
    EXPECT_EQ(single.positions[2], P(1, 1, 0));
    const GeometryArrays dots = lines::Polypoint2D(flat, p);
    EXPECT_EQ(dots.ranges[0].primitive, MeshPrimitive::Points);
    EXPECT_EQ(lines::Points(kPoints, p).ranges[0].count, 4u);
}

TEST(LineGeometry, TriangleSet2DDrawsCompleteTriplesWithDefaultTexCoords) {
    // The fourth vertex completes no triangle, so it is not drawn, yet it still gets a texture
    // coordinate: (0, 0) is the middle of the x range -2 to 2 and the y range -1 to 1, hence (0.5,
    // 0.5).
    const std::vector<Vec2<float>> vertices = {{-2, -1}, {2, -1}, {2, 1}, {0, 0}};
    LineAttributes p;
    const GeometryArrays a = lines::TriangleSet2D(vertices, p, {}, true, false);
    EXPECT_EQ(a.ranges[0].count, 3u);
    EXPECT_EQ(a.triangleCount, 1u);
    ASSERT_EQ(a.texCoordSets.size(), 1u);
    EXPECT_EQ(a.texCoordSets[0].values, (std::vector<float>{0, 0, 1, 0, 1, 1, 0.5f, 0.5f}));
    // With the last flag set the coordinates are all zero, but there are still two for each of the
    // four vertices.
    const GeometryArrays strict = lines::TriangleSet2D(vertices, p, {}, true, true);
    EXPECT_EQ(strict.texCoordSets[0].values, std::vector<float>(8, 0.0f));
}

TEST(PatchSetArrays, PerPatchDataChangesEveryFourVerticesAndIndicesStayInside) {
    std::vector<P> points(8);
    const std::vector<P> normals = {{0, 0, 1}, {0, 1, 0}};
    const std::vector<float> colors = {1, 0, 0};
    // With eight points, 9 is out of range. It and the -1 are dropped, and the remaining four
    // indices make one patch.
    const std::vector<int32_t> index = {0, 1, 2, 9, -1, 7};
    core::PatchSetInput in;
    in.points = points;
    in.normals = normals;
    in.normalPerVertex = false;
    in.colors = {colors, 3};
    in.colorPerVertex = false;
    const GeometryArrays plain = core::PatchSetArrays(in);
    EXPECT_EQ(plain.ranges.at(0).primitive, MeshPrimitive::Patches);
    EXPECT_EQ(plain.ranges[0].count, 8u);
    // Vertices 3 and 4 sit on either side of the boundary between the patches, where the normal
    // must change.
    EXPECT_EQ(plain.normals[3], P(0, 0, 1));
    EXPECT_EQ(plain.normals[4], P(0, 1, 0));
    EXPECT_EQ(plain.colors.values[4 * 3], 0.0f); // the second patch has no colour of its own
    EXPECT_TRUE(plain.texCoordSets.empty());
    in.indexed = true;
    in.index = index;
    EXPECT_EQ(core::PatchSetArrays(in).indices, (std::vector<uint32_t>{0, 1, 2, 7}));
}

} // namespace
