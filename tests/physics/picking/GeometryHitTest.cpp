#include "nodes/geo/GeoElevationGrid.h"
#include "nodes/geometry/ElevationGrid.h"
#include "nodes/geometry/IndexedFaceSet.h"
#include "nodes/geometry/IndexedQuadSet.h"
#include "nodes/geometry/IndexedTriangleSet.h"
#include "nodes/geometry/TriangleSet.h"
#include "physics/picking/PickMesh.h"
#include "physics/picking/support/PickWorld.h"
#include "render/caches/ElevationGridMesh.h"
#include "render/caches/ElevationGridRenderFlags.h"
#include "render/caches/GeometryRenderFlags.h"
#include "render/opengl/caches/GeometryRenderCaches.h"
#include "render/opengl/caches/GeometryInputs.h"
#include "render/opengl/caches/MeshInputs.h"
#include "support/CountingBackend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using core::Vec2;
using core::Vec3;

constexpr float kUnchecked = 1e30f;

struct GeometryCase {
    const char* geometry;
    Vec3<float> origin;
    Vec3<float> direction;
    bool hit;
    Vec3<float> point;
    Vec3<float> normal;
    // kUnchecked in x where the geometry keeps the coordinate it had.
    Vec2<float> texCoord;
};

// Every geometry sits in a group with a TouchSensor, so pointing picks compute all hit attributes.
TEST(GeometryHitTest, ExactHitPointNormalAndTextureCoordinatePerGeometry) {
    const float slant = 1.0f / std::sqrt(5.0f);
    const GeometryCase cases[] = {
        {"Box {}", {-5, 0, 0}, {1, 0, 0}, true, {-1, 0, 0}, {-1, 0, 0}, {0.5f, 0.5f}},
        {"Box { size 2 4 2 }", {0, 5, 0.5f}, {0, -1, 0}, true, {0, 2, 0.5f}, {0, 1, 0}, {0.5f, 0.25f}},
        // From inside a solid box nothing is hit; an open one is hit on the face ahead.
        {"Box {}", {0, 0, 0}, {1, 0, 0}, false, {}, {}, {}},
        {"Box { solid FALSE }", {0, 0, 0}, {1, 0, 0}, true, {1, 0, 0}, {1, 0, 0}, {0.5f, 0.5f}},
        {"Sphere { radius 2 }", {5, 0, 0}, {-1, 0, 0}, true, {2, 0, 0}, {1, 0, 0}, {0.75f, 0.5f}},
        {"Sphere {}", {0, 1, 5}, {0, 0, -1}, true, {0, 1, 0}, {0, 1, 0}, {0.5f, 1.0f}}, // tangent
        {"Sphere {}", {0, 0, 0}, {0, 0, 1}, false, {}, {}, {}},
        {"Cylinder {}", {0, 5, 0}, {0, -1, 0}, true, {0, 1, 0}, {0, 1, 0}, {0.5f, 0.5f}},
        {"Cylinder {}", {0, 0, 5}, {0, 0, -1}, true, {0, 0, 1}, {0, 0, 1}, {0.5f, 0.5f}},
        {"Cylinder { side FALSE }", {5, 0.5f, 0}, {-1, 0, 0}, true, {1, 0.5f, 0}, {1, 0, 0}, {0.75f, 0.75f}},
        {"Cylinder { top FALSE }", {0, 5, 0}, {0, -1, 0}, true, {0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f}},
        {"Cone {}", {0, -5, 0}, {0, 1, 0}, true, {0, -1, 0}, {0, -1, 0}, {0.5f, 0.5f}},
        {"Cone {}", {0, 0, 5}, {0, 0, -1}, true, {0, 0, 0.5f}, {0, slant, 2 * slant}, {0.5f, 0.5f}},
        // Without its base a cone is entered from below and hit on its side.
        {"Cone { bottom FALSE }", {0.2f, -5, 0.2f}, {0, 1, 0}, true, {0.2f, 0.4343146f, 0.2f}, {kUnchecked, 0, 0},
         {kUnchecked, 0}},
        {"Rectangle2D {}", {0.5f, 0.5f, 5}, {0, 0, -1}, true, {0.5f, 0.5f, 0}, {0, 0, 1}, {0.75f, 0.75f}},
        {"Rectangle2D { solid TRUE }", {0.5f, 0.5f, -5}, {0, 0, 1}, false, {}, {}, {}},
        {"Disk2D { innerRadius 0.5 }", {0, 0, 5}, {0, 0, -1}, false, {}, {}, {}},
        {"Disk2D { innerRadius 0.5 }", {0.75f, 0, 5}, {0, 0, -1}, true, {0.75f, 0, 0}, {0, 0, 1}, {0.875f, 0.5f}},
        {"Circle2D {}", {0.5f, 0, 5}, {0, 0, -1}, false, {}, {}, {}},
        {"Circle2D { filled TRUE }", {0.5f, 0, 5}, {0, 0, -1}, true, {0.5f, 0, 0}, {0, 0, 1}, {0.75f, 0.5f}},
        {"Circle2D { filled TRUE }", {0.5f, 0, -5}, {0, 0, 1}, false, {}, {}, {}},
        // An arc from 5 to 0.5 radians passes angle 0; hit from behind it still reports +z.
        {"ArcClose2D { startAngle 5 endAngle 0.5 }", {0.5f, 0.01f, -5}, {0, 0, 1}, true, {0.5f, 0.01f, 0},
         {0, 0, 1}, {0.75f, 0.505f}},
        {"ArcClose2D { startAngle 5 endAngle 0.5 }", {-0.5f, 0, 5}, {0, 0, -1}, false, {}, {}, {}},
        // Closed by its chord, a span beyond pi also holds the triangle between the centre and its ends.
        {"ArcClose2D { closureType \"CHORD\" startAngle 0 endAngle 4 }", {0.2f, -0.1f, 5}, {0, 0, -1}, true,
         {0.2f, -0.1f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        {"ArcClose2D { startAngle 0 endAngle 4 }", {0.2f, -0.1f, 5}, {0, 0, -1}, false, {}, {}, {}},
        // Five vertices: only the first triangle counts.
        {"TriangleSet2D { vertices [ 0 0, 1 0, 0 1, 2 2, 3 2 ] }", {0.25f, 0.25f, 5}, {0, 0, -1}, true,
         {0.25f, 0.25f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        {"TriangleSet2D { vertices [ 0 0, 1 0, 0 1, 2 2, 3 2 ] }", {2.5f, 2.1f, 5}, {0, 0, -1}, false, {}, {}, {}},
        // Never drawn, a face set gives no texture coordinate and a triangle set (0, 0).
        {"IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] }",
         {0.5f, 0.5f, 5}, {0, 0, -1}, true, {0.5f, 0.5f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        // Solid faces are not hit from behind; open ones are.
        {"IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 ] }",
         {0.5f, 0.5f, -5}, {0, 0, 1}, false, {}, {}, {}},
        {"IndexedFaceSet { solid FALSE coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
         "coordIndex [ 0 1 2 3 ] }",
         {0.5f, 0.5f, -5}, {0, 0, 1}, true, {0.5f, 0.5f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        // A concave L-shaped face: its notch is empty.
        {"IndexedFaceSet { convex FALSE coord Coordinate { point [ 0 0 0, 2 0 0, 2 1 0, 1 1 0, 1 2 0, 0 2 0 ] } "
         "coordIndex [ 0 1 2 3 4 5 ] }",
         {1.5f, 1.5f, 5}, {0, 0, -1}, false, {}, {}, {}},
        {"IndexedTriangleSet { ccw FALSE index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] } }",
         {0, 0, 5}, {0, 0, -1}, false, {}, {}, {}},
        {"IndexedTriangleSet { ccw FALSE index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] } }",
         {0, 0, -5}, {0, 0, 1}, true, {0, 0, 0}, {0, 0, -1}, {kUnchecked, 0}},
        {"IndexedTriangleSet { index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] } "
         "texCoord TextureCoordinate { point [ 0 0, 1 0, 0.5 1 ] } }",
         {0, 0, 5}, {0, 0, -1}, true, {0, 0, 0}, {0, 0, 1}, {0, 0}},
        {"IndexedTriangleStripSet { index [ 0 1 2 3 ] coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 1 1 0 ] } }",
         {0.75f, 0.75f, 5}, {0, 0, -1}, true, {0.75f, 0.75f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        {"TriangleFanSet { fanCount [ 4 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }",
         {0.25f, 0.75f, 5}, {0, 0, -1}, true, {0.25f, 0.75f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        {"QuadSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } }", {0.25f, 0.75f, 5}, {0, 0, -1},
         true, {0.25f, 0.75f, 0}, {0, 0, 1}, {kUnchecked, 0}},
        {"ElevationGrid { xDimension 3 zDimension 3 height [ 0 0 0 0 0 0 0 0 0 ] }", {0.5f, 5, 0.5f}, {0, -1, 0},
         true, {0.5f, 0, 0.5f}, {0, 1, 0}, {0.25f, 0.25f}},
        // Grids are hit from below too.
        {"ElevationGrid { xDimension 2 zDimension 2 height [ 1 1 1 1 ] }", {0.5f, -5, 0.5f}, {0, 1, 0}, true,
         {0.5f, 1, 0.5f}, {kUnchecked, 0, 0}, {kUnchecked, 0}},
        // A geographic one never drawn is hit as a plain one is, about 11 m square from (-11.13, 0, 11.06).
        {"GeoElevationGrid { geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp TRUE } geoGridOrigin -0.0001 -0.0001 0 "
         "xDimension 2 zDimension 2 xSpacing 0.0001 zSpacing 0.0001 height [ 0 0 0 0 ] }",
         {-5.566f, 5, 5.529f}, {0, -1, 0}, true, {-5.566f, 0, 5.529f}, {kUnchecked, 0, 0}, {kUnchecked, 0}},
        {"Extrusion {}", {0.5f, 5, 0.5f}, {0, -1, 0}, true, {0.5f, 1, 0.5f}, {kUnchecked, 0, 0}, {kUnchecked, 0}},
        {"Extrusion {}", {5, 0.5f, 0}, {-1, 0, 0}, true, {1, 0.5f, 0}, {kUnchecked, 0, 0}, {kUnchecked, 0}},
        {"Extrusion { beginCap FALSE endCap FALSE }", {0.5f, 5, 0.5f}, {0, -1, 0}, false, {}, {}, {}},
        // A solid sweep is seen only from outside: from within, neither a side nor a cap is hit.
        {"Extrusion {}", {0, 0.5f, 0}, {1, 0, 0}, false, {}, {}, {}},
        {"Extrusion {}", {0, 0.5f, 0}, {0, 1, 0}, false, {}, {}, {}},
        {"Extrusion {}", {0, 0.5f, 0}, {0, -1, 0}, false, {}, {}, {}},
        {"Extrusion { solid FALSE }", {0, 0.5f, 0}, {1, 0, 0}, true, {1, 0.5f, 0}, {kUnchecked, 0, 0},
         {kUnchecked, 0}},
        {"Extrusion { solid FALSE }", {0, 0.5f, 0}, {0, 1, 0}, true, {0, 1, 0}, {kUnchecked, 0, 0}, {kUnchecked, 0}},
        // Turned inside out, its front is within.
        {"Extrusion { ccw FALSE }", {5, 0.5f, 0}, {-1, 0, 0}, true, {-1, 0.5f, 0}, {kUnchecked, 0, 0},
         {kUnchecked, 0}},
        // Smoothed across its corners, a sweep still reports the flat side it is hit on.
        {"Extrusion { creaseAngle 3 }", {5, 0.5f, 0.9f}, {-1, 0, 0}, true, {1, 0.5f, 0.9f}, {1, 0, 0},
         {kUnchecked, 0}},
        // Never drawn, a set has no normals to blend: the face's own, whatever its Normal says.
        {"IndexedTriangleSet { index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] } "
         "normal Normal { vector [ 1 0 0, 1 0 0, 1 0 0 ] } }",
         {0, 0, 5}, {0, 0, -1}, true, {0, 0, 0}, {0, 0, 1}, {0, 0}},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.geometry);
        picktest::PickWorld world(std::string("Group { children [ TouchSensor {} Shape { geometry ") + c.geometry +
                                  " } ] }\n");
        world.Visitor().hitTexCoord = {-7, -7};
        const bool hit = world.Cast(c.origin, c.direction);
        ASSERT_EQ(hit, c.hit);
        if (!hit)
            continue;
        core::picking::RayIntersectionVisitor& v = world.Visitor();
        runtimetest::ExpectNear(v.hitPoint, c.point);
        const Vec3<float> along = c.point - c.origin;
        EXPECT_NEAR(v.hitDistanceSq, along.Dot(along), 1e-3f);
        if (c.normal.x != kUnchecked) {
            Vec3<float> normal = v.hitNormal;
            normal.Normalize();
            runtimetest::ExpectNear(normal, c.normal);
        }
        if (c.texCoord.x != kUnchecked) {
            EXPECT_NEAR(v.hitTexCoord.x, c.texCoord.x, 1e-4f);
            EXPECT_NEAR(v.hitTexCoord.y, c.texCoord.y, 1e-4f);
        }
        EXPECT_NE(v.hitGeometry, nullptr);
        EXPECT_NE(v.hitSensorGroup, nullptr);
    }
}

// A ray within a thousandth of straight down reads the height under its origin from that one cell (split
// along the diagonal from (1, 0) to (0, 1)); a ray tilted more meets the surface where it crosses it.
TEST(GeometryHitTest, AStraightDownProbeOfAnElevationGridReadsTheCellUnderItsOrigin) {
    // Heights rise with x in the first cell and stay flat after it: h = min(x, 1).
    picktest::PickWorld world("Group { children [ TouchSensor {} Shape { geometry ElevationGrid { "
                              "xDimension 3 zDimension 3 height [ 0 1 1 0 1 1 0 1 1 ] } } ] }\n");
    struct Case {
        Vec3<float> origin;
        Vec3<float> direction;
        bool hit;
        Vec3<float> point;
    };
    const Case cases[] = {
        {{0.5f, 50, 0.5f}, {0, -1, 0}, true, {0.5f, 0.5f, 0.5f}},
        // Tilted by less than the limit: still the point under the origin, though the ray would meet the
        // surface 0.045 further along x.
        {{0.5f, 50, 0.5f}, {0.0009f, -1, 0}, true, {0.5f, 0.5f, 0.5f}},
        {{0.25f, 50, 0.5f}, {0, -1, 0.0009f}, true, {0.25f, 0.25f, 0.5f}},
        // Tilted more: every cell, the crossing point.
        {{0.5f, 50, 0.5f}, {0.01f, -1, 0}, true, {0.99009901f, 0.99009901f, 0.5f}},
        // Below the surface, or beside the grid: nothing.
        {{0.75f, 0.5f, 0.5f}, {0, -1, 0}, false, {}},
        {{2.5f, 50, 0.5f}, {0, -1, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.origin.x << " " << c.direction.x << " " << c.direction.z);
        ASSERT_EQ(world.Cast(c.origin, c.direction), c.hit);
        if (!c.hit)
            continue;
        core::picking::RayIntersectionVisitor& v = world.Visitor();
        runtimetest::ExpectNear(v.hitPoint, c.point, 1e-4f);
        Vec3<float> along = c.point - c.origin;
        EXPECT_NEAR(v.hitDistanceSq, along.Dot(along), 0.05f);
    }
    // The grid's own mapping at the hit, and the face's normal.
    ASSERT_TRUE(world.Cast({0.5f, 50, 0.5f}, {0, -1, 0}));
    EXPECT_NEAR(world.Visitor().hitTexCoord.x, 0.25f, 1e-5f);
    EXPECT_NEAR(world.Visitor().hitTexCoord.y, 0.25f, 1e-5f);
    runtimetest::ExpectNear(world.Visitor().hitNormal, {-std::sqrt(0.5f), std::sqrt(0.5f), 0});
}

// Without a touch sensor in the group, a pointing pick leaves the texture coordinate of a sphere or mesh
// as it was; a cast (not pointing) still gives mesh normals.
TEST(GeometryHitTest, AttributesOnlyWhereATouchSensorOrACastWantsThem) {
    picktest::PickWorld world("Shape { geometry Sphere {} }\n"
                              "Transform { translation 0 0 -5 children Shape { geometry IndexedFaceSet { "
                              "coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 ] "
                              "} } }\n");
    core::picking::RayIntersectionVisitor& v = world.Visitor();
    v.hitTexCoord = {-7, -7};
    ASSERT_TRUE(world.Cast({0, 0, 5}, {0, 0, -1}));
    EXPECT_EQ(v.hitTexCoord.x, -7.0f);
    v.hitNormal = {9, 9, 9};
    ASSERT_TRUE(world.Cast({0.5f, 0.5f, -2}, {0, 0, -1}, false));
    runtimetest::ExpectNear(v.hitNormal, {0, 0, 1});
    EXPECT_EQ(v.hitTexCoord.x, -7.0f);
}

// How a test world's geometry has been drawn: never, or with a drawing record that says whether its
// arrays carry texture coordinates (drawn unlit, without normals) or normals (untextured); a face set's
// normals as its normalPerVertex asks.
enum class Drawn { Never, Untextured, Textured, Lit };

template <class T, class Record> bool GiveDrawingRecord(core::NodeBase* node, std::unique_ptr<Record>& record) {
    auto* geometry = dynamic_cast<T*>(node);
    if (geometry)
        geometry->SetRenderCache(std::move(record));
    return geometry != nullptr;
}

void MarkDrawn(core::NodeBase* node, Drawn drawn) {
    if (drawn == Drawn::Never)
        return;
    auto grid = std::make_unique<core::ElevationGridRenderFlags>();
    auto set = std::make_unique<core::GeometryRenderFlags>();
    set->holdsTexCoords = drawn == Drawn::Textured;
    set->holdsNormals = drawn == Drawn::Lit;
    if (const auto* faces = dynamic_cast<const core::IndexedFaceSet*>(node))
        set->normalsPerVertex = faces->normalPerVertex.GetValue();
    EXPECT_TRUE(GiveDrawingRecord<core::GeoElevationGrid>(node, grid) ||
                GiveDrawingRecord<core::IndexedTriangleSet>(node, set) ||
                GiveDrawingRecord<core::TriangleSet>(node, set) || GiveDrawingRecord<core::IndexedQuadSet>(node, set) ||
                GiveDrawingRecord<core::IndexedFaceSet>(node, set));
}

// Every ray that wants attributes gets the texture coordinate of the mesh it hits, a script's cast as
// well as a pointing pick over a touch sensor, as that mesh is drawn: a set drawn without texture
// coordinates (untextured, no texCoord) or never drawn reads (0, 0); a face set gives its coordinates to
// pointing only and a sweep gives none. A grid's own coordinates serve pointing only; other rays read the
// grid's mapping, 0 to 1 across it, a geographic grid's as a plain one's.
TEST(GeometryHitTest, TheTextureCoordinateOfAMeshHitIsWrittenForEveryRay) {
    const std::string gridTexCoord = "texCoord TextureCoordinate { point [ 0 0, 5 0, 0 5, 5 5 ] }";
    const std::string grid = "ElevationGrid { xDimension 2 zDimension 2 height [ 0 0 0 0 ] " + gridTexCoord + " }";
    // About 11 m square, from (-11.13, 0, 11.06) with rows towards -z.
    const std::string geoGrid = "GeoElevationGrid { geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp TRUE } "
                                "geoGridOrigin -0.0001 -0.0001 0 xDimension 2 zDimension 2 xSpacing 0.0001 "
                                "zSpacing 0.0001 height [ 0 0 0 0 ] ";
    const std::string triangle = "index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] }";
    const std::string triangleTexCoord = "texCoord TextureCoordinate { point [ 0 0, 1 0, 0.5 1 ] }";
    const std::string square = "coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] }";
    const Vec2<float> kept{-7, -7};
    struct Case {
        std::string geometry;
        Drawn drawn;
        bool pointing;
        Vec3<float> origin;
        Vec3<float> direction;
        Vec2<float> texCoord;
    };
    const Case cases[] = {
        {"IndexedTriangleSet { " + triangle + " " + triangleTexCoord + " }", Drawn::Textured, false, {0, 0, 5},
         {0, 0, -1}, {0.5f, 0.5f}},
        {"IndexedTriangleSet { " + triangle + " " + triangleTexCoord + " }", Drawn::Never, false, {0, 0, 5},
         {0, 0, -1}, {0, 0}},
        // Untextured and without texCoord: nothing to blend, for pointing as for casts.
        {"IndexedTriangleSet { " + triangle + " }", Drawn::Untextured, true, {0.5f, -0.5f, 5}, {0, 0, -1}, {0, 0}},
        {"IndexedTriangleSet { " + triangle + " }", Drawn::Untextured, false, {0.5f, -0.5f, 5}, {0, 0, -1}, {0, 0}},
        {"TriangleSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] } }", Drawn::Untextured, true,
         {0.5f, -0.5f, 5}, {0, 0, -1}, {0, 0}},
        {"IndexedQuadSet { index [ 0 1 2 3 ] " + square + " }", Drawn::Untextured, false, {0.5f, -0.5f, 5},
         {0, 0, -1}, {0, 0}},
        // Textured without texCoord: the mapping made for the texture, 0 to 1 across the set's box.
        {"IndexedTriangleSet { " + triangle + " }", Drawn::Textured, true, {0.5f, -0.5f, 5}, {0, 0, -1},
         {0.75f, 0.25f}},
        {"IndexedQuadSet { index [ 0 1 2 3 ] " + square + " }", Drawn::Textured, false, {0.5f, -0.5f, 5},
         {0, 0, -1}, {0.75f, 0.25f}},
        // Without two-component coordinates the hit reads (0, 0); with several sets, the first plain one.
        {"IndexedTriangleSet { " + triangle + " texCoord TextureCoordinate3D { point [ 0 0 0, 1 0 0, 0.5 1 0 ] } }",
         Drawn::Textured, false, {0, 0, 5}, {0, 0, -1}, {0, 0}},
        {"IndexedTriangleSet { " + triangle +
             " texCoord MultiTextureCoordinate { texCoord [ TextureCoordinate3D { point [ 9 9 9, 9 9 9, 9 9 9 ] } "
             "TextureCoordinate { point [ 0 0, 1 0, 0.5 1 ] } ] } }",
         Drawn::Textured, false, {0, 0, 5}, {0, 0, -1}, {0.5f, 0.5f}},
        // A face set: its coordinates for pointing when it is drawn with them, else the old value.
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] " + square + " }", Drawn::Textured, true, {0.5f, 0.5f, 5},
         {0, 0, -1}, {0.75f, 0.75f}},
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] " + square + " }", Drawn::Untextured, true, {0.5f, 0.5f, 5},
         {0, 0, -1}, kept},
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] " + square + " }", Drawn::Textured, false, {0.5f, 0.5f, 5},
         {0, 0, -1}, kept},
        {"Extrusion { spine [ 0 0 0, 0 2 0 ] }", Drawn::Never, true, {0.3f, 0.5f, 5}, {0, 0, -1}, kept},
        {"Extrusion { spine [ 0 0 0, 0 2 0 ] }", Drawn::Never, false, {0.3f, 0.5f, 5}, {0, 0, -1}, kept},
        {grid, Drawn::Never, false, {0.25f, 5, 0.75f}, {0, -1, 0}, {0.25f, 0.75f}},
        {grid, Drawn::Never, false, {0.25f, 5, 0.75f}, {0.01f, -1, 0}, {0.3f, 0.75f}},
        {grid, Drawn::Never, true, {0.25f, 5, 0.75f}, {0, -1, 0}, {1.25f, 3.75f}},
        {grid, Drawn::Never, true, {0.25f, 5, 0.75f}, {0.01f, -1, 0}, {1.5f, 3.75f}},
        {geoGrid + gridTexCoord + " }", Drawn::Untextured, false, {-5.566f, 5, 5.529f}, {0, -1, 0}, {0.5f, 0.5f}},
        {geoGrid + gridTexCoord + " }", Drawn::Untextured, true, {-5.566f, 5, 5.529f}, {0, -1, 0}, {2.5f, 2.5f}},
        {geoGrid + "}", Drawn::Untextured, true, {-5.566f, 5, 5.529f}, {0, -1, 0}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geometry << (c.pointing ? " pointing" : " cast") << " drawn "
                                        << static_cast<int>(c.drawn) << " " << c.direction.x);
        const std::string shape = "Shape { geometry DEF G " + c.geometry + " }";
        picktest::PickWorld world(c.pointing ? "Group { children [ TouchSensor {} " + shape + " ] }\n" : shape + "\n");
        MarkDrawn(world.env.Node("G"), c.drawn);
        world.Visitor().hitTexCoord = kept;
        ASSERT_TRUE(world.Cast(c.origin, c.direction, c.pointing));
        EXPECT_NEAR(world.Visitor().hitTexCoord.x, c.texCoord.x, 2e-3f);
        EXPECT_NEAR(world.Visitor().hitTexCoord.y, c.texCoord.y, 2e-3f);
    }
}

// Two coplanar triangles at the same distance along a ray: the later one in the set supplies the hit's
// texture coordinate, also in a set large enough to be searched part by part.
TEST(GeometryHitTest, OfTwoTrianglesAtTheSameDistanceTheLaterSuppliesTheTextureCoordinate) {
    struct Case {
        int triangles;
        int earlier, later;
    };
    const Case cases[] = {{2, 0, 1}, {8, 1, 6}, {8, 0, 7}, {8, 3, 4}, {8, 2, 5}, {8, 5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.triangles << " triangles, " << c.earlier << " and " << c.later);
        // The pair lies across the ray at the origin; the other triangles side by side along x.
        std::string points, texCoords, index;
        for (int t = 0; t < c.triangles; ++t) {
            const bool pair = t == c.earlier || t == c.later;
            const float x = pair ? 0.0f : static_cast<float>(3 * (t + 1));
            const std::string s = t == c.later ? "0.9" : t == c.earlier ? "0.1" : "0.5";
            for (const Vec2<float>& corner : {Vec2<float>(-1, -1), Vec2<float>(1, -1), Vec2<float>(0, 1)}) {
                points += " " + std::to_string(x + corner.x) + " " + std::to_string(corner.y) + " 0,";
                texCoords += " " + s + " " + s + ",";
            }
            index += " " + std::to_string(3 * t) + " " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2);
        }
        picktest::PickWorld world("Group { children [ TouchSensor {} Shape { geometry DEF G IndexedTriangleSet { "
                                  "index [" + index + " ] coord Coordinate { point [" + points + " ] } "
                                  "texCoord TextureCoordinate { point [" + texCoords + " ] } } } ] }\n");
        MarkDrawn(world.env.Node("G"), Drawn::Textured);
        ASSERT_TRUE(world.Cast({0, 0, 5}, {0, 0, -1}));
        EXPECT_NEAR(world.Visitor().hitTexCoord.x, 0.9f, 1e-4f);
    }
}

// A mesh hit's normal is the one the mesh is drawn with: its vertices' normals blended where it is drawn
// lit (a face set's only when shaded per vertex), else the hit face's own, unit long and turned to the
// front the winding gives it, from whichever side the ray comes.
TEST(GeometryHitTest, TheNormalOfAMeshHitIsTheOneItIsDrawnWith) {
    const std::string triangle = "coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] }";
    const std::string sideways = "normal Normal { vector [ 1 0 0, 1 0 0, 1 0 0 ] }";
    const std::string warped = "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 1, 0 1 0 ] }";
    const float half = std::sqrt(0.5f), third = 1.0f / std::sqrt(3.0f);
    struct Case {
        std::string geometry;
        Drawn drawn;
        Vec3<float> origin;
        Vec3<float> direction;
        Vec3<float> normal;
    };
    const Case cases[] = {
        {"IndexedTriangleSet { index [ 0 1 2 ] " + triangle + " " + sideways + " }", Drawn::Lit, {0, 0, 5},
         {0, 0, -1}, {1, 0, 0}},
        {"IndexedTriangleSet { index [ 0 1 2 ] " + triangle + " " + sideways + " }", Drawn::Untextured, {0, 0, 5},
         {0, 0, -1}, {0, 0, 1}},
        {"TriangleSet { ccw FALSE solid FALSE " + triangle + " }", Drawn::Untextured, {0, 0, 5}, {0, 0, -1},
         {0, 0, -1}},
        {"IndexedQuadSet { index [ 0 1 2 3 ] coord Coordinate { point [ -10 -10 0, 10 -10 0, 10 10 0, -10 10 0 ] } }",
         Drawn::Untextured,
         {0, 0, 5}, {0, 0, -1}, {0, 0, 1}},
        {"IndexedFaceSet { normalPerVertex FALSE coordIndex [ 0 1 2 ] " + triangle +
             " normal Normal { vector [ 1 0 0 ] } }",
         Drawn::Lit, {0, 0, 5}, {0, 0, -1}, {0, 0, 1}},
        {"IndexedFaceSet { coordIndex [ 0 1 2 ] " + triangle + " " + sideways + " }", Drawn::Lit, {0, 0, 5},
         {0, 0, -1}, {1, 0, 0}},
        {"IndexedFaceSet { ccw FALSE normalPerVertex FALSE coordIndex [ 0 1 2 ] " + triangle + " }", Drawn::Lit,
         {0, 0, -5}, {0, 0, 1}, {0, 0, -1}},
        // Turned inside out, a sweep is hit within, on a face whose front looks inwards.
        {"Extrusion { ccw FALSE }", Drawn::Never, {5, 0.5f, 0}, {-1, 0, 0}, {1, 0, 0}},
        // A face that is not flat reports one normal over all of it, that of its last corner but one;
        // where that corner is straight, the normal of the triangle hit.
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] " + warped + " }", Drawn::Never, {0.8f, 0.2f, 5}, {0, 0, -1},
         {-half, 0, half}},
        {"IndexedFaceSet { normalPerVertex FALSE coordIndex [ 0 1 2 3 ] " + warped + " }", Drawn::Lit,
         {0.8f, 0.2f, 5}, {0, 0, -1}, {-half, 0, half}},
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0.5 0.5 0 ] } }",
         Drawn::Never, {0.8f, 0.2f, 5}, {0, 0, -1}, {0, 0, 1}},
        // A quad that is not flat: the normal at its third corner.
        {"IndexedQuadSet { index [ 0 1 2 3 ] " + warped + " }", Drawn::Never, {0.8f, 0.2f, 5}, {0, 0, -1},
         {-third, -third, third}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geometry << " drawn " << static_cast<int>(c.drawn));
        picktest::PickWorld world("Shape { geometry DEF G " + c.geometry + " }\n");
        MarkDrawn(world.env.Node("G"), c.drawn);
        ASSERT_TRUE(world.Cast(c.origin, c.direction, false));
        runtimetest::ExpectNear(world.Visitor().hitNormal, c.normal);
    }
}

