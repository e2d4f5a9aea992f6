/*
 * Feeds hand-made triangles straight into the sphere and capsule colliders, with no scene or
 * avatar around them. A contact test sets the body's shape, calls Reset, collides a list of points
 * and indices, and then reads depth, contact point and direction from the same collider. Depth
 * measures how far the body reaches past the surface, and the direction points from the body
 * towards that surface. The bounds test at the end needs only the body's shape and a box.
 */
#include "physics/collision/CapsuleCollider.h"
#include "physics/collision/SphereCollider.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::CapsuleCollider;
using core::SphereCollider;
using core::Vec3;

// Compares each component on its own with an absolute tolerance, not the distance between the
// vectors.
void ExpectVec(const Vec3<float>& actual, const Vec3<float>& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// A large floor triangle in the plane y = height, facing +y.
std::vector<Vec3<float>> Floor(float height) {
    // The origin lies over the inside of this triangle (at z = 0 it spans x from -5 to 5), so the
    // closest point to a body centred there is (0, height, 0), away from every edge.
    return {{-10, height, 10}, {10, height, 10}, {0, height, -10}};
}

const std::vector<int32_t> kTriangle = {0, 1, 2};

TEST(SphereColliderTest, ContactOnlyInsideTheRadiusWithTheNegatedFaceNormal) {
    struct Case {
        float distance;
        bool hit;
    };
    // The sphere sits at the origin. A distance equal to the radius is no contact yet; at 0.999
    // the depth is 1 - 0.999 = 0.001.
    for (const Case c : {Case{1.0f, false}, Case{0.999f, true}, Case{1.5f, false}}) {
        SphereCollider sphere;
        sphere.SetRadius(1.0f);
        sphere.Reset();
        EXPECT_EQ(sphere.CollideTriangles(Floor(-c.distance), kTriangle, false, true), c.hit) << c.distance;
        if (!c.hit)
            continue;
        EXPECT_NEAR(sphere.GetDepth(), 0.001f, 1e-5f);
        ExpectVec(sphere.GetContactPoint(), {0, -c.distance, 0});
        // The floor's counter-clockwise normal (0, 400, 0), negated and left unnormalised.
        ExpectVec(sphere.GetContactDirection(), {0, -400, 0});
    }
}

TEST(SphereColliderTest, ClosestPointOutsideTheTriangleLiesOnAnEdgeOrVertexAndTiesKeepTheFirst) {
    SphereCollider sphere;
    sphere.SetRadius(2.0f);
    sphere.Reset();
    // Foot of the perpendicular lies beyond the edge x = 1.
    const std::vector<Vec3<float>> points = {{1, -1, -1}, {1, -1, 1}, {3, -1, 0}, {-3, -1, 0}, {-1, -1, 1},
                                             {-1, -1, -1}};
    // The -1 ends the first polygon, and the last one needs no end mark. The foot (0, -1, 0) falls
    // in the gap between the triangles, so the nearest points are (1, -1, 0) and (-1, -1, 0), both
    // about 1.414 away and within the radius of 2.
    EXPECT_TRUE(sphere.CollidePolygons(points, {0, 2, 1, -1, 3, 5, 4}, false, true));
    // The mirrored triangle lies at the same distance: the first one stays.
    ExpectVec(sphere.GetContactPoint(), {1, -1, 0});
}

TEST(CollidersTest, DegenerateInputGivesNoContact) {
    // The three points lie on one line, so the triangle has no area and no normal. The line runs
    // through the centre of both bodies and the calls are two-sided, so neither distance nor
    // facing explains the missing contact.
    const std::vector<Vec3<float>> line = {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}};
    SphereCollider sphere;
    sphere.SetRadius(1.0f);
    sphere.Reset();
    EXPECT_FALSE(sphere.CollideTriangles(line, kTriangle, true, true));
    EXPECT_FALSE(sphere.CollidePolygons(line, {0, 1, 2}, true, true));
    CapsuleCollider capsule;
    capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
    capsule.Reset();
    EXPECT_FALSE(capsule.CollideTriangles(line, kTriangle, true, true));
    // Two indices read no point at all.
    EXPECT_FALSE(capsule.CollideTriangles({}, {0, 1}, true, true));
    EXPECT_FALSE(sphere.CollideTriangles({}, {0, 1}, true, true));
    // Without a contact the depth stays at -1, which keeps it apart from a mere touch, whose depth
    // is 0.
    EXPECT_FLOAT_EQ(capsule.GetDepth(), -1.0f);
}

