#include "physics/picking/support/PickWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        {"IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 -1 ] }",
         {0.5f, 0.5f, 5}, {0, 0, -1}, true, {0.5f, 0.5f, 0}, {0, 0, 1}, {0.75f, 0.75f}},
        // Solid faces are not hit from behind; open ones are.
        {"IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } coordIndex [ 0 1 2 3 ] }",
         {0.5f, 0.5f, -5}, {0, 0, 1}, false, {}, {}, {}},
        {"IndexedFaceSet { solid FALSE coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
         "coordIndex [ 0 1 2 3 ] }",
         {0.5f, 0.5f, -5}, {0, 0, 1}, true, {0.5f, 0.5f, 0}, {0, 0, 1}, {0.75f, 0.75f}},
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
         {0, 0, 5}, {0, 0, -1}, true, {0, 0, 0}, {0, 0, 1}, {0.5f, 0.5f}},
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

// Every ray that wants attributes gets the texture coordinate of the mesh it hits: a script's cast as well
// as a pointing pick over a touch sensor. A grid's own coordinates serve pointing only; other rays read
// the grid's mapping, 0 to 1 across it.
TEST(GeometryHitTest, TheTextureCoordinateOfAMeshHitIsWrittenForEveryRay) {
    const std::string grid = "ElevationGrid { xDimension 2 zDimension 2 height [ 0 0 0 0 ] "
                             "texCoord TextureCoordinate { point [ 0 0, 5 0, 0 5, 5 5 ] } }";
    const std::string triangle = "index [ 0 1 2 ] coord Coordinate { point [ -1 -1 0, 1 -1 0, 0 1 0 ] }";
    struct Case {
        std::string geometry;
        bool pointing;
        Vec3<float> origin;
        Vec3<float> direction;
        Vec2<float> texCoord;
    };
    const Case cases[] = {
        {"IndexedTriangleSet { " + triangle + " texCoord TextureCoordinate { point [ 0 0, 1 0, 0.5 1 ] } }", false,
         {0, 0, 5}, {0, 0, -1}, {0.5f, 0.5f}},
        // Without two-component coordinates the hit reads (0, 0).
        {"IndexedTriangleSet { " + triangle + " texCoord TextureCoordinate3D { point [ 0 0 0, 1 0 0, 0.5 1 0 ] } }",
         false, {0, 0, 5}, {0, 0, -1}, {0, 0}},
        {grid, false, {0.25f, 5, 0.75f}, {0, -1, 0}, {0.25f, 0.75f}},
        {grid, false, {0.25f, 5, 0.75f}, {0.01f, -1, 0}, {0.3f, 0.75f}},
        {grid, true, {0.25f, 5, 0.75f}, {0, -1, 0}, {1.25f, 3.75f}},
        {grid, true, {0.25f, 5, 0.75f}, {0.01f, -1, 0}, {1.5f, 3.75f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.geometry << (c.pointing ? " pointing" : " cast") << " " << c.direction.x);
        const std::string shape = "Shape { geometry " + c.geometry + " }";
        picktest::PickWorld world(c.pointing ? "Group { children [ TouchSensor {} " + shape + " ] }\n" : shape + "\n");
        world.Visitor().hitTexCoord = {-7, -7};
        ASSERT_TRUE(world.Cast(c.origin, c.direction, c.pointing));
        EXPECT_NEAR(world.Visitor().hitTexCoord.x, c.texCoord.x, 1e-3f);
        EXPECT_NEAR(world.Visitor().hitTexCoord.y, c.texCoord.y, 1e-3f);
    }
}

// A sweep's texture coordinate at a hit is the same for a script's cast as for pointing over a touch sensor.
TEST(GeometryHitTest, AnExtrusionHitGivesItsTextureCoordinateToACastAsToPointing) {
    const std::string shape = "Shape { geometry Extrusion { spine [ 0 0 0, 0 2 0 ] } }";
    Vec2<float> seen[2];
    for (const bool pointing : {true, false}) {
        picktest::PickWorld world(pointing ? "Group { children [ TouchSensor {} " + shape + " ] }\n" : shape + "\n");
        world.Visitor().hitTexCoord = {-7, -7};
        ASSERT_TRUE(world.Cast({0.3f, 0.5f, 5}, {0, 0, -1}, pointing));
        seen[pointing] = world.Visitor().hitTexCoord;
    }
    EXPECT_GE(seen[true].x, 0.0f);
    EXPECT_GE(seen[true].y, 0.0f);
    EXPECT_NEAR(seen[false].x, seen[true].x, 1e-4f);
    EXPECT_NEAR(seen[false].y, seen[true].y, 1e-4f);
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