// A grid's normal at a hit is the one it is drawn with there, for a probe straight down as for any other
// ray: its Normal's, its smoothed ones, and (0, 1, 0) where it is drawn without normals.
TEST(GeometryHitTest, AGridHitReadsTheNormalsTheGridIsDrawnWith) {
    struct Case {
        const char* grid;
        bool lit;
        Vec3<float> normal; // kUnchecked in x: whatever a tilted ray finds
    };
    const Case cases[] = {
        {"xDimension 2 zDimension 2 height [ 0 0 0 0 ] normal Normal { vector [ 0 1 0, 1 0 0, 0 0 1, 0 1 0 ] }", true,
         {0.25f, 0.5f, 0.25f}},
        {"xDimension 2 zDimension 2 height [ 0 1 0 1 ] normalPerVertex FALSE normal Normal { vector [ 0 1 0 ] }",
         true, {0, 1, 0}},
        // A ridge along z, smoothed across it.
        {"xDimension 3 zDimension 3 height [ 0 1 0 0 1 0 0 1 0 ] creaseAngle 3", true, {kUnchecked, 0, 0}},
        {"xDimension 2 zDimension 2 height [ 0 1 0 1 ]", false, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        picktest::PickWorld world(std::string("Shape { geometry DEF G ElevationGrid { ") + c.grid + " } }\n");
        auto& node = static_cast<core::ElevationGrid&>(*world.env.Node("G"));
        core::GeometryInputs in;
        in.ReadNormal(node.normal);
        core::ElevationGridInput input = core::ElevationGridInputOf(node, in);
        input.lighting = c.lit;
        core::ElevationGridMesh drawn;
        ASSERT_TRUE(drawn.Build(input));
        auto record = std::make_unique<core::ElevationGridRenderFlags>();
        record->drawnMesh = &drawn;
        record->Clear();
        node.SetRenderCache(std::move(record));
        // Tilted, from just above the surface, the ray meets it next to where the probe does.
        ASSERT_TRUE(world.Cast({0.25f, 1.5f, 0.25f}, {0.002f, -1, 0}, false));
        const Vec3<float> tilted = world.Visitor().hitNormal;
        ASSERT_TRUE(world.Cast({0.25f, 1.5f, 0.25f}, {0, -1, 0}, false));
        runtimetest::ExpectNear(world.Visitor().hitNormal, tilted, 1e-2f);
        if (c.normal.x != kUnchecked)
            runtimetest::ExpectNear(world.Visitor().hitNormal, c.normal, 1e-2f);
    }
}

// A grid's hits follow its own cache, probed straight down as with a tilted ray: the normals of its last
// drawing, which stay on screen after its heights change until it is drawn again, the new drawing's
// after that, the face's once the cache is gone, and up from a drawing without light.
TEST(GeometryHitTest, AGridProbedStraightDownFollowsItsDrawing) {
    picktest::PickWorld world("Shape { geometry DEF G ElevationGrid { xDimension 3 zDimension 3 "
                              "height [ 0 1 0, 0 1 0, 0 1 0 ] creaseAngle 3 } }\n");
    auto& grid = static_cast<core::ElevationGrid&>(*world.env.Node("G"));
    testsupport::CountingBackend backend;
    core::GeometryDrawState lit;
    auto draw = [&](const core::GeometryDrawState& state) {
        ASSERT_NE(core::UpdateGeometryCache(grid, backend, state), nullptr);
    };
    auto probe = [&](Vec3<float> expected) {
        for (const Vec3<float>& direction : {Vec3<float>(0, -1, 0), Vec3<float>(0.002f, -1, 0)}) {
            SCOPED_TRACE(testing::Message() << "tilt " << direction.x);
            ASSERT_TRUE(world.Cast({0.5f, 2.5f, 1.5f}, direction, false));
            runtimetest::ExpectNear(world.Visitor().hitNormal, expected, direction.x == 0 ? 1e-4f : 1e-2f);
        }
    };
    const float half = std::sqrt(0.5f), fifth = 1.0f / std::sqrt(5.0f);
    draw(lit);
    // Halfway between the edge's normal and the ridge's upright one.
    probe({-0.5f * half, 0.5f + 0.5f * half, 0});
    core::MF<float> steeper(std::vector<float>{0, 2, 0, 0, 2, 0, 0, 2, 0});
    grid.SetSetHeight(&steeper);
    probe({-0.5f * half, 0.5f + 0.5f * half, 0});
    draw(lit);
    probe({-fifth, 0.5f + 0.5f * fifth, 0});
    grid.SetRenderCache(nullptr);
    probe({-2 * fifth, fifth, 0});
    core::GeometryDrawState unlit;
    unlit.lighting = false;
    draw(unlit);
    probe({0, 1, 0});
}

// A face set drawn lit reports the normals its drawing shades with: one over each face where the drawing
// made them one per face (its crease angle of 0 does so whatever normalPerVertex says), that of the face's
// last corner but one; on a face the triangulator cut, the cut triangles' normals, one over the face.
TEST(GeometryHitTest, AFaceSetHitReadsTheNormalsOfItsDrawing) {
    const float half = std::sqrt(0.5f);
    struct Case {
        std::string geometry;
        Vec2<float> at[2];
        Vec3<float> normal; // kUnchecked in x: the same at both points
    };
    const Case cases[] = {
        {"IndexedFaceSet { coordIndex [ 0 1 2 3 ] coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 1, 0 1 0 ] } }",
         {{0.8f, 0.2f}, {0.2f, 0.8f}}, {-half, 0, half}},
        {"IndexedFaceSet { convex FALSE normalPerVertex FALSE coordIndex [ 0 1 2 3 ] "
         "coord Coordinate { point [ 0 0 0, 2 0 0, 2 1 0.3, 0 1 0 ] } }",
         {{1.5f, 0.1f}, {0.5f, 0.9f}}, {kUnchecked, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.geometry);
        picktest::PickWorld world("Shape { geometry DEF G " + c.geometry + " }\n");
        testsupport::CountingBackend backend;
        ASSERT_NE(core::UpdateGeometryCache(*world.env.Node("G"), backend, core::GeometryDrawState()), nullptr);
        Vec3<float> normals[2];
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(world.Cast({c.at[k].x, c.at[k].y, 5}, {0, 0, -1}, false)) << k;
            normals[k] = world.Visitor().hitNormal;
        }
        runtimetest::ExpectNear(normals[0], normals[1], 1e-4f);
        if (c.normal.x != kUnchecked)
            runtimetest::ExpectNear(normals[0], c.normal, 1e-4f);
    }
}

// A geographic grid is hit on the surface it is drawn as: its strips (lit, smoothed over every point,
// colours per point) split each cell along one diagonal and its separate triangles (unlit, or colours per
// cell) along the other. Pointing reads its TextureCoordinate blended over the triangle drawn there. One
// node serves every row, newly drawn each time, as a grid made where another one was freed would be.
TEST(GeometryHitTest, AGeographicGridIsHitWhereItIsDrawn) {
    struct Case {
        bool lit;
        bool colorPerVertex;
        float fx, fz;
    };
    const Case cases[] = {{true, true, 0.75f, 0.1f},   {true, true, 0.1f, 0.75f},  {true, false, 0.75f, 0.1f},
                          {true, false, 0.1f, 0.75f},  {false, true, 0.75f, 0.1f}, {false, true, 0.1f, 0.75f}};
    picktest::PickWorld world(
        "Group { children [ TouchSensor {} Shape { geometry DEF G GeoElevationGrid { "
        "geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp TRUE } geoGridOrigin -0.0001 -0.0001 0 "
        "xDimension 2 zDimension 2 xSpacing 0.0001 zSpacing 0.0001 height [ 0 0 0 5 ] creaseAngle 4 "
        "texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1, 5 5 ] } } } ] }\n");
    auto& node = static_cast<core::GeoElevationGrid&>(*world.env.Node("G"));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.lit ? "lit " : "unlit ") << "colorPerVertex " << c.colorPerVertex
                                        << " at " << c.fx << " " << c.fz);
        node.colorPerVertex.GetValue() = c.colorPerVertex;
        node.SetRenderCache(nullptr);
        testsupport::CountingBackend backend;
        core::GeometryDrawState state;
        state.lighting = c.lit;
        state.texturing = true;
        ASSERT_NE(core::UpdateGeometryCache(node, backend, state), nullptr);
        const core::ElevationGridMesh* drawn = node.GetRenderCache()->drawnMesh;
        ASSERT_NE(drawn, nullptr);
        ASSERT_EQ(drawn->GetForm(), c.lit && c.colorPerVertex ? core::ElevationGridMesh::Form::Strips
                                                              : core::ElevationGridMesh::Form::Expanded);
        // Straight down onto the point at (fx, fz) of the cell's corners, against the drawn triangles.
        core::GeometryInputs in;
        std::vector<Vec3<float>> points;
        std::vector<Vec3<double>> exact;
        const core::ElevationGridInput input = core::GeoElevationGridInputOf(node, in, points, exact);
        const Vec3<float> onCell = input.geoPoints[0] + (input.geoPoints[1] - input.geoPoints[0]) * c.fx +
                                   (input.geoPoints[2] - input.geoPoints[0]) * c.fz;
        const Vec3<float> origin = onCell + Vec3<float>(0, 50, 0), down(0, -1, 0);
        core::picking::PickMesh surface;
        surface.AddArrays(drawn->Arrays());
        surface.Finish();
        core::picking::SurfaceHit expected;
        bool met = false;
        surface.Intersect(origin, down, core::picking::PickMesh::Sides::Both, -1,
                          [&](const core::picking::SurfaceHit& hit, uint32_t) {
                              if (!met || hit.t < expected.t)
                                  expected = hit;
                              met = true;
                              return -1.0f;
                          });
        ASSERT_TRUE(met);
        ASSERT_TRUE(world.Cast(origin, down));
        runtimetest::ExpectNear(world.Visitor().hitPoint, expected.point, 1e-3f);
        EXPECT_NEAR(world.Visitor().hitTexCoord.x, expected.texCoord.x, 1e-3f);
        EXPECT_NEAR(world.Visitor().hitTexCoord.y, expected.texCoord.y, 1e-3f);
    }
}

