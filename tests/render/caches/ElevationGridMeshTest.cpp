#include "render/caches/ElevationGridMesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using core::ElevationGridInput;
using core::ElevationGridMesh;
using core::Vec3;
using P = Vec3<float>;
using Form = ElevationGridMesh::Form;
using Binding = ElevationGridMesh::NormalBinding;

ElevationGridInput Grid(const std::vector<float>& heights, int x, int z) {
    ElevationGridInput in;
    in.xDimension = x;
    in.zDimension = z;
    in.heights = heights;
    return in;
}

TEST(ElevationGridMesh, FlatGridNormalsAndForms) {
    const std::vector<float> flat(9, 0.0f);
    struct Case {
        float crease;
        bool ccw;
        bool perVertex;
        Form form;
        Binding binding;
        size_t vertices;
    } const cases[] = {
        {0, true, true, Form::Expanded, Binding::PerTriangle, 24},
        {0.5f, true, true, Form::Strips, Binding::PerPoint, 9}, // every neighbour smooth
        {3.2f, false, true, Form::Strips, Binding::PerPoint, 9},
        {3.2f, true, false, Form::Expanded, Binding::PerTriangle, 24},
    };
    for (const Case& c : cases) {
        ElevationGridInput in = Grid(flat, 3, 3);
        in.creaseAngle = c.crease;
        in.ccw = c.ccw;
        in.normalPerVertex = c.perVertex;
        ElevationGridMesh mesh;
        ASSERT_TRUE(mesh.Build(in));
        EXPECT_EQ(mesh.GetForm(), c.form) << c.crease;
        EXPECT_EQ(mesh.GetNormalBinding(), c.binding) << c.crease;
        EXPECT_EQ(mesh.Arrays().positions.size(), c.vertices) << c.crease;
        EXPECT_EQ(mesh.Arrays().triangleCount, 8u);
        for (const P& n : mesh.Arrays().normals)
            EXPECT_EQ(n, P(0, c.ccw ? 1.0f : -1.0f, 0)) << c.crease;
    }
}

TEST(ElevationGridMesh, StripsWindUpwardsAndCoverEveryCell) {
    const std::vector<float> heights = {0, 0, 0, 0, 0, 0};
    ElevationGridInput in = Grid(heights, 3, 2);
    in.lighting = false;
    in.xSpacing = 2;
    ElevationGridMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    ASSERT_EQ(mesh.GetForm(), Form::Strips);
    EXPECT_EQ(mesh.Arrays().indices, (std::vector<uint32_t>{0, 3, 1, 4, 2, 5}));
    ASSERT_EQ(mesh.Arrays().ranges.size(), 1u);
    EXPECT_EQ(mesh.Arrays().ranges[0].primitive, core::MeshPrimitive::TriangleStrip);
    EXPECT_EQ(mesh.Arrays().positions[4], P(2, 0, 1));
    // The strip's first triangle (0, 3, 1) faces +y.
    const auto& v = mesh.Arrays().positions;
    EXPECT_GT((v[3] - v[0]).Cross(v[1] - v[0]).y, 0);
}

TEST(ElevationGridMesh, RidgeCreasesIntoCornerNormals) {
    // A roof: the middle column raised, slopes of 45 degrees on both sides, flat along z.
    const std::vector<float> roof = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    ElevationGridInput in = Grid(roof, 3, 3);
    in.creaseAngle = 0.5f;
    ElevationGridMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    EXPECT_EQ(mesh.GetNormalBinding(), Binding::PerCorner);
    EXPECT_EQ(mesh.GetForm(), Form::Expanded);
    ASSERT_EQ(mesh.Arrays().normals.size(), 24u);
    const float h = 1 / std::sqrt(2.0f);
    // The first cell climbs from x 0 to x 1: its normals lean towards -x.
    EXPECT_NEAR(mesh.Arrays().normals[0].x, -h, 1e-5);
    EXPECT_NEAR(mesh.Arrays().normals[0].y, h, 1e-5);
    in.creaseAngle = 2;
    ASSERT_TRUE(mesh.Build(in));
    EXPECT_EQ(mesh.GetNormalBinding(), Binding::PerPoint);
    // The middle point has three triangles on either slope.
    EXPECT_EQ(mesh.Arrays().normals[4], P(0, 1, 0));
}

