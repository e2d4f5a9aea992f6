#include "render/caches/IndexedFaceSetMesh.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/opengl/gl/GLUPolygonTriangulator.h"

namespace {

using core::IndexedFaceSetInput;
using core::IndexedFaceSetMesh;
using core::Vec3;
using P = Vec3<float>;
using Form = IndexedFaceSetMesh::Form;

const std::vector<P> kFivePoints = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}};

IndexedFaceSetMesh Build(const IndexedFaceSetInput& input) {
    core::GLUPolygonTriangulator glu;
    IndexedFaceSetMesh mesh;
    mesh.Build(input, true, &glu);
    return mesh;
}

TEST(IndexedFaceSetMesh, FacesAreFansAndShortFacesAddNothing) {
    struct Case {
        std::vector<int32_t> coordIndex;
        std::vector<uint32_t> indices;
    } const cases[] = {
        {{0, 1, 2, 3}, {0, 1, 2, 0, 2, 3}},
        {{0, 1, 2, -1, 3, 4}, {0, 1, 2}},
        {{0, 1, 2, 3, 4, -1}, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        // Entries below -1 and past the points are dropped, never drawn.
        {{0, -3, 1, 2, 7, -1}, {0, 1, 2}},
        {{}, {}},
        {{-1, -1}, {}},
    };
    for (const Case& c : cases) {
        IndexedFaceSetInput in;
        in.points = kFivePoints;
        in.coordIndex = c.coordIndex;
        in.lighting = false;
        const IndexedFaceSetMesh mesh = Build(in);
        EXPECT_EQ(mesh.Arrays().indices, c.indices);
        EXPECT_EQ(mesh.Arrays().triangleCount, c.indices.size() / 3);
        EXPECT_EQ(mesh.Arrays().DrawsNothing(), c.indices.empty());
        for (uint32_t i : mesh.Arrays().indices)
            EXPECT_LT(i, mesh.Arrays().positions.size());
    }
}

TEST(IndexedFaceSetMesh, PerFaceColoursGiveEachFaceItsOwnCorners) {
    const std::vector<int32_t> coordIndex = {0, 1, -1, 2, 3, 4, -1};
    const std::vector<float> colors = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    IndexedFaceSetInput in;
    in.points = kFivePoints;
    in.coordIndex = coordIndex;
    in.colors = {colors, 3};
    in.colorPerVertex = false;
    in.lighting = false;
    const IndexedFaceSetMesh mesh = Build(in);
    EXPECT_EQ(mesh.GetForm(), Form::SharedCorners);
    ASSERT_EQ(mesh.Arrays().positions.size(), 3u);
    EXPECT_EQ(mesh.Arrays().indices, (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_EQ(mesh.Arrays().positions[1], kFivePoints[3]);
    // The second face (number 1) takes colour 1.
    EXPECT_EQ(mesh.Arrays().colors.values, (std::vector<float>{0, 1, 0, 0, 1, 0, 0, 1, 0}));
}

TEST(IndexedFaceSetMesh, ColoursCarryTheTransparencyAndShortListsArePadded) {
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, -1};
    const std::vector<float> rgb = {1, 0, 0, 0, 1, 0};
    const std::vector<float> rgba = {1, 0, 0, 0.5f};
    struct Case {
        core::FloatListView colors;
        float transparency;
        uint8_t components;
        float alpha;
    } const cases[] = {
        {{rgb, 3}, 0.25f, 4, 0.75f},
        {{rgb, 3}, 0, 3, -1},
        {{rgba, 4}, 0.25f, 4, 0.5f},
    };
    for (const Case& c : cases) {
        IndexedFaceSetInput in;
        in.points = kFivePoints;
        in.coordIndex = coordIndex;
        in.colors = c.colors;
        in.transparency = c.transparency;
        in.lighting = false;
        const IndexedFaceSetMesh mesh = Build(in);
        EXPECT_EQ(mesh.GetForm(), Form::Shared);
        const core::VertexStream& colors = mesh.Arrays().colors;
        EXPECT_EQ(colors.components, c.components);
        // One colour per point, those past the node's list zero.
        ASSERT_EQ(colors.Count(), kFivePoints.size());
        if (c.alpha >= 0) {
            EXPECT_FLOAT_EQ(colors.values[3], c.alpha);
        }
        EXPECT_EQ(colors.values.back(), 0.0f);
    }
}

TEST(IndexedFaceSetMesh, DefaultTexCoordsFollowTheLargestExtents) {
    const std::vector<P> box = {{-1, -0.5f, 0}, {1, -0.5f, 0}, {1, 0.5f, 0.5f}, {-1, 0.5f, 0.5f}};
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, -1};
    IndexedFaceSetInput in;
    in.points = box;
    in.coordIndex = coordIndex;
    in.texturing = true;
    in.lighting = false;
    const IndexedFaceSetMesh mesh = Build(in);
    ASSERT_EQ(mesh.Arrays().texCoordSets.size(), 1u);
    // s over x from 0 to 1, t over y from 0 to 0.5 (the extents' ratio).
    EXPECT_EQ(mesh.Arrays().texCoordSets[0].values, (std::vector<float>{0, 0, 1, 0, 1, 0.5f, 0, 0.5f}));
}

TEST(IndexedFaceSetMesh, TexCoordIndexSlicesServeTheSetsInOrder) {
    const std::vector<int32_t> coordIndex = {0, 1, 2, -1};
    const std::vector<int32_t> texCoordIndex = {0, 0, 0, -1, 1, 1, 1, -1};
    const std::vector<float> a = {0.1f, 0.1f, 0.2f, 0.2f};
    const std::vector<float> b = {0.3f, 0.3f, 0.4f, 0.4f};
    const std::vector<float> c = {0.5f, 0.5f, 0.6f, 0.6f};
    const core::FloatListView sets[] = {{a, 2}, {b, 2}, {c, 2}};
    IndexedFaceSetInput in;
    in.points = kFivePoints;
    in.coordIndex = coordIndex;
    in.texCoordSets = sets;
    in.texCoordIndex = texCoordIndex;
    const IndexedFaceSetMesh mesh = Build(in);
    EXPECT_EQ(mesh.GetForm(), Form::SharedCorners);
    ASSERT_EQ(mesh.Arrays().texCoordSets.size(), 3u);
    EXPECT_FLOAT_EQ(mesh.Arrays().texCoordSets[0].values[0], 0.1f);
    EXPECT_FLOAT_EQ(mesh.Arrays().texCoordSets[1].values[0], 0.4f);
    EXPECT_FLOAT_EQ(mesh.Arrays().texCoordSets[2].values[0], 0.6f);
}

TEST(IndexedFaceSetMesh, NonConvexSetsAreTessellatedAndKeepTheirTriangles) {
    const std::vector<P> ell = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, 4, 5, -1};
    IndexedFaceSetInput in;
    in.points = ell;
    in.coordIndex = coordIndex;
    in.convex = false;
    in.lighting = false;
    const IndexedFaceSetMesh mesh = Build(in);
    EXPECT_EQ(mesh.GetForm(), Form::Tessellated);
    EXPECT_EQ(mesh.Arrays().triangleCount, 4u);
    EXPECT_EQ(mesh.TessIndices().size(), 12u);
    EXPECT_EQ(mesh.TessVertices().size(), 6u);
    // Always lit: normals made from the tessellation, facing +z.
    ASSERT_EQ(mesh.Arrays().normals.size(), 6u);
    for (const P& n : mesh.Arrays().normals)
        EXPECT_EQ(n, P(0, 0, 1));
    // Every triangle winds counter-clockwise like the face (GLU may leave one of zero area where three
    // corners line up), and together they cover the L's area of 3.
    const auto& v = mesh.TessVertices();
    const auto& t = mesh.TessIndices();
    float area = 0;
    for (size_t i = 0; i < t.size(); i += 3) {
        const float z = (v[t[i + 1]] - v[t[i]]).Cross(v[t[i + 2]] - v[t[i]]).z;
        EXPECT_GE(z, 0) << i;
        area += z / 2;
    }
    EXPECT_FLOAT_EQ(area, 3);

    // Declared convex, the same face is a fan even though it is not convex.
    in.convex = true;
    const IndexedFaceSetMesh fan = Build(in);
    EXPECT_EQ(fan.GetForm(), Form::Shared);
    EXPECT_TRUE(fan.TessIndices().empty());
}

