#include "runtime/support/RuntimeTestEnv.h"

#include "nodes/geometry/ArcClose2D.h"
#include "nodes/geometry/CoordinateBase.h"
#include "nodes/geometry/Disk2D.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/OrderedGroup.h"
#include "render/caches/OrderedGroupRenderCache.h"
#include "physics/collision/SWCollisionDetector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using core::Vec3;
using runtimetest::ExpectNear;
using runtimetest::RuntimeTestEnv;

// An avatar walking with the real detector in a world without a viewpoint (the avatar's frame is the
// world's), in steps shorter than its radius.
struct CollidingAvatar {
    explicit CollidingAvatar(const std::string& scene, const char* header = "#VRML V2.0 utf8\n",
                             const char* extension = ".wrl")
        : env(header + scene, extension) {
        detector = new core::SWCollisionDetector(&env.browser.registry);
        Avatar().SetCollisionDetector(detector.Get());
        Avatar().SetGravity({0, -9.8f, 0});
        Avatar().SetNavigationMode(env.browser.registry.GetNavigationTypeId("WALK"));
    }
    core::Avatar& Avatar() { return env.Avatar(); }
    void Walk(Vec3<float> from, const Vec3<float>& step, int steps) {
        Avatar().SetPosition(from);
        for (int i = 0; i < steps; ++i) {
            Avatar().SetRequestedPosition(Avatar().GetPosition() + step);
            Avatar().Update(0.1f);
        }
    }

    RuntimeTestEnv env;
    core::SPtr<core::SWCollisionDetector> detector;
};

std::string WallAt(float x, float height) {
    return "Transform { translation " + std::to_string(x + 0.5f) + " " + std::to_string(height / 2) +
           " 0 children Shape { geometry Box { size 1 " + std::to_string(height) + " 10 } } }\n";
}

TEST(AvatarCollisionTest, WallsHigherThanTheStepStopTheBodyOneRadiusAway) {
    struct Case {
        float height;
        bool stops;
    };
    for (const Case c : {Case{1.0f, true}, Case{0.5f, false}, Case{3.0f, true}}) {
        CollidingAvatar walker(WallAt(3.0f, c.height));
        walker.Walk({0, 1.6f, 0}, {0.1f, 0, 0}, 50);
        const Vec3<float> p = walker.Avatar().GetPosition();
        if (c.stops) {
            EXPECT_LT(p.x, 3.0f - 0.25f + 1e-3f) << c.height;
            EXPECT_GT(p.x, 2.5f) << c.height;
            EXPECT_NEAR(p.y, 1.6f, 1e-4f);
        } else {
            EXPECT_NEAR(p.x, 5.0f, 1e-3f) << c.height;
        }
    }
}

TEST(AvatarCollisionTest, CollisionNodeReportsTheContactOrSwitchesTheWallOff) {
    const std::string wall = WallAt(3.0f, 3.0f);
    struct Case {
        const char* enabled;
        bool stops;
    };
    for (const Case c : {Case{"TRUE", true}, Case{"FALSE", false}}) {
        CollidingAvatar walker("DEF C Collision { enabled " + std::string(c.enabled) + " children [ " + wall + " ] }\n");
        walker.env.browser.registry.SetEventTime(42.0);
        walker.Walk({0, 1.6f, 0}, {0.1f, 0, 0}, 40);
        EXPECT_EQ(walker.Avatar().GetPosition().x < 3.0f, c.stops) << c.enabled;
        const auto* collision = dynamic_cast<core::Collision*>(walker.env.Node("C"));
        ASSERT_NE(collision, nullptr);
        EXPECT_DOUBLE_EQ(collision->collideTime.GetValue(), c.stops ? 42.0 : 0.0) << c.enabled;
    }
}

TEST(AvatarCollisionTest, WalkingUpAnElevationGridKeepsTheBodyAboveTheGround) {
    // A ramp rising 2 m over 10 m along x, climbed on one of its two triangles.
    CollidingAvatar walker("Shape { geometry ElevationGrid { xDimension 2 zDimension 2 xSpacing 10 zSpacing 10 "
                           "height [ 0 2 0 2 ] } }\n");
    walker.Walk({0.5f, 1.6f, 2}, {0.1f, 0, 0}, 70);
    const Vec3<float> p = walker.Avatar().GetPosition();
    EXPECT_GT(p.x, 6.5f);
    const float ground = p.x * 0.2f;
    // The body's lower end rests near the step height above the slope.
    EXPECT_GT(p.y - ground, 1.6f - 0.75f - 0.05f);
    EXPECT_LT(p.y - ground, 1.6f + 0.05f);
}

