#include "render/caches/PolygonTessellator.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "render/opengl/gl/GLUPolygonTriangulator.h"
#include "services/Registry.h"

namespace {

using core::PolygonTessellator;
using core::Vec3;
using P = Vec3<float>;

struct Tessellated {
    std::vector<int32_t> indices;
    size_t vertexCount = 0;
    std::vector<int32_t> faceOfVertex;
};

Tessellated TessellateFaces(const std::vector<P>& points, const std::vector<int32_t>& coordIndex) {
    core::GLUPolygonTriangulator glu;
    PolygonTessellator tess;
    tess.SetFaces(points, coordIndex);
    Tessellated out;
    out.indices = tess.Tessellate(glu);
    out.vertexCount = tess.Vertices().size();
    out.faceOfVertex = tess.FaceOfVertex();
    return out;
}

TEST(PolygonTessellator, TrianglesPerPolygonShape) {
    const std::vector<P> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // An L of six corners: concave at (1, 1).
    const std::vector<P> ell = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    // A five-pointed star given as one face; odd winding leaves its inner pentagon open.
    std::vector<P> star;
    for (int k = 0; k < 5; ++k) {
        const float a = 3.1415927f / 2 + k * 4 * 3.1415927f / 5;
        star.push_back({std::cos(a), std::sin(a), 0});
    }
    struct Case {
        const char* name;
        std::vector<P> points;
        std::vector<int32_t> coordIndex;
        size_t triangles;
        int combined; // -1: GLU may merge the overlapping edges of a degenerate face as it likes
    } const cases[] = {
        {"triangle", square, {0, 1, 2}, 1, 0},
        {"convex quad", square, {0, 1, 2, 3, -1}, 2, 0},
        {"L hexagon", ell, {0, 1, 2, 3, 4, 5}, 4, 0},
        // Not flat: seen along y, as the plane of its first corners would have it, two corners meet.
        {"warped quad", {{0, 0, 0}, {2, 0, 0}, {2, 1, 1}, {0, 1, 0}}, {0, 1, 2, 3}, 2, 0},
        {"bow tie", square, {0, 2, 1, 3}, 2, 1},
        {"pentagram", star, {0, 1, 2, 3, 4}, 5, 5},
        {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {0, 1, 2, 3}, 0, -1},
    };
    for (const Case& c : cases) {
        const Tessellated t = TessellateFaces(c.points, c.coordIndex);
        EXPECT_EQ(t.indices.size(), c.triangles * 3) << c.name;
        const size_t corners =
            std::count_if(c.coordIndex.begin(), c.coordIndex.end(), [](int32_t i) { return i >= 0; });
        if (c.combined >= 0) {
            EXPECT_EQ(t.vertexCount - corners, static_cast<size_t>(c.combined)) << c.name;
        }
        for (int32_t i : t.indices)
            EXPECT_LT(static_cast<size_t>(i), t.vertexCount) << c.name;
    }
}

TEST(PolygonTessellator, EmptyAndDegenerateFacesKeepTheFaceNumbersOfLaterFaces) {
    const std::vector<P> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 2, 0}};
    // Face 0 collinear, face 1 empty, face 2 a triangle, then a dropped out-of-range and a below -1 entry.
    const Tessellated t = TessellateFaces(points, {0, 1, 2, -1, -1, 3, -7, 4, 99, 5, -1});
    ASSERT_EQ(t.indices.size(), 3u);
    EXPECT_EQ(t.faceOfVertex[5], 2);
    for (int32_t i : t.indices)
        EXPECT_EQ(t.faceOfVertex[i], 2) << i;
}

TEST(PolygonTessellator, CrossingEdgesMakeAVertexWeightedFromBothEdges) {
    const std::vector<P> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<int32_t> coordIndex = {0, 2, 1, 3, -1, 0, 1, 2};
    const std::vector<float> depths = {0, 2, 4, 6};
    const std::vector<P> faceNormals = {{0, 0, 1}, {1, 0, 0}};
    const std::vector<float> colors = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};
    core::GLUPolygonTriangulator glu;
    PolygonTessellator tess;
    tess.SetFaces(square, coordIndex);
    tess.SetFogCoords(depths);
    tess.SetNormals(faceNormals, {}, false);
    tess.SetColors({colors, 3}, {}, true);
    tess.Tessellate(glu);
    ASSERT_EQ(tess.Vertices().size(), 8u);
    const P crossing = tess.Vertices()[7];
    EXPECT_FLOAT_EQ(crossing.x, 0.5f);
    EXPECT_FLOAT_EQ(crossing.y, 0.5f);
    EXPECT_FLOAT_EQ(tess.FogCoords()[7], 3.0f);
    EXPECT_EQ(tess.Normals()[7], P(0, 0, 1));
    EXPECT_EQ(tess.FaceOfVertex()[7], 0);
    ASSERT_EQ(tess.Colors().values.size(), 8u * 3);
    EXPECT_FLOAT_EQ(tess.Colors().values[7 * 3 + 0], 0.5f);
    EXPECT_FLOAT_EQ(tess.Colors().values[7 * 3 + 2], 0.5f);
    EXPECT_EQ(tess.Indices().size(), 9u); // two for the bow tie, one for the triangle
    // The second face's corners take its own normal.
    EXPECT_EQ(tess.Normals()[4], P(1, 0, 0));
}