TEST(CapsuleColliderTest, UprightCapsuleSunkIntoAFloorIsPushedUp) {
    struct Case {
        float sink;
        bool hit;
    };
    // Capsule from y = -1 to y = 1 (radius 0.5, length 2).
    for (const Case c : {Case{0.1f, true}, Case{0.0f, true}, Case{-0.01f, false}}) {
        CapsuleCollider capsule;
        capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
        capsule.Reset();
        EXPECT_EQ(capsule.CollideTriangles(Floor(-1.0f + c.sink), kTriangle, false, true), c.hit) << c.sink;
        if (!c.hit)
            continue;
        EXPECT_NEAR(capsule.GetDepth(), c.sink, 1e-5f);
        // The capsule reports a unit direction, whereas the sphere leaves its direction
        // unnormalised.
        ExpectVec(capsule.GetContactDirection(), {0, -1, 0});
    }
}

TEST(CapsuleColliderTest, BackFacesCollideOnlyWhenTwoSidedAndPushTowardsTheTriangle) {
    // A ceiling facing up, touched from below by the capsule's top end.
    for (bool twoSided : {false, true}) {
        CapsuleCollider capsule;
        capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
        capsule.Reset();
        // The top end reaches y = 1, so a ceiling at 0.8 gives depth 0.2. The capsule's centre is
        // behind the face, hence no contact when one-sided; when two-sided the direction is turned
        // to point up at the ceiling.
        EXPECT_EQ(capsule.CollideTriangles(Floor(0.8f), kTriangle, twoSided, true), twoSided);
        if (twoSided) {
            ExpectVec(capsule.GetContactDirection(), {0, 1, 0});
            EXPECT_NEAR(capsule.GetDepth(), 0.2f, 1e-5f);
        }
    }
    // Clockwise input with ccw false is the same front face.
    CapsuleCollider capsule;
    capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
    capsule.Reset();
    // Swapping two indices reverses the winding and ccw false reverses it back, so this floor
    // faces up and is hit although the call is one-sided.
    EXPECT_TRUE(capsule.CollideTriangles(Floor(-0.9f), {0, 2, 1}, false, false));
}

TEST(CapsuleColliderTest, WallBesideTheCapsulePushesSidewaysAndEdgeContactsStayOnTheTriangle) {
    CapsuleCollider capsule;
    capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
    capsule.Reset();
    // A wall at x = 0.4 facing -x.
    const std::vector<Vec3<float>> wall = {{0.4f, -5, -5}, {0.4f, -5, 5}, {0.4f, 5, 0}};
    ASSERT_TRUE(capsule.CollideTriangles(wall, kTriangle, false, true));
    ExpectVec(capsule.GetContactDirection(), {1, 0, 0});
    // The side reaches x = 0.5 and the wall stands at 0.4, which leaves 0.1.
    EXPECT_NEAR(capsule.GetDepth(), 0.1f, 1e-5f);

    // A narrow floor that ends at x = 0.2: the contact point keeps within the slack of that edge.
    CapsuleCollider edge;
    edge.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
    edge.Reset();
    const std::vector<Vec3<float>> strip = {{-10, -0.9f, 10}, {0.2f, -0.9f, 10}, {0.2f, -0.9f, -10}};
    ASSERT_TRUE(edge.CollideTriangles(strip, kTriangle, false, true));
    // The capsule's radius carries it past x = 0.2, but a contact point must lie on the triangle,
    // give or take the rounding allowance.
    EXPECT_LE(edge.GetContactPoint().x, 0.2f + 1e-5f);
}

TEST(CollidersTest, BoundsTestReachesBoxesWithinTheBodyOnly) {
    const core::Matrix4<float> identity;
    CapsuleCollider capsule;
    capsule.SetShape({0, 0, 0}, {0, 1, 0}, 0.5f, 2.0f);
    // The position 1.5 is outside both bodies, as the capsule reaches x = 0.5 and the sphere x =
    // 1, so these hits depend on the box's extent and not just its position.
    EXPECT_TRUE(capsule.IntersectsBounds({1.5f, 0, 0}, {1, 1, 1}, identity));
    EXPECT_FALSE(capsule.IntersectsBounds({3, 0, 0}, {1, 1, 1}, identity));
    SphereCollider sphere;
    sphere.SetRadius(1.0f);
    sphere.Reset();
    EXPECT_TRUE(sphere.IntersectsBounds({1.5f, 0, 0}, {1, 1, 1}, identity));
    EXPECT_FALSE(sphere.IntersectsBounds({2.5f, 0, 0}, {1, 1, 1}, identity));
}

} // namespace