TEST(IndexedFaceSetMesh, GeneratedNormalsStayUntilAsked) {
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, -1};
    std::vector<P> points = kFivePoints;
    IndexedFaceSetInput in;
    in.points = points;
    in.coordIndex = coordIndex;
    core::GLUPolygonTriangulator glu;
    IndexedFaceSetMesh mesh;
    mesh.Build(in, true, &glu);
    EXPECT_EQ(mesh.GetForm(), Form::SharedCorners); // one face, nothing to smooth: per face
    EXPECT_FALSE(mesh.NormalPerVertex());
    EXPECT_EQ(mesh.Arrays().normals[0], P(0, 0, 1));
    in.ccw = false;
    mesh.Build(in, false, &glu);
    EXPECT_EQ(mesh.Arrays().normals[0], P(0, 0, 1));
    mesh.Build(in, true, &glu);
    EXPECT_EQ(mesh.Arrays().normals[0], P(0, 0, -1));
}

// A strip of three quads, the first two in one plane and the third folded up along x = 2.
TEST(IndexedFaceSetMesh, CornersShareAVertexWhereTheirNormalsAgree) {
    const std::vector<P> strip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1},
                                  {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}};
    const std::vector<int32_t> coordIndex = {0, 1, 5, 4, -1, 1, 2, 6, 5, -1, 2, 3, 7, 6, -1};
    struct Case {
        float creaseAngle;
        size_t vertices;
    } const cases[] = {
        // Flat shading: the two quads in one plane still share the seam at x = 1 (their normals are the
        // same), the fold's points take one vertex per side; six per quad unshared would be 18.
        {0.0f, 10},
        // Smoothed across the seam, creased at the fold: the same vertices.
        {0.5f, 10},
        // Smooth everywhere: one vertex per point.
        {3.0f, 8},
    };
    for (const Case& c : cases) {
        IndexedFaceSetInput in;
        in.points = strip;
        in.coordIndex = coordIndex;
        in.creaseAngle = c.creaseAngle;
        const IndexedFaceSetMesh mesh = Build(in);
        EXPECT_EQ(mesh.Arrays().positions.size(), c.vertices) << c.creaseAngle;
        ASSERT_EQ(mesh.Arrays().normals.size(), c.vertices) << c.creaseAngle;
        ASSERT_EQ(mesh.Arrays().indices.size(), 18u) << c.creaseAngle;
        // Below the fold's angle every corner keeps its face's normal: the first two quads face +z, the
        // fold leans away.
        if (c.creaseAngle < 1.0f) {
            for (size_t i = 0; i < 12; ++i) {
                const uint32_t vertex = mesh.Arrays().indices[i];
                EXPECT_EQ(mesh.Arrays().normals[vertex], P(0, 0, 1)) << c.creaseAngle << " corner " << i;
            }
            const P folded = mesh.Arrays().normals[mesh.Arrays().indices[12]];
            EXPECT_NEAR(folded.x, -0.7071f, 1e-4f) << c.creaseAngle;
            EXPECT_NEAR(folded.z, 0.7071f, 1e-4f) << c.creaseAngle;
        }
    }
}