TEST(ElevationGridMesh, ColoursTexCoordsAndShortInputs) {
    const std::vector<float> heights(6, 0.0f);
    const std::vector<float> cellColors = {1, 0, 0}; // one of two cells
    ElevationGridInput in = Grid(heights, 3, 2);
    in.lighting = false;
    in.texturing = true;
    in.colors = {cellColors, 3};
    in.colorPerVertex = false;
    ElevationGridMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    EXPECT_EQ(mesh.GetForm(), Form::Expanded);
    ASSERT_EQ(mesh.Arrays().colors.values.size(), 12u * 3);
    EXPECT_EQ(mesh.Arrays().colors.values[0], 1.0f);
    EXPECT_EQ(mesh.Arrays().colors.values[6 * 3], 0.0f); // the second cell's colour is missing
    // Default texture coordinates: s over the columns, t over the rows; corner S of cell 1 is (1, 1).
    const auto& t = mesh.Arrays().texCoordSets.at(0).values;
    EXPECT_EQ(t[11 * 2], 1.0f);
    EXPECT_EQ(t[11 * 2 + 1], 1.0f);

    const std::vector<float> few(5, 0.0f);
    EXPECT_FALSE(mesh.Build(Grid(few, 3, 2)));
    EXPECT_EQ(mesh.Arrays().positions.size(), 12u); // the last build stays
    // Dimensions whose product overflows 32 bits find too few heights, never a huge buffer.
    EXPECT_FALSE(mesh.Build(Grid(few, 1 << 20, 1 << 20)));
    ASSERT_TRUE(mesh.Build(Grid(few, 5, 1)));
    EXPECT_TRUE(mesh.Arrays().DrawsNothing());
}

// Far from the scene's origin floats cannot hold the grid's spacing: a geo grid's normals come from its
// points in double precision, so a slope of 0.3 in 0.3 stays at 45 degrees.
TEST(ElevationGridMesh, AGeoGridFarFromTheOriginTakesItsNormalsFromTheExactPoints) {
    const double far = 6400000;
    const std::vector<Vec3<double>> exact = {
        {far, 0, 0}, {far + 0.3, 0.3, 0}, {far, 0, 0.3}, {far + 0.3, 0.3, 0.3}};
    std::vector<P> rounded;
    for (const Vec3<double>& p : exact)
        rounded.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
    ElevationGridInput in;
    in.xDimension = 2;
    in.zDimension = 2;
    in.geo = true;
    in.geoPoints = rounded;
    in.geoExactPoints = exact;
    in.normalPerVertex = false;
    // The geo cell's winding (P, R, Q) faces down; ccw FALSE turns it up.
    in.ccw = false;
    ElevationGridMesh mesh;
    ASSERT_TRUE(mesh.Build(in));
    ASSERT_FALSE(mesh.Arrays().normals.empty());
    const float h = 1 / std::sqrt(2.0f);
    for (const P& n : mesh.Arrays().normals) {
        EXPECT_NEAR(-h, n.x, 1e-5f);
        EXPECT_NEAR(h, n.y, 1e-5f);
        EXPECT_NEAR(0, n.z, 1e-5f);
    }
}

TEST(ElevationGridMesh, TrianglesAroundAPoint) {
    // In a 3 x 3 grid the middle point touches all six; a corner point only some.
    std::vector<int64_t> middle, corner;
    for (int k = 0; k < 6; ++k) {
        middle.push_back(ElevationGridMesh::TriangleAtPoint(3, 3, 1, 1, k));
        corner.push_back(ElevationGridMesh::TriangleAtPoint(3, 3, 0, 0, k));
    }
    EXPECT_EQ(middle, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(corner, (std::vector<int64_t>{-1, -1, -1, -1, -1, 0}));
}

} // namespace