TEST(AvatarCollisionTest, WalkDecidesWhatCollidesWhere) {
    // A unit capsule (radius 0.25, length 1.1) around the given centre, in world coordinates.
    struct Case {
        const char* scene;
        Vec3<float> centre;
        bool hit;
    };
    const Case cases[] = {
        {"Shape { geometry Box { size 2 2 2 } }", {0, 0, 1.2f}, true},
        {"Shape { geometry Box { size 2 2 2 } }", {0, 0, 1.5f}, false},
        // A solid box holds nothing inside; an open one keeps the body inside.
        {"Shape { geometry Box { size 4 4 4 } }", {0, 0, 0}, false},
        {"Shape { geometry Box { size 4 4 4 solid FALSE } }", {0, 0, 1.8f}, true},
        // Transforms move the geometry: scaled and moved out of reach, or into it.
        {"Transform { translation 5 0 0 children Shape { geometry Box { } } }", {0, 0, 0}, false},
        {"Transform { translation 5 0 0 scale 5 1 1 children Shape { geometry Box { } } }", {0, 0, 0}, true},
        {"Switch { whichChoice -1 choice Shape { geometry Box { } } }", {0, 0, 1.2f}, false},
        {"Switch { whichChoice 0 choice Shape { geometry Box { } } }", {0, 0, 1.2f}, true},
        // A proxy stands in for the children.
        {"Collision { proxy Shape { geometry Box { size 10 10 10 solid FALSE } } children Shape { geometry Box { } } }",
         {0, 0, 1.2f}, false},
        {"Collision { proxy Shape { geometry Box { size 10 10 10 solid FALSE } } children Shape { geometry Box { } } }",
         {0, 0, 4.9f}, true},
        {"Collision { enabled FALSE children Shape { geometry Box { } } }", {0, 0, 1.2f}, false},
        // A cone without its base is open from below; its side still stops the body from outside.
        {"Shape { geometry Cone { bottom FALSE height 4 } }", {0, -1.5f, 0}, false},
        {"Shape { geometry Cone { bottom TRUE height 4 } }", {0, -2.3f, 0}, true},
        // The sphere collides as a coarse polyhedron whose faces lie inside the true surface.
        {"Shape { geometry Sphere { } }", {1.05f, 0, 0}, true},
        {"Shape { geometry Sphere { } }", {1.2f, 0, 0}, false},
        {"Shape { geometry IndexedFaceSet { coord Coordinate { point [ -5 0 -5, -5 0 5, 5 0 5, 5 0 -5 ] } "
         "coordIndex [ 0 1 2 3 ] } }",
         {0, 0.5f, 0}, true},
        // An index past the points drops its face instead of reading past the list.
        {"Shape { geometry IndexedFaceSet { coord Coordinate { point [ -5 0 -5, -5 0 5, 5 0 5 ] } "
         "coordIndex [ 0 1 2 9 ] } }",
         {0, 0.5f, 0}, false},
        {"Shape { geometry IndexedTriangleStripSet { coord Coordinate { point [ -5 0 -5, -5 0 5, 5 0 -5, 5 0 5 ] } "
         "index [ 0 1 2 3 ] } }",
         {0, 0.5f, 0}, true},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker(std::string(c.scene) + "\n");
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {0, 1, 0}, 0.25f, 1.1f, direction, depth,
                                                 false),
                  c.hit)
            << c.scene << " at " << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

