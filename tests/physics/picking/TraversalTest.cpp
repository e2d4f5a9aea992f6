#include "physics/picking/support/PickWorld.h"

#include "nodes/structure/Form.h"
#include "render/caches/FormRenderCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

using core::Vec3;

struct WalkCase {
    const char* scene;
    Vec3<float> origin;
    Vec3<float> direction;
    // DEF name of the Shape's geometry expected to be hit, or "" for no hit.
    const char* geometry;
    Vec3<float> worldPoint;
};

TEST(TraversalTest, TransformsChoicesClipPlanesAndTheNearestHit) {
    const WalkCase cases[] = {
        // Translated, turned and scaled: the hit is reported in world coordinates by the cast.
        {"Transform { translation 3 0 0 rotation 0 1 0 0.7853982 scale 2 1 1 "
         "children Shape { geometry DEF B Box { size 1 1 1 } } }",
         {3, 0, 10}, {0, 0, -1}, "B", {3, 0, 0.7071068f}},
        {"Transform { center 1 0 0 rotation 0 0 1 3.1415927 children Shape { geometry DEF B Box { size 1 1 1 } } }",
         {2, 0, 10}, {0, 0, -1}, "B", {2, 0, 0.5f}},
        {"Transform { translation 3 0 0 children Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "",
         {}},
        {"Switch { whichChoice -1 choice Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "", {}},
        {"Switch { whichChoice 1 choice [ Shape { geometry DEF A Box {} } "
         "Transform { translation 0 0 -3 children Shape { geometry DEF B Box {} } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, -2}},
        {"Switch { whichChoice 5 choice Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "", {}},
        {"LOD { range [ 1000 ] level [ Shape { geometry DEF A Box {} } Shape { geometry DEF B Sphere {} } ] }",
         {0.9f, 0.9f, 10}, {0, 0, -1}, "A", {0.9f, 0.9f, 1}},
        // The nearer of two, whatever their order in the file.
        {"Transform { translation 0 0 -4 children Shape { geometry DEF A Box {} } } "
         "Shape { geometry DEF B Box {} }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        // At equal distance the later one wins.
        {"Shape { geometry DEF A Box {} } Shape { geometry DEF B Box {} }", {0, 0, 10}, {0, 0, -1}, "B",
         {0, 0, 1}},
        // A plane keeping z <= 0 cuts off the front face; the back face of an open box remains.
        {"Group { children [ ClipPlane { plane 0 0 -1 0 } Shape { geometry DEF B Box { solid FALSE } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, -1}},
        // A disabled plane still limits picking.
        {"Group { children [ ClipPlane { enabled FALSE plane 0 0 -1 0 } "
         "Shape { geometry DEF B Box { solid FALSE } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, -1}},
        // The plane limits only its own group's content.
        {"Group { children ClipPlane { plane 0 0 -1 0 } } Shape { geometry DEF B Box {} }", {0, 0, 10},
         {0, 0, -1}, "B", {0, 0, 1}},
        // Kept half-space z >= 20 lies behind the origin, so the whole ray ahead is cut away.
        {"Group { children [ ClipPlane { plane 0 0 1 -20 } Shape { geometry DEF B Box {} } ] }", {0, 0, 10},
         {0, 0, -1}, "", {}},
        // Drawing order decides a tie in an OrderedGroup: B is drawn last.
        {"OrderedGroup { order [ 2 1 ] children [ Shape { geometry DEF B Box {} } Shape { geometry DEF A Box {} } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        // An OrderedGroup with an order applies no clip planes: the front face stays.
        {"OrderedGroup { order [ 1 2 ] children [ ClipPlane { plane 0 0 -1 0 } "
         "Shape { geometry DEF B Box { solid FALSE } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        {"OrderedGroup { children [ ClipPlane { plane 0 0 -1 0 } Shape { geometry DEF B Box { solid FALSE } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, -1}},
        {"CADLayer { visible [ FALSE TRUE ] children [ Shape { geometry DEF A Box {} } "
         "Transform { translation 0 0 -5 children Shape { geometry DEF B Box {} } } ] }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, -4}},
        // 2D content in a 3D scene lies in its own plane z = 0.
        {"Transform2D { translation 3 0 children Shape { geometry DEF B Rectangle2D { size 1 1 } } }", {3, 0, 10},
         {0, 0, -1}, "B", {3, 0, 0}},
        {"Transform2D { translation 3 0 children Shape { geometry DEF B Rectangle2D { size 1 1 } } }", {0, 0, 10},
         {0, 0, -1}, "", {}},
        {"RenderShape { shape Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        {"Shadow { receivers Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        // A billboard the renderer never turned is walked as it stands.
        {"Billboard { children Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        // Collision nodes: pointer picks see the children, never the proxy.
        {"Collision { proxy Shape { geometry DEF P Box { size 9 9 9 } } children Shape { geometry DEF B Box {} } }",
         {0, 0, 10}, {0, 0, -1}, "B", {0, 0, 1}},
        {"Collision { isPickable FALSE children Shape { geometry DEF B Box {} } }", {0, 0, 10}, {0, 0, -1}, "",
         {}},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.scene);
        picktest::PickWorld world(c.scene);
        Vec3<float> point;
        world.Visitor().pointingPick = true;
        core::NodeBase* hit = world.intersector->CastRay(c.origin, c.direction, point);
        if (std::string(c.geometry).empty()) {
            // CastRay is not a pointing pick: check the pointing walk separately.
            EXPECT_FALSE(world.Cast(c.origin, c.direction));
            continue;
        }
        ASSERT_TRUE(world.Cast(c.origin, c.direction));
        EXPECT_EQ(world.Visitor().hitGeometry, world.env.Node(c.geometry));
        ASSERT_EQ(hit, world.env.Node(c.geometry));
        runtimetest::ExpectNear(point, c.worldPoint);
    }
}

TEST(TraversalTest, AFormsChildrenAreHitWhereItsLayoutPlacesThem) {
    // "AL" moves B's left edge onto the form's (x = -5), so B spans -5 to -3; A stays on the origin.
    picktest::PickWorld world("DEF F Form { size 10 10 groups [ 1 -1 2 -1 ] groupsIndex [ 0 2 -1 ] "
                              "constraints [ \"AL\" ] children [ Shape { geometry DEF A Box { } } "
                              "Shape { geometry DEF B Box { } } ] }\n");
    auto& form = static_cast<core::Form&>(*world.env.Node("F"));
    const Vec3<float> down(0, 0, -1);
    // Not laid out by a drawing or cache walk yet: nothing to hit.
    EXPECT_FALSE(world.Cast({0.5f, 0, 10}, down));
    form.SetRenderCache(std::make_unique<core::FormRenderCache>());
    form.UpdateBounds();
    ASSERT_NE(form.PrepareLayout(), nullptr);
    ASSERT_TRUE(world.Cast({-4.5f, 0, 10}, down));
    EXPECT_EQ(world.Visitor().hitGeometry, world.env.Node("B"));
    ASSERT_TRUE(world.Cast({0.5f, 0, 10}, down));
    EXPECT_EQ(world.Visitor().hitGeometry, world.env.Node("A"));
    EXPECT_FALSE(world.Cast({-2.5f, 0, 10}, down));
}

// The camera sits where the navigation info's Avatar node puts it: offset and turned from the avatar.
TEST(TraversalTest, ThePickCameraSitsOnTheNavigationInfosAvatar) {
    struct Case {
        const char* avatar;
        const char* expected;
    };
    const Case cases[] = {
        {"", "A"},
        {"avatar Avatar { cameraOffset 3 0 0 }", "R"},
        // Turned a quarter to the left, the camera looks down -x from the avatar's place.
        {"avatar Avatar { cameraOrientation 0 1 0 1.5707963 }", "L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.avatar);
        picktest::PickWorld world(std::string("NavigationInfo { ") + c.avatar + " }\n" +
                                  "Shape { geometry DEF A Box {} }\n"
                                  "Transform { translation 3 0 0 children Shape { geometry DEF R Box {} } }\n"
                                  "Transform { translation -6 0 10 children Shape { geometry DEF L Box {} } }\n");
        Vec3<float> point, normal;
        core::Vec2<float> texCoord;
        core::Matrix4<float> transform;
        EXPECT_EQ(world.intersector->PickObject(0, 0, 1.0f, point, normal, texCoord, transform),
                  world.env.Node(c.expected));
    }
}

TEST(TraversalTest, CollisionCastsHitTheProxyAndDisabledCollisionBlocksThem) {
    picktest::PickWorld world("Collision { proxy Shape { geometry DEF P Box { size 4 4 4 } } "
                              "children Shape { geometry DEF B Box {} } }\n"
                              "Transform { translation 0 0 -10 children Collision { enabled FALSE "
                              "children Shape { geometry DEF C Box {} } } }\n");
    world.intersector->SetCollisionQuery(1);
    ASSERT_TRUE(world.Cast({0, 0, 10}, {0, 0, -1}, false));
    EXPECT_EQ(world.Visitor().hitGeometry, world.env.Node("P"));
    EXPECT_FALSE(world.Cast({0, 0, -5}, {0, 0, -1}, false));
    world.intersector->SetCollisionQuery(0);
    ASSERT_TRUE(world.Cast({0, 0, -5}, {0, 0, -1}, false));
    EXPECT_EQ(world.Visitor().hitGeometry, world.env.Node("C"));
}

// Only the innermost group with sensors counts, and the hit point reaches it in its own coordinates.
TEST(TraversalTest, InnermostSensorGroupAndItsCoordinates) {
    picktest::PickWorld world("DEF OUTER Group { children [ TouchSensor {} "
                              "DEF INNER Transform { translation 0 0 -2 scale 2 2 2 children [ PlaneSensor {} "
                              "Shape { geometry Box {} } ] } ] }\n");
    ASSERT_TRUE(world.Cast({0.5f, 0, 10}, {0, 0, -1}));
    core::picking::RayIntersectionVisitor& v = world.Visitor();
    EXPECT_EQ(v.hitSensorGroup, world.env.Node("INNER"));
    // The sensor group's matrix is taken on leaving it, and maps the camera-space ray into it.
    v.HitPointToSensorSpace();
    runtimetest::ExpectNear(v.hitPoint, {0.25f, 0, 1});
}

TEST(TraversalTest, SegmentsCountOnlySurfacesStrictlyBeforeTheirEnd) {
    picktest::PickWorld world("DEF T Transform { translation 1 0 0 children Shape { geometry Box {} } }\n");
    core::NodeBase* node = world.env.Node("T");
    Vec3<float> point, normal;
    ASSERT_TRUE(world.intersector->IntersectSegment({-5, 0, 0}, {5, 0, 0}, node, point, normal));
    runtimetest::ExpectNear(point, {0, 0, 0});
    runtimetest::ExpectNear(normal, {-1, 0, 0});
    EXPECT_FALSE(world.intersector->IntersectSegment({-5, 0, 0}, {0, 0, 0}, node, point, normal));
    EXPECT_FALSE(world.intersector->IntersectSegment({-5, 0, 0}, {-5, 0, 0}, node, point, normal));
    EXPECT_FALSE(world.intersector->IntersectSegment({-5, 0, 0}, {5, 0, 0}, nullptr, point, normal));
}

// A segment test takes every surface from both sides, so a segment leaving a solid geometry from inside
// meets its wall; a pick ray from inside still passes the walls of a solid geometry.
TEST(TraversalTest, SegmentsLeavingSolidGeometryMeetItsWalls) {
    const struct {
        const char* geometry;
        Vec3<float> from;
        Vec3<float> to;
        Vec3<float> point;
    } rows[] = {
        {"Box { }", {0, 0, 0}, {3, 0, 0}, {1, 0, 0}},
        {"Box { }", {0.5f, 0, 0}, {0.5f, 0, -3}, {0.5f, 0, -1}},
        {"Sphere { }", {0, 0, 0}, {0, 3, 0}, {0, 1, 0}},
        {"Cylinder { }", {0, 0, 0}, {0, 0, 3}, {0, 0, 1}},
        {"Cone { }", {0, -0.5f, 0}, {3, -0.5f, 0}, {0.75f, -0.5f, 0}},
        {"IndexedFaceSet { coord Coordinate { point [ -1 -1 1, 1 -1 1, 1 1 1, -1 1 1, -1 -1 -1, 1 -1 -1, "
         "1 1 -1, -1 1 -1 ] } coordIndex [ 0 1 2 3 -1 5 4 7 6 -1 1 5 6 2 -1 4 0 3 7 -1 3 2 6 7 -1 "
         "4 5 1 0 ] }",
         {0, 0, 0},
         {0, 0, 3},
         {0, 0, 1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.geometry);
        picktest::PickWorld world(std::string("DEF T Transform { children Shape { geometry ") + row.geometry +
                                  " } }\n");
        core::NodeBase* node = world.env.Node("T");
        Vec3<float> point, normal;
        ASSERT_TRUE(world.intersector->IntersectSegment(row.from, row.to, node, point, normal));
        runtimetest::ExpectNear(point, row.point);
        // Only up to the wall: a segment ending short of it meets nothing.
        EXPECT_FALSE(world.intersector->IntersectSegment(row.from, (row.from + row.point) * 0.5f, node, point,
                                                         normal));
        EXPECT_FALSE(world.Cast(row.from, row.to - row.from, false));
    }
}

TEST(TraversalTest, AvatarRayFindsTheGroundBelowTheEye) {
    picktest::PickWorld world("Transform { translation 0 -2 0 children Shape { geometry Box { size 40 1 40 } } }\n");
    Vec3<float> down;
    ASSERT_TRUE(world.intersector->CastAvatarRay(world.env.Avatar(), {0, -1, 0}, true, down));
    runtimetest::ExpectNear(down, {0, -1.5f, 0});
    Vec3<float> ahead;
    EXPECT_FALSE(world.intersector->CastAvatarRay(world.env.Avatar(), {0, 0, -1}, false, ahead));
}

TEST(TraversalTest, OrthographicPickSpansTheWidenedViewRectangle) {
    picktest::PickWorld world("OrthoViewpoint { position 0 0 10 }\n");
    core::picking::RayIntersectionVisitor& v = world.Visitor();
    core::NodeBase* ortho = nullptr;
    for (core::NodeBase* node : world.env.world->GetRootScene().GetViewpoints())
        if (node->GetNodeType() == core::NodeTypeOrthoViewpoint)
            ortho = node;
    ASSERT_NE(ortho, nullptr);
    world.env.world->RequestBind(ortho, false);
    v.SetUpRay(&world.env.world->GetRootScene(), 1, 1, 2.0f);
    runtimetest::ExpectNear(v.rayOrigin, {2, 1, 0});
    runtimetest::ExpectNear(v.rayDirection, {0, 0, -1});
    v.SetUpRay(&world.env.world->GetRootScene(), -1, 0, 2.0f);
    runtimetest::ExpectNear(v.rayOrigin, {-2, 0, 0});
}

TEST(TraversalTest, PickRayFollowsTheBoundViewpointsFieldOfView) {
    for (const char* viewpoint : {"Viewpoint { fieldOfView 1.2 }", "GeoViewpoint { fieldOfView 1.2 }"}) {
        runtimetest::RuntimeTestEnv env(std::string("#X3D V3.0 utf8\nPROFILE Full\n") + viewpoint + "\n", ".x3dv");
        core::picking::RayIntersectionVisitor v(&env.browser.registry);
        // At the right edge of a square view the ray leans out by half the field of view.
        v.SetUpRay(&env.world->GetRootScene(), 1, 0, 1.0f);
        EXPECT_NEAR(v.rayDirection.x / -v.rayDirection.z, std::tan(0.6f), 1e-5f) << viewpoint;
    }
}

} // namespace