TEST(PolygonTessellator, AttributeListsAreReadWithinTheirBounds) {
    const std::vector<P> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<int32_t> coordIndex = {0, 1, 2, 3, -1};
    const std::vector<float> shortColors = {1, 1, 1}; // one colour for four corners
    const std::vector<float> tex0 = {0, 0, 1, 0, 1, 1, 0, 1};
    const std::vector<float> tex1 = {5, 5, 6, 6};
    const std::vector<int32_t> texCoordIndex = {0, 1, 2, 3, -1, 1, 1, 0, 0, -1}; // two slices
    const std::vector<int32_t> normalIndex = {3, 0, 9, -4, -1};                  // out of range entries
    const std::vector<P> normals = {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {0, 0, -1}};
    const core::FloatListView sets[] = {{tex0, 2}, {tex1, 2}, {tex1, 2}};
    PolygonTessellator tess;
    tess.SetFaces(points, coordIndex);
    tess.SetColors({shortColors, 3}, {}, true);
    tess.SetTexCoords(sets, texCoordIndex);
    tess.SetNormals(normals, normalIndex, true);
    ASSERT_EQ(tess.Colors().values.size(), 12u);
    EXPECT_EQ(tess.Colors().values[3], 0.0f);
    ASSERT_EQ(tess.TexCoordSets().size(), 3u);
    EXPECT_EQ(tess.TexCoordSets()[0].values, tex0);
    EXPECT_EQ(tess.TexCoordSets()[1].values, (std::vector<float>{6, 6, 6, 6, 5, 5, 5, 5}));
    EXPECT_EQ(tess.TexCoordSets()[2].values, tess.TexCoordSets()[1].values);
    EXPECT_EQ(tess.Normals(), (std::vector<P>{{0, 0, -1}, {0, 0, 1}, {}, {}}));
    const std::vector<core::Vec2<float>> first = tess.TakeTexCoords2D();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[2].x, 1.0f);
    EXPECT_TRUE(tess.TexCoordSets().empty());
}

// Reports one error of each kind and makes no triangle.
class FailingTriangulator : public core::PolygonTriangulator {
public:
    void Triangulate(std::span<const P>, std::span<const int32_t>, core::TessellationSink& sink) override {
        sink.ReportError(core::TessellationSink::Error::CoordTooLarge);
        sink.ReportError(core::TessellationSink::Error::Other);
    }
};

TEST(PolygonTessellator, ErrorsAreWarningsAndTheBuildGoesOn) {
    core::Registry registry;
    FailingTriangulator failing;
    PolygonTessellator tess(&registry);
    tess.SetPolygon(std::vector<P>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    testing::internal::CaptureStderr();
    EXPECT_TRUE(tess.Tessellate(failing).empty());
    testing::internal::GetCapturedStderr();
    const std::string log = registry.TakeLogText();
    EXPECT_NE(
        log.find("WARNING: IndexedFaceSetRenderCacheOpenGL::TessErrorDataCB - Error coord to large \r\n"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING: IndexedFaceSetRenderCacheOpenGL::TessErrorDataCB - Unknown Error "),
              std::string::npos)
        << log;
}

// GLU's tessellator crashes on a NaN or infinite coordinate: such a polygon is left out, the others are cut,
// and the build says so once.
TEST(PolygonTessellator, PolygonsWithNonFiniteCoordinatesAreLeftOut) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // An L (concave, so it needs the tessellator) and a broken copy of it before and after.
    const std::vector<P> ell = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 2, 0}, {0, 2, 0}};
    for (const P bad : {P(nan, 0, 0), P(0, inf, 0), P(0, 0, -inf)}) {
        std::vector<P> points = ell;
        points.push_back(bad);
        core::Registry registry;
        core::GLUPolygonTriangulator glu;
        PolygonTessellator tess(&registry);
        tess.SetFaces(points, std::vector<int32_t>{0, 1, 6, 3, 4, 5, -1, 0, 1, 2, 3, 4, 5, -1, 5, 6, 2, 1});
        EXPECT_EQ(tess.Tessellate(glu).size(), 4u * 3);
        EXPECT_EQ(registry.TakeLogText(),
                  "WARNING: Polygons with a NaN or infinite coordinate were left out\r\n");
    }
}

} // namespace