// A face naming a point its coordinates lost after loading is dropped; the node's other faces still collide.
TEST(AvatarCollisionTest, AFaceNamingALostPointIsDroppedAlone) {
    // A floor in two halves, x < 0 and x > 0; the last point is a corner of the right half only.
    const std::string coord = "coord DEF C Coordinate { point [ -5 0 -5, -5 0 5, 0 0 5, 0 0 -5, 5 0 5, 5 0 -5 ] }";
    struct Case {
        const char* geometry;
        Vec3<float> right;
    };
    const Case cases[] = {
        {"IndexedTriangleSet { index [ 0 1 2, 0 2 3, 3 2 4, 3 4 5 ] ", {4, 0.5f, -4}},
        {"IndexedQuadSet { index [ 0 1 2 3, 3 2 4 5 ] ", {2.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker(std::string("Shape { geometry ") + c.geometry + coord + " } }\n");
        auto* points = dynamic_cast<core::CoordinateBase*>(walker.env.Node("C"));
        ASSERT_NE(points, nullptr);
        points->point.Erase(5);
        const auto hits = [&walker](const Vec3<float>& centre) {
            Vec3<float> direction;
            float depth = 0.0f;
            return walker.detector->DetectCapsule(walker.Avatar(), centre, {0, 1, 0}, 0.25f, 1.1f, direction, depth,
                                                  false);
        };
        EXPECT_TRUE(hits({-2, 0.5f, 0})) << c.geometry;
        EXPECT_FALSE(hits(c.right)) << c.geometry;
    }
}

// An OrderedGroup collides in the order its drawing sorted, so the Collision met last is the one listed
// last; one with an order that was never drawn holds nothing to collide with.
TEST(AvatarCollisionTest, AnOrderedGroupCollidesInItsDrawnOrder) {
    const std::string box = "Shape { geometry Box { size 2 2 2 } }";
    for (const bool drawn : {false, true}) {
        CollidingAvatar walker("DEF G OrderedGroup { order [ 1 0 ] children [ DEF A Collision { children " + box +
                               " } DEF B Collision { children " + box + " } ] }\n");
        auto* group = dynamic_cast<core::OrderedGroup*>(walker.env.Node("G"));
        ASSERT_NE(group, nullptr);
        if (drawn) {
            group->SetRenderCache(std::make_unique<core::OrderedGroupRenderCache>());
            group->PrepareRenderCache();
        }
        walker.env.browser.registry.SetEventTime(42.0);
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), {0, 0, 1.2f}, {0, 1, 0}, 0.25f, 1.1f, direction,
                                                 depth, true),
                  drawn);
        const auto collideTime = [&walker](const char* name) {
            return dynamic_cast<core::Collision&>(*walker.env.Node(name)).collideTime.GetValue();
        };
        EXPECT_DOUBLE_EQ(collideTime("A"), drawn ? 42.0 : 0.0) << drawn;
        EXPECT_DOUBLE_EQ(collideTime("B"), 0.0) << drawn;
    }
}

// A 3D layer is pruned by the box of its children, not by its rectangle on the screen: a layer with a size
// still collides with geometry away from its rectangle's plane.
TEST(AvatarCollisionTest, TheLayerOfTheAvatarIsPrunedByItsChildren) {
    for (const char* size : {"-1 -1", "400 300", "0.5 0.5"}) {
        CollidingAvatar walker(std::string("DEF L Layer3D { size ") + size +
                                   " children Transform { translation 0 0 -300 children [ " + WallAt(3.0f, 3.0f) +
                                   " ] } }\n",
                               "#X3D V3.3 utf8\nPROFILE Full\n", ".x3dv");
        auto* avatar = dynamic_cast<core::Avatar*>(walker.env.Node("L")->GetScene()->GetAvatar());
        ASSERT_NE(avatar, nullptr);
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_TRUE(walker.detector->DetectCapsule(*avatar, {2.85f, 1.6f, -300}, {0, 1, 0}, 0.25f, 1.1f, direction,
                                                   depth, false))
            << size;
    }
}

