/*
 * Checks the flat meshes that TriangleMesh builds for ArcClose2D and Disk2D: vertex and triangle
 * counts, positions, texture coordinates, and the limits set by 16-bit indices. Fields are
 * delivered through the handlers, which mark the mesh for building; the build call then does its
 * work only if that mark is set. Its second argument is the renderer's default resolution, used
 * when the node has none of its own.
 */
#include "GeometryTestEnv.h"

#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/geometry/TriangleMesh.h"
#include "render/caches/PrimitiveRenderFlags.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::geometry_test;

namespace {

// Every index names a vertex, and the arrays agree in length.
void ExpectConsistent(const TriangleMesh& mesh) {
    // A failing ASSERT leaves only this helper, so the calling test goes on to its own checks.
    ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
    ASSERT_EQ(mesh.texCoords.size(), mesh.positions.size());
    ASSERT_EQ(mesh.indices.size(), static_cast<size_t>(mesh.triangleCount) * 3);
    // 65536 vertices are the most that indices from 0 to 65535 can name.
    ASSERT_LE(mesh.positions.size(), 65536u);
    for (uint16_t index : mesh.indices)
        ASSERT_LT(index, mesh.positions.size());
}

// A resolution of -1 means that the node has none and the 10 passed to the build is used. Vertices
// and triangles are the expected totals.
struct ArcRow {
    const char* what;
    float start;
    float end;
    const char* closure;
    int resolution;
    size_t vertices;
    int32_t triangles;
};

TEST(TriangleMeshTest, ArcSegmentsFollowSweepAndResolution) {
    // The resolution counts segments per quarter turn. A quarter pie at 10 has 11 arc points and
    // the centre, so 12 vertices and 10 triangles; the chord has no centre and gives 11 and 9.
    // From pi to pi / 2 the sweep wraps to three quarters, hence 30 triangles. Equal angles and
    // sweeps beyond one turn both give a full turn of 40.
    const std::vector<ArcRow> rows = {
        {"default pie", 0.0f, 1.570796f, "PIE", -1, 12, 10},
        {"default chord", 0.0f, 1.570796f, "CHORD", -1, 11, 9},
        {"equal angles: full turn", 0.0f, 0.0f, "PIE", -1, 42, 40},
        {"three quarter turn", 3.1415927f, 1.5707964f, "PIE", -1, 32, 30},
        {"own resolution", 0.0f, 1.570796f, "PIE", 3, 5, 3},
        {"many turns draw one", 0.0f, 1000.0f, "PIE", -1, 42, 40},
    };
    GeometryTestEnv env;
    for (const ArcRow& row : rows) {
        SCOPED_TRACE(row.what);
        SPtr<ArcClose2D> arc = env.Make<ArcClose2D>("ArcClose2D");
        SF<float> start(row.start), end(row.end);
        SF<std::string> closure(row.closure);
        SF<int> resolution(row.resolution);
        GeometryTestEnv::Set(*arc, "startAngle", start);
        GeometryTestEnv::Set(*arc, "endAngle", end);
        GeometryTestEnv::Set(*arc, "closureType", closure);
        GeometryTestEnv::Set(*arc, "resolution", resolution);
        arc->mesh.BuildArcClose2D(*arc, 10);
        ExpectConsistent(arc->mesh);
        EXPECT_EQ(arc->mesh.positions.size(), row.vertices);
        EXPECT_EQ(arc->mesh.triangleCount, row.triangles);
    }
}

TEST(TriangleMeshTest, DefaultPieIsAFanAroundTheCentre) {
    GeometryTestEnv env;
    SPtr<ArcClose2D> arc = env.Make<ArcClose2D>("ArcClose2D");
    TriangleMesh& mesh = arc->mesh;
    mesh.BuildArcClose2D(*arc, 10);
    EXPECT_EQ(mesh.positions[0], Vec2<float>(0, 0));
    EXPECT_EQ(mesh.texCoords[0], Vec2<float>(0.5f, 0.5f));
    EXPECT_EQ(mesh.positions[1], Vec2<float>(1, 0));
    // Texture coordinates map the unit circle onto the unit square, 0.5 + 0.5 * position, so (1,
    // 0) becomes (1, 0.5).
    EXPECT_EQ(mesh.texCoords[1], Vec2<float>(1, 0.5f));
    EXPECT_NEAR(mesh.positions.back().x, 0.0f, 1e-5f);
    EXPECT_NEAR(mesh.positions.back().y, 1.0f, 1e-5f);
    // Triangle t joins the centre with arc points t + 1 and t + 2. The last one, t = 9, ends at
    // index 11, the last of the 12 vertices.
    for (int t = 0; t < mesh.triangleCount; ++t) {
        EXPECT_EQ(mesh.indices[3 * t], 0);
        EXPECT_EQ(mesh.indices[3 * t + 1], t + 1);
        EXPECT_EQ(mesh.indices[3 * t + 2], t + 2);
    }
    for (const Vec3<float>& normal : mesh.normals)
        EXPECT_EQ(normal, Vec3<float>(0, 0, 1));
}

TEST(TriangleMeshTest, DisksAndRings) {
    GeometryTestEnv env;
    struct Row {
        float inner;
        float outer;
        size_t vertices;
        int32_t triangles;
    };
    // At resolution 10 the circle has 20 segments and 21 points, the first being repeated at the
    // end. A filled disk is a fan from its first point, with 19 triangles; a ring has two points
    // per step and two triangles per segment, so 42 and 40. An inner radius equal to or above the
    // outer one gives the filled disk.
    for (const Row& row : {Row{0.0f, 1.0f, 21, 19}, Row{0.5f, 1.0f, 42, 40}, Row{1.0f, 1.0f, 21, 19},
                           Row{2.0f, 1.0f, 21, 19}}) {
        SCOPED_TRACE(row.inner);
        SPtr<Disk2D> disk = env.Make<Disk2D>("Disk2D");
        SF<float> inner(row.inner), outer(row.outer);
        GeometryTestEnv::Set(*disk, "innerRadius", inner);
        GeometryTestEnv::Set(*disk, "outerRadius", outer);
        disk->mesh.BuildDisk2D(*disk, 10);
        ExpectConsistent(disk->mesh);
        EXPECT_EQ(disk->mesh.positions.size(), row.vertices);
        EXPECT_EQ(disk->mesh.triangleCount, row.triangles);
        // The last point closes the circle. In a ring inner and outer points alternate, so the
        // last, an outer one, is compared with index 1 instead of 0.
        EXPECT_NEAR(disk->mesh.positions.back().x, disk->mesh.positions[row.vertices == 42 ? 1 : 0].x, 1e-5f);
    }
    SPtr<Disk2D> ring = env.Make<Disk2D>("Disk2D");
    SF<float> inner(0.5f);
    GeometryTestEnv::Set(*ring, "innerRadius", inner);
    ring->mesh.BuildDisk2D(*ring, 10);
    // Even indices are the inner points. With radius 0.5 and the default outer radius they lie 0.5
    // * 0.5 = 0.25 from the middle of the texture.
    for (size_t i = 0; i < ring->mesh.texCoords.size(); i += 2) {
        const Vec2<float> t = ring->mesh.texCoords[i] - Vec2<float>(0.5f, 0.5f);
        EXPECT_NEAR(t.Length(), 0.25f, 1e-5f);
    }
}

TEST(TriangleMeshTest, BuildsOnlyAfterAChangeAndThenTellsTheCache) {
    GeometryTestEnv env;
    SPtr<Disk2D> disk = env.Make<Disk2D>("Disk2D");
    TriangleMesh& mesh = disk->mesh;
    EXPECT_TRUE(mesh.positions.empty()) << "nothing to collide with before the first draw";
    auto* cache = new PrimitiveRenderFlags();
    mesh.SetRenderCache(std::unique_ptr<PrimitiveRenderFlags>(cache));
    mesh.BuildDisk2D(*disk, 10);
    EXPECT_FALSE(mesh.needsBuild);
    // Reset after the first build, so the counter shows what later calls add.
    cache->changed = 0;
    SF<int> resolution(3);
    disk->resolution.GetValue() = 3; // a write that bypasses the handler is not seen
    mesh.BuildDisk2D(*disk, 10);
    // Still the 2 * 10 + 1 points of the first build.
    EXPECT_EQ(mesh.positions.size(), 21u);
    EXPECT_EQ(cache->changed, 0);
    GeometryTestEnv::Set(*disk, "resolution", resolution);
    mesh.BuildDisk2D(*disk, 10);
    // The delivery marked the mesh, so it is built again with 2 * 3 + 1 = 7 points.
    EXPECT_EQ(mesh.positions.size(), 7u);
    EXPECT_EQ(cache->changed, 1);
}

TEST(TriangleMeshTest, ResolutionsStayWithinSixteenBitIndices) {
    GeometryTestEnv env;
    env.EnableContentMessages();
    SPtr<ArcClose2D> arc = env.Make<ArcClose2D>("ArcClose2D");
    SF<float> end(0.0f);
    // The limit has to be applied before any multiplication, since 4 * INT_MAX does not fit an
    // int.
    SF<int> huge(INT_MAX);
    GeometryTestEnv::Set(*arc, "endAngle", end);
    GeometryTestEnv::Set(*arc, "resolution", huge);
    arc->mesh.BuildArcClose2D(*arc, 10);
    ExpectConsistent(arc->mesh);
    // Start and end are equal, so this is a full turn: 4 * 16383 = 65532 triangles and, with two
    // more, 65534 vertices.
    EXPECT_EQ(arc->mesh.triangleCount, 4 * TriangleMesh::kMaxArcResolution);
    // Set by hand because a build without a change would return early, and the message could not
    // be shown to appear once over two builds.
    arc->mesh.needsBuild = true;
    arc->mesh.BuildArcClose2D(*arc, 10);
    const std::string log = env.registry.GetLogText();
    EXPECT_NE(log.find("ArcClose2D: resolution 2147483647 is too large, 16383 is used"), std::string::npos);
    EXPECT_EQ(log.find("too large"), log.rfind("too large")) << "logged once";

    for (float inner : {0.0f, 0.5f}) {
        SPtr<Disk2D> disk = env.Make<Disk2D>("Disk2D");
        SF<float> innerRadius(inner);
        GeometryTestEnv::Set(*disk, "innerRadius", innerRadius);
        GeometryTestEnv::Set(*disk, "resolution", huge);
        disk->mesh.BuildDisk2D(*disk, 10);
        ExpectConsistent(disk->mesh);
        // Guards the other side: the limit must not cut the resolution much further than the
        // indices require, for the disk as well as the ring.
        EXPECT_GT(disk->mesh.positions.size(), 65000u);
    }
    // A renderer default of 0 or less and no own resolution make no triangles.
    for (int fallback : {0, -1, INT_MIN}) {
        SPtr<ArcClose2D> pie = env.Make<ArcClose2D>("ArcClose2D");
        pie->mesh.BuildArcClose2D(*pie, fallback);
        EXPECT_EQ(pie->mesh.triangleCount, 0);
        // With no segments the centre and a single arc point remain.
        EXPECT_EQ(pie->mesh.positions.size(), 2u);
        SPtr<Disk2D> disk = env.Make<Disk2D>("Disk2D");
        disk->mesh.BuildDisk2D(*disk, fallback);
        EXPECT_EQ(disk->mesh.triangleCount, 0);
        // A resolution of 0 still leaves 2 * 0 + 1 = 1 point, whereas a negative one leaves the
        // mesh empty, down to INT_MIN.
        EXPECT_EQ(disk->mesh.positions.size(), fallback == 0 ? 1u : 0u);
    }
}

} // namespace