TEST(IndexedFaceSetMesh, PerFaceNormalIndexOutsideTheListGivesZero) {
    const std::vector<int32_t> coordIndex = {0, 1, 2, -1, 0, 2, 3, -1};
    const std::vector<P> normals = {{0, 0, 1}};
    const std::vector<int32_t> normalIndex = {0, 5};
    IndexedFaceSetInput in;
    in.points = kFivePoints;
    in.coordIndex = coordIndex;
    in.hasNormalNode = true;
    in.normals = normals;
    in.normalIndex = normalIndex;
    in.normalPerVertex = false;
    const IndexedFaceSetMesh mesh = Build(in);
    ASSERT_EQ(mesh.Arrays().normals.size(), 6u);
    EXPECT_EQ(mesh.Arrays().normals[0], P(0, 0, 1));
    EXPECT_EQ(mesh.Arrays().normals[3], P(0, 0, 0));
}

} // namespace

// Flat faces: each triangle starts on its face's first corner, whose vertex alone must carry the face's
// normal; a point where faces of different normals start is copied, one where equal normals start is not.
TEST(IndexedFaceSetMesh, FlatFacesStartEveryTriangleOnAVertexWithTheFaceNormal) {
    const std::vector<P> strip = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 1},
                                  {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 1, 1}};
    const std::vector<float> texCoords = {0, 0, 1, 0, 2, 0, 3, 0, 0, 1, 1, 1, 2, 1, 3, 1};
    const std::vector<core::FloatListView> sets = {{texCoords, 2}};
    struct Case {
        std::vector<int32_t> coordIndex;
        size_t vertices;
    } const cases[] = {
        {{0, 1, 5, 4, -1, 1, 2, 6, 5, -1, 2, 3, 7, 6, -1}, 8},
        // Two faces in one plane start on point 1.
        {{1, 5, 4, 0, -1, 1, 2, 6, 5, -1}, 8},
        // The fold and a face in the plane both start on point 2: the second gets a copy of it.
        {{2, 3, 7, 6, -1, 2, 6, 5, 1, -1, 6, 5, 2, -1}, 9},
    };
    for (const Case& c : cases) {
        IndexedFaceSetInput in;
        in.points = strip;
        in.coordIndex = c.coordIndex;
        in.texCoordSets = sets;
        in.flatFaces = true;
        const IndexedFaceSetMesh mesh = Build(in);
        ASSERT_EQ(mesh.GetForm(), Form::FlatFaces);
        const core::GeometryArrays& a = mesh.Arrays();
        EXPECT_TRUE(a.flatFaces);
        EXPECT_EQ(a.positions.size(), c.vertices);
        ASSERT_EQ(a.normals.size(), c.vertices);
        ASSERT_EQ(a.texCoordSets.at(0).values.size(), c.vertices * 2);
        const std::vector<P>& faceNormals = mesh.Generated().normals;
        size_t i = 0;
        size_t face = 0;
        for (size_t start = 0; start < c.coordIndex.size(); ++face) {
            size_t end = start;
            while (end < c.coordIndex.size() && c.coordIndex[end] >= 0)
                ++end;
            for (size_t k = start + 2; k < end; ++k, i += 3) {
                ASSERT_LT(i + 2, a.indices.size());
                EXPECT_EQ(a.normals[a.indices[i]], faceNormals[face]) << "face " << face;
                const int32_t corners[3] = {c.coordIndex[start], c.coordIndex[k - 1], c.coordIndex[k]};
                for (int j = 0; j < 3; ++j) {
                    const uint32_t v = a.indices[i + j];
                    EXPECT_EQ(a.positions[v], strip[corners[j]]);
                    EXPECT_EQ(a.texCoordSets[0].values[v * 2], texCoords[corners[j] * 2]);
                }
            }
            start = end + 1;
        }
        EXPECT_EQ(i, a.indices.size());
    }

    // Where normals are smoothed, colours given or texture coordinates indexed per corner, the faces'
    // vertices are not shared this way.
    const std::vector<int32_t> coordIndex = {0, 1, 5, 4, -1, 1, 2, 6, 5, -1};
    const std::vector<float> colors = {1, 0, 0};
    const std::vector<int32_t> texCoordIndex = {0, 1, 5, 4, -1, 1, 2, 6, 5, -1};
    for (int variant = 0; variant < 3; ++variant) {
        IndexedFaceSetInput in;
        in.points = strip;
        in.coordIndex = coordIndex;
        in.flatFaces = true;
        in.texCoordSets = sets;
        if (variant == 0)
            in.creaseAngle = 3.0f;
        if (variant == 1) {
            in.colors = {colors, 3};
            in.colorPerVertex = false;
        }
        if (variant == 2)
            in.texCoordIndex = texCoordIndex;
        const IndexedFaceSetMesh mesh = Build(in);
        EXPECT_NE(mesh.GetForm(), Form::FlatFaces) << variant;
        EXPECT_FALSE(mesh.Arrays().flatFaces) << variant;
    }
}