// Flat disks and closed arcs collide with the triangles they were last drawn with, in the plane z = 0.
TEST(AvatarCollisionTest, FlatDisksAndClosedArcsCollideAsTheyWereDrawn) {
    struct Case {
        const char* geometry;
        bool drawn;
        Vec3<float> centre;
        bool hit;
    };
    const Case cases[] = {
        {"Disk2D { outerRadius 2 }", true, {0, 0, 0.2f}, true},
        {"Disk2D { outerRadius 2 }", true, {0, 0, -0.2f}, true}, // not solid: both faces
        {"Disk2D { outerRadius 2 }", true, {0, 0, 0.4f}, false},
        {"Disk2D { outerRadius 2 }", false, {0, 0, 0.2f}, false}, // no triangles yet
        {"Disk2D { innerRadius 1 outerRadius 2 }", true, {0, 0, 0.2f}, false}, // the hole of a ring
        {"ArcClose2D { radius 2 startAngle 0 endAngle 1.5708 closureType \"PIE\" }", true, {0.7f, 0.7f, 0.2f},
         true},
        {"ArcClose2D { radius 2 startAngle 0 endAngle 1.5708 closureType \"PIE\" }", true, {-0.7f, -0.7f, 0.2f},
         false},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker(std::string("DEF G Shape { geometry DEF F ") + c.geometry + " }\n");
        core::NodeBase* flat = walker.env.Node("F");
        ASSERT_NE(flat, nullptr) << c.geometry;
        if (c.drawn) {
            if (auto* disk = dynamic_cast<core::Disk2D*>(flat))
                disk->mesh.BuildDisk2D(*disk, 32);
            else if (auto* arc = dynamic_cast<core::ArcClose2D*>(flat))
                arc->mesh.BuildArcClose2D(*arc, 32);
        }
        // The capsule lies along x so only its side can reach the plane.
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {1, 0, 0}, 0.25f, 0.3f, direction, depth,
                                                 false),
                  c.hit)
            << c.geometry << (c.drawn ? " drawn" : " never drawn") << " at " << c.centre.x << " " << c.centre.y
            << " " << c.centre.z;
    }
}

// A face set collides with its faces as they are drawn: a face the drawing cuts into triangles (convex
// FALSE) collides with those triangles, so not in the notch of an L.
TEST(AvatarCollisionTest, AFaceSetCollidesWithTheTrianglesItsFacesAreDrawnWith) {
    // The L's first corner sees the notch, so a fan from it would cover the notch.
    const std::string l = "coord Coordinate { point [ 4 0 1, 1 0 1, 1 0 4, 0 0 4, 0 0 0, 4 0 0 ] } "
                          "coordIndex [ 0 1 2 3 4 5 ]";
    struct Case {
        const char* convex;
        Vec3<float> centre;
        bool hit;
    };
    const Case cases[] = {
        {"FALSE", {0.5f, 0.2f, 3}, true},
        {"FALSE", {2, 0.2f, 2.6f}, false}, // in the notch
        {"FALSE", {3, 0.2f, 0.5f}, true},
        {"TRUE", {0.5f, 0.2f, 3}, true},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker("Shape { geometry IndexedFaceSet { solid FALSE convex " + std::string(c.convex) + " " +
                               l + " } }\n");
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {1, 0, 0}, 0.25f, 0.3f, direction, depth,
                                                 false),
                  c.hit)
            << "convex " << c.convex << " at " << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

// A geographic grid's rows run north, so its cells are wound the other way round from an ElevationGrid's
// to face up; a solid one stops the body from above only, as it is drawn.
// Both triangles of every cell face up as they are drawn: a solid grid stops the body from above all
// over and lets it through from below. A geographic grid's rows run north, so its cells are wound the
// other way round from an ElevationGrid's.
TEST(AvatarCollisionTest, SolidGridsCollideFromAboveOnBothTrianglesOfACell) {
    const std::string plain = "Shape { geometry ElevationGrid { xDimension 2 zDimension 2 xSpacing 10 zSpacing 10 "
                              "height [ 0 0 0 0 ] } }\n";
    // Cells of about 11 m from (-11, 0, 11), rows towards -z.
    const std::string geo =
        "Shape { geometry GeoElevationGrid { geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp TRUE } "
        "geoGridOrigin -0.0001 -0.0001 0 xDimension 2 zDimension 2 xSpacing 0.0001 zSpacing 0.0001 "
        "height [ 0 0 0 0 ] } }\n";
    struct Case {
        const std::string* scene;
        Vec3<float> centre;
        bool hit;
    };
    const Case cases[] = {
        {&plain, {2, 0.2f, 2}, true},   {&plain, {8, 0.2f, 8}, true}, // the cell's first and second triangle
        {&plain, {2, -0.2f, 2}, false}, {&plain, {8, -0.2f, 8}, false},
        {&geo, {-8, 0.2f, 8}, true},    {&geo, {-2, 0.2f, 2}, true},
        {&geo, {-8, -0.2f, 8}, false},  {&geo, {-2, -0.2f, 2}, false},
    };
    for (const Case& c : cases) {
        const bool isGeo = c.scene == &geo;
        CollidingAvatar walker(*c.scene, isGeo ? "#X3D V3.0 utf8\nPROFILE Full\n" : "#VRML V2.0 utf8\n",
                               isGeo ? ".x3dv" : ".wrl");
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {1, 0, 0}, 0.25f, 0.3f, direction, depth,
                                                 false),
                  c.hit)
            << (isGeo ? "GeoElevationGrid" : "ElevationGrid") << " at " << c.centre.x << " " << c.centre.y << " "
            << c.centre.z;
    }
}