// An edited mesh is picked as it now stands, not as the first pick saw it.
TEST(GeometryHitTest, EditedCoordinatesArePickedAfterTheEdit) {
    picktest::PickWorld world("Shape { geometry IndexedFaceSet { coord DEF C Coordinate { "
                              "point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 ] } }\n");
    ASSERT_TRUE(world.Cast({0, 0, 5}, {0, 0, -1}));
    EXPECT_NEAR(world.Visitor().hitPoint.z, 0.0f, 1e-5f);
    auto* point = dynamic_cast<core::MF<Vec3<float>>*>(
        world.env.Node("C")->GetField(world.env.Node("C")->GetFieldIndex("point")));
    ASSERT_NE(point, nullptr);
    for (Vec3<float>& p : point->GetValue())
        p.z = 2.0f;
    world.env.Node("C")->MarkChanged();
    ASSERT_TRUE(world.Cast({0, 0, 5}, {0, 0, -1}));
    EXPECT_NEAR(world.Visitor().hitPoint.z, 2.0f, 1e-5f);
}

// The set a face set's hit reads is its first plain one among the sets it is drawn with, at that set's
// slice of texCoordIndex: when a set before it stops counting, the plain one moves to the first slice.
TEST(GeometryHitTest, AFaceSetHitFollowsItsPlainSetToAnotherSlice) {
    picktest::PickWorld world("Group { children [ TouchSensor {} Shape { geometry DEF G IndexedFaceSet { "
                              "coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
                              "coordIndex [ 0 1 2 3 -1 ] texCoordIndex [ 0 0 0 0 -1 1 1 1 1 -1 ] "
                              "texCoord MultiTextureCoordinate { texCoord [ "
                              "DEF DEEP TextureCoordinate3D { point [ 0 0 0, 1 1 1 ] } "
                              "TextureCoordinate { point [ 0.1 0.1, 0.9 0.9 ] } ] } } } ] }\n");
    MarkDrawn(world.env.Node("G"), Drawn::Textured);
    ASSERT_TRUE(world.Cast({0.5f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_NEAR(world.Visitor().hitTexCoord.x, 0.9f, 1e-5f);
    core::NodeBase* deep = world.env.Node("DEEP");
    auto* point = dynamic_cast<core::MF<Vec3<float>>*>(deep->GetField(deep->GetFieldIndex("point")));
    ASSERT_NE(point, nullptr);
    point->GetValue().clear();
    deep->MarkChanged();
    ASSERT_TRUE(world.Cast({0.5f, 0.5f, 5}, {0, 0, -1}));
    EXPECT_NEAR(world.Visitor().hitTexCoord.x, 0.1f, 1e-5f);
}

} // namespace

// NURBS surfaces are picked on the tessellation the renderer draws; a solid one only from the side its
// faces look at; a NurbsSet as a shape's geometry is hit on its surfaces.
TEST(GeometryHitTest, NurbsSurfacesArePickedOnTheirTessellation) {
    const std::string patch = "uDimension 2 vDimension 2 uOrder 2 vOrder 2 "
                              "controlPoint Coordinate { point [ -1 -1 0, 1 -1 0, -1 1 0, 1 1 0 ] }";
    picktest::PickWorld open("Shape { geometry NurbsPatchSurface { solid FALSE " + patch + " } }\n");
    for (float side : {1.0f, -1.0f}) {
        ASSERT_TRUE(open.Cast({0.2f, 0.3f, 5 * side}, {0, 0, -side}, false)) << side;
        runtimetest::ExpectNear(open.Visitor().hitPoint, {0.2f, 0.3f, 0});
    }
    EXPECT_FALSE(open.Cast({1.5f, 0, 5}, {0, 0, -1}, false));
    // A cast reads the surface's texture coordinate at the hit, 0 to 1 across the patch.
    open.Visitor().hitTexCoord = {-7, -7};
    ASSERT_TRUE(open.Cast({0.2f, 0.3f, 5}, {0, 0, -1}, false));
    EXPECT_NEAR(open.Visitor().hitTexCoord.x, 0.6f, 1e-3f);
    EXPECT_NEAR(open.Visitor().hitTexCoord.y, 0.65f, 1e-3f);

    picktest::PickWorld solid("Shape { geometry NurbsPatchSurface { " + patch + " } }\n");
    int sidesHit = 0;
    for (float side : {1.0f, -1.0f})
        if (solid.Cast({0.2f, 0.3f, 5 * side}, {0, 0, -side}, false)) {
            ++sidesHit;
            // The face looks back at the ray.
            EXPECT_GT(solid.Visitor().hitNormal.z * side, 0.0f);
        }
    EXPECT_EQ(sidesHit, 1);

    picktest::PickWorld set("Transform { translation 0 0 -2 children Shape { geometry NurbsSet { children "
                            "DEF S NurbsPatchSurface { solid FALSE " +
                            patch + " } } } }\n");
    ASSERT_TRUE(set.Cast({0, 0, 5}, {0, 0, -1}, false));
    EXPECT_EQ(set.Visitor().hitGeometry, set.env.Node("S"));
    runtimetest::ExpectNear(set.Visitor().hitPoint, {0, 0, 0});
}