// An extrusion collides with its swept sides and the caps it has, from outside and from inside.
TEST(AvatarCollisionTest, AnExtrusionCollidesWithItsSidesAndTheCapsItHas) {
    // The default sweep: a square of side 2 carried from y = 0 to y = 1.
    struct Case {
        const char* fields;
        Vec3<float> centre;
        bool hit;
    };
    const Case cases[] = {
        {"", {0, 0.5f, 1.2f}, true},
        {"", {0, 0.5f, 1.5f}, false},
        {"", {0, 0.5f, 0.8f}, true}, // a wall seen from inside
        {"", {0, 1.2f, 0}, true},    // the end cap
        {"endCap FALSE", {0, 1.2f, 0}, false},
        {"beginCap FALSE", {0, -0.2f, 0}, false},
        {"", {0, -0.2f, 0}, true},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker(std::string("Shape { geometry Extrusion { ") + c.fields + " } }\n");
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {1, 0, 0}, 0.25f, 0.3f, direction, depth,
                                                 false),
                  c.hit)
            << "Extrusion { " << c.fields << " } at " << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

// A NURBS surface collides with its tessellation, also inside a NurbsSet.
TEST(AvatarCollisionTest, NurbsSurfacesCollideWithTheirTessellation) {
    const std::string patch = "NurbsPatchSurface { solid FALSE uDimension 2 vDimension 2 uOrder 2 vOrder 2 "
                              "controlPoint Coordinate { point [ -2 0 -2, 2 0 -2, -2 0 2, 2 0 2 ] } }";
    struct Case {
        std::string scene;
        Vec3<float> centre;
        bool hit;
    };
    const std::string shape = "Shape { geometry " + patch + " }";
    const Case cases[] = {
        {shape, {0, 0.2f, 0}, true},
        {shape, {0, -0.2f, 0}, true},
        {shape, {0, 0.4f, 0}, false},
        {"NurbsSet { children [ " + patch + " ] }", {0, 0.2f, 0}, true},
    };
    for (const Case& c : cases) {
        CollidingAvatar walker(c.scene + "\n");
        Vec3<float> direction;
        float depth = 0.0f;
        EXPECT_EQ(walker.detector->DetectCapsule(walker.Avatar(), c.centre, {1, 0, 0}, 0.25f, 0.3f, direction, depth,
                                                 false),
                  c.hit)
            << c.scene << " at " << c.centre.x << " " << c.centre.y << " " << c.centre.z;
    }
}

TEST(AvatarCollisionTest, DetectorIsRegisteredAndFindsNothingInAnEmptyWorld) {
    RuntimeTestEnv env;
    core::RegisterCollisionDetector(env.browser.registry);
    core::SPtr<core::ModuleBase> module(env.browser.registry.CreateModule(core::kModuleCollisionDetector));
    auto* detector = dynamic_cast<core::SWCollisionDetector*>(module.Get());
    ASSERT_NE(detector, nullptr);
    Vec3<float> direction(7, 7, 7);
    float depth = 7;
    EXPECT_FALSE(detector->DetectCapsule(env.Avatar(), {0, 0, 0}, {0, 1, 0}, 0.25f, 1.1f, direction, depth, true));
    ExpectNear(direction, {7, 7, 7});
    EXPECT_FALSE(detector->DetectSphere(env.Avatar(), 1.0f, direction, direction, depth, false));
}

} // namespace
