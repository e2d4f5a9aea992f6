/*
 * Moves an avatar through Update calls and checks where it ends up, how fast it falls and what it
 * reports about projection and viewpoints. Two fakes replace the ray intersector and the collision
 * detector, so ground height, wall and push are plain numbers a test can set. The walking tests
 * request a position and let one Update settle it against the movement ray, the ground and the
 * body capsule. The others load small worlds and check transitions, view volume planes and the
 * order of viewpoints. Positions are those of the eye, which stands 1.6 above the ground.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "core/module/CollisionDetectorBase.h"
#include "core/module/RayIntersectorBase.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>
#include <functional>
#include <string>

namespace {

using core::Vec3;
using runtimetest::ExpectNear;
using runtimetest::RuntimeTestEnv;

const char* kX3DHeader = "#X3D V3.0 utf8\nPROFILE Immersive\n";

// A world without a viewpoint, so the avatar's frame is the world: a ground whose height the test
// chooses by x, and a wall across +x.
class FakeIntersector : public core::RayIntersectorBase {
public:
    std::function<float(float x)> groundAt = [](float) { return 0.0f; };
    // Far enough away by default that the wall does not limit a step in these tests.
    float wallX = 1e9f;
    // Adds up the values passed to SetCollisionQuery, so switching on counts as one and switching
    // off with 0 adds nothing.
    int collisionQueries = 0;

    // Answers two kinds of ray: one along the world axes that points down finds the ground, one in
    // the avatar's axes that points to +x finds the wall. The hit is an offset from the eye, not a
    // point in the world. The cast holds because the avatar under test is a core::Avatar.
    bool CastAvatarRay(const core::AvatarBase& base, const Vec3<float>& direction, bool worldAxes,
                       Vec3<float>& hit) override {
        const Vec3<float> eye = static_cast<const core::Avatar&>(base).GetPosition();
        if (worldAxes && direction.y < 0.0f) {
            // With the eye at 1.6 and ground at 0.5 the offset is -1.1. Only the sign of the
            // direction's y matters here, not its length.
            hit = Vec3<float>(0, groundAt(eye.x) - eye.y, 0);
            return true;
        }
        // A wall at or behind the eye is not hit. Otherwise the direction is stretched until its x
        // spans the gap, so it need not have unit length: from x = 0 to a wall at 3, (0.5, 0, 0)
        // is scaled by 6.
        if (!worldAxes && direction.x > 0.0f && wallX > eye.x) {
            hit = direction * ((wallX - eye.x) / direction.x);
            return true;
        }
        return false;
    }
    void SetCollisionQuery(int on) override { collisionQueries += on; }

    // The remaining overrides fill out the interface and report that nothing was hit.
    bool ProcessPointer(float, float, float, bool, bool) override { return false; }
    bool Pick(float, float, float, core::PickHit&) override { return false; }
    bool IntersectSegment(const Vec3<float>&, const Vec3<float>&, core::NodeBase*, Vec3<float>&,
                          Vec3<float>&) override {
        return false;
    }
    bool ProcessDrop(float, float, float, const std::vector<std::string>&) override { return false; }
    core::NodeBase* PickObject(float, float, float, Vec3<float>&, Vec3<float>&, core::Vec2<float>&,
                               core::Matrix4<float>&) override {
        return nullptr;
    }
    void Visit(core::NodeBase*) override {}
    core::NodeBase* CastRay(const Vec3<float>&, const Vec3<float>&, Vec3<float>&) override { return nullptr; }
    void Update() override {}
    void ResetPickState() override {}
    void ReleasePointingSensors(core::NodeBase*) override {}
};

// Pushes the body back along -x by a fixed distance wherever its centre is at x 2 or beyond.
class FakeDetector : public core::CollisionDetectorBase {
public:
    int pushes = 0;
    // The answer to the repeated test after a push: true means the push did not free the body.
    bool stillStuck = false;
    // Radius and length are stored on a hit only, so after a push and its repeat they describe the
    // second, smaller body.
    float lastRadius = 0.0f;
    float lastLength = 0.0f;
    std::vector<Vec3<float>> centres;

    // A first test at x 2 or beyond reports a hit, while a repeat there reports stillStuck. The
    // push points to +x and the avatar moves against it by the distance, so 2.2 becomes 2.1.
    bool CollideAvatarCapsule(const core::AvatarBase&, const Vec3<float>& centre, const Vec3<float>&, float radius,
                              float length, Vec3<float>& push, float& distance, int firstTest) override {
        // Recorded before the early return, so misses are listed too.
        centres.push_back(centre);
        if (centre.x < 2.0f)
            return false;
        lastRadius = radius;
        lastLength = length;
        push = Vec3<float>(1, 0, 0);
        distance = 0.1f;
        ++pushes;
        return firstTest ? true : stillStuck;
    }
    int Collide(core::NodeBase*, float, Vec3<float>&, Vec3<float>&, float&, uint32_t) override { return 0; }
    int CollideCapsule(core::NodeBase*, const Vec3<float>&, const Vec3<float>&, int, int, std::vector<float>&,
                       float&, uint32_t) override {
        return 0;
    }
    void Reset() override {}
};

struct WalkingAvatar : ::testing::Test {
    // The intersector, gravity and walking mode have to be set before the first Update, which
    // needs them to find the ground. The position is then set again, so that each test starts at x
    // = 0 with the eye 1.6 above ground at height 0.
    WalkingAvatar() {
        Avatar().SetRayIntersector(intersector.Get());
        Avatar().SetGravity({0, -9.8f, 0});
        Avatar().SetNavigationMode(env.browser.registry.GetNavigationTypeId("WALK"));
        Avatar().Update(0.1f); // settles onto the ground below
        Avatar().SetPosition({0, 1.6f, 0});
    }
    core::Avatar& Avatar() { return env.Avatar(); }
    // Requests a place and runs a single Update, which may shorten, lift or refuse the move.
    // SetPosition, in contrast, is used to put the avatar somewhere directly.
    void WalkTo(const Vec3<float>& target, float dt = 0.1f) {
        Avatar().SetRequestedPosition(target);
        Avatar().Update(dt);
    }

    RuntimeTestEnv env{"#VRML V2.0 utf8\n"};
    core::SPtr<FakeIntersector> intersector{new FakeIntersector};
};

TEST_F(WalkingAvatar, TerrainFollowingClimbsStepsRefusesWallsAndSinks) {
    struct Case {
        float ground;
        Vec3<float> expected;
    };
    // The step height is 0.75, so 0.5 can be climbed and 0.8 cannot. An accepted move ends 1.6
    // above the new ground: 0.5 + 1.6 = 2.1 and -0.5 + 1.6 = 1.1.
    const Case cases[] = {
        {0.5f, {1, 2.1f, 0}},  // a step below the step height lifts the avatar onto it
        {0.8f, {0, 1.6f, 0}},  // higher than the step height: the move is refused
        {-0.5f, {1, 1.1f, 0}}, // slightly lower ground: the avatar sinks onto it
    };
    for (const Case& c : cases) {
        // Each case starts again from the same place, as the one before may have moved the avatar.
        Avatar().SetPosition({0, 1.6f, 0});
        intersector->groundAt = [&](float x) { return x > 0.5f ? c.ground : 0.0f; };
        WalkTo({1, 1.6f, 0});
        ExpectNear(Avatar().GetPosition(), c.expected);
        EXPECT_FALSE(Avatar().IsFalling());
    }
}

TEST_F(WalkingAvatar, WalkingOffALedgeFallsWithGrowingSpeedAndLandsOnTheGround) {
    // A drop of 3 is too deep to sink onto, unlike the 0.5 in the terrain test, so the avatar
    // starts to fall.
    intersector->groundAt = [](float x) { return x > 0.5f ? -3.0f : 0.0f; };
    WalkTo({1, 1.6f, 0});
    EXPECT_TRUE(Avatar().IsFalling());
    EXPECT_FLOAT_EQ(Avatar().GetPosition().y, 1.6f); // the first falling step moves nothing
    // Each step moves by the speed it began with and then adds 9.8 * 0.1 = 0.98. The first moves
    // by 0; the second moves by 0.98 * 0.1 = 0.098 and leaves the speed at 1.96.
    EXPECT_NEAR(Avatar().GetFallSpeed(), 0.98f, 1e-5f);
    Avatar().Update(0.1f);
    EXPECT_NEAR(Avatar().GetPosition().y, 1.6f - 0.098f, 1e-5f);
    EXPECT_NEAR(Avatar().GetFallSpeed(), 1.96f, 1e-5f);
    // The cap makes a fall that does not end fail the check below instead of looping for ever.
    // Falling 3 units takes about nine steps at this rate.
    for (int i = 0; i < 100 && Avatar().IsFalling(); ++i)
        Avatar().Update(0.1f);
    EXPECT_FALSE(Avatar().IsFalling());
    EXPECT_NEAR(Avatar().GetPosition().y, -3.0f + 1.6f, 1e-4f); // never below the ground
}

TEST_F(WalkingAvatar, ZeroGravityKeepsADirectionAndNothingTurnsNaN) {
    Avatar().SetGravity({0, 0, 0});
    // A zero vector has no direction to normalise, so down along y has to remain as the answer.
    ExpectNear(Avatar().GetGravityDirection(), {0, -1, 0});
    WalkTo({1, 1.6f, 0});
    EXPECT_TRUE(std::isfinite(Avatar().GetPosition().y));
}

TEST_F(WalkingAvatar, MovementRayStopsOneRadiusBeforeAWall) {
    intersector->wallX = 3.0f;
    WalkTo({5, 1.6f, 0});
    // The wall at 3 less the radius of 0.25 leaves 2.75, although 5 was asked for.
    ExpectNear(Avatar().GetPosition(), {2.75f, 1.6f, 0});
    // Within one radius of the start no ray is cast.
    Avatar().SetPosition({0, 1.6f, 0});
    // A move of 0.2 is shorter than the radius of 0.25.
    WalkTo({0.2f, 1.6f, 0});
    ExpectNear(Avatar().GetPosition(), {0.2f, 1.6f, 0});
}

TEST_F(WalkingAvatar, BodyCapsulePushesBackOrReturnsToTheOldPlace) {
    core::SPtr<FakeDetector> detector(new FakeDetector);
    Avatar().SetCollisionDetector(detector.Get());
    // The first test at 2.2 hits and the push gives 2.1. That is still beyond 2, so the repeat
    // reaches the detector's answer too; stillStuck is false and the pushed place is kept.
    WalkTo({2.2f, 1.6f, 0});
    ExpectNear(Avatar().GetPosition(), {2.1f, 1.6f, 0});
    // The repeat after the push tests a slightly smaller body.
    EXPECT_FLOAT_EQ(detector->lastRadius, 0.99f * 0.25f);
    // The full length is 0.25 + 1.6 - 0.75 = 1.1: from the step height up to one radius above the
    // eye. Leaving out the part below the step height keeps climbable steps clear of the body.
    EXPECT_FLOAT_EQ(detector->lastLength, 0.99f * (0.25f + 1.6f - 0.75f));
    // Both bodies hang from the same centre below the eye: r - L / 2 of the full-sized one.
    ASSERT_EQ(detector->centres.size(), 2u);
    // The centre lies at 1.6 + 0.25 - 0.55 = 1.3. If it were worked out from the shrunken length,
    // the second centre would sit slightly higher than the first.
    ExpectNear(detector->centres[0], {2.2f, 1.6f + 0.25f - 1.1f / 2.0f, 0});
    ExpectNear(detector->centres[1], {2.1f, 1.6f + 0.25f - 1.1f / 2.0f, 0});

    detector->stillStuck = true;
    detector->lastRadius = 0.0f;
    Avatar().SetPosition({1.9f, 1.6f, 0});
    // The push from 2.4 to 2.3 does not free the body, so the whole move is dropped and the avatar
    // is back at 1.9, not at the pushed place.
    WalkTo({2.4f, 1.6f, 0});
    ExpectNear(Avatar().GetPosition(), {1.9f, 1.6f, 0});
}

TEST(AvatarTest, CollisionAndGravityNeedTheirSwitchesAndModeFlags) {
    RuntimeTestEnv env{"#VRML V2.0 utf8\n"};
    core::SPtr<FakeIntersector> intersector(new FakeIntersector);
    // The movement ray would stop the avatar at 0.75 if it were used, so reaching x = 5 shows that
    // the collision switch is obeyed. Staying at y = 7 shows that flying ignores gravity.
    intersector->wallX = 1.0f;
    core::Avatar& avatar = env.Avatar();
    avatar.SetRayIntersector(intersector.Get());
    avatar.SetGravity({0, -9.8f, 0});
    avatar.SetNavigationMode(env.browser.registry.GetNavigationTypeId("FLY"));
    avatar.collisionOn = false;
    avatar.SetRequestedPosition({5, 7, 0});
    avatar.Update(0.1f);
    ExpectNear(avatar.GetPosition(), {5, 7, 0});
    EXPECT_EQ(intersector->collisionQueries, 0);
}

// --- Transitions and projection ----------------------------------------------------------------------

TEST(AvatarTest, EasedTransitionIsHalfwayAtHalfTime) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    core::Avatar& avatar = env.Avatar();
    avatar.MoveTo({0, 0, 0}, {}, {10, 0, 0}, {}, 1.0, core::AvatarBase::TransitionEased);
    // The easing curve is symmetric, so half the time is also half the way: 5 of 10.
    EXPECT_TRUE(avatar.Update(0.5f));
    ExpectNear(avatar.GetPosition(), {5, 0, 0});
    avatar.Update(0.5f); // exactly at the end: the target pose, still running
    EXPECT_TRUE(avatar.IsTransitionRunning());
    ExpectNear(avatar.GetPosition(), {10, 0, 0});
    avatar.Update(0.5f);
    EXPECT_FALSE(avatar.IsTransitionRunning());
    avatar.MoveTo({0, 0, 0}, {}, {3, 0, 0}, {}, 0.0, core::AvatarBase::TransitionEased);
    ExpectNear(avatar.GetPosition(), {3, 0, 0}); // no duration: at once
}

// Each step adds its share of the duration to the progress; the first step that takes it past 1 ends the
// transition, so one that lands on 1 exactly still runs.
TEST(AvatarTest, ATransitionEndsInTheFirstStepPastItsEnd) {
    // Steps of 0.3 over 1 second reach 0.9 after three and 1.2 after four, so the fourth ends it.
    // Steps of 0.25 land on 1 with the fourth, so a fifth is needed.
    struct Case {
        float step;
        double duration;
        int endingStep;
    } const cases[] = {{1.0f / 60.0f, 1.0, 61}, {0.5f, 3.0, 7}, {0.25f, 1.0, 5}, {0.3f, 1.0, 4}};
    for (const Case& c : cases) {
        RuntimeTestEnv env{std::string(kX3DHeader) + "NavigationInfo { }\n"};
        core::Avatar& avatar = env.Avatar();
        avatar.MoveTo({0, 0, 0}, {}, {10, 0, 0}, {}, c.duration, core::AvatarBase::TransitionLinear);
        int steps = 0;
        // The cap turns a transition that does not end into a wrong step count rather than an
        // endless loop.
        while (avatar.IsTransitionRunning() && steps < 1000) {
            avatar.Update(c.step);
            ++steps;
        }
        EXPECT_EQ(steps, c.endingStep) << c.step << " s steps over " << c.duration << " s";
        ExpectNear(avatar.GetPosition(), {10, 0, 0});
    }
}

TEST(AvatarTest, PerspectiveFieldOfViewAppliesToTheNarrowerSide) {
    RuntimeTestEnv env{std::string(kX3DHeader)};
    // Width is the narrower side here, so the viewpoint's default angle of about 0.785 spans the
    // width. The height gets tan(0.785 / 2) * 800 / 600, about 0.552, which is an angle of about
    // 1.01.
    env.world->GetRootScene().SetViewportSize(600, 800);
    env.Avatar().UpdateProjection(0.1f, 100.0f);
    EXPECT_NEAR(env.Avatar().GetCachedFieldOfView(), 1.0f, 0.01f);
    const float t = std::tan(env.Avatar().GetCachedFieldOfView() / 2);
    const auto& planes = env.Avatar().GetViewVolumePlanes();
    EXPECT_FLOAT_EQ(planes[2].z, t);
    // The side plane uses the vertical tangent scaled by the aspect ratio, 600 / 800 = 0.75.
    EXPECT_FLOAT_EQ(planes[0].z, 0.75f * t);
}

TEST(AvatarTest, OrthographicViewpointWidensTheShortRange) {
    // The given range is 4 wide and 2 high. The height is widened from -1..1 to -2..2 to match, so
    // all four plane offsets come out as -2.
    RuntimeTestEnv env(std::string(kX3DHeader) + "OrthoViewpoint { fieldOfView [-2 -1 2 1] }\n");
    env.Avatar().UpdateProjection(0.1f, 100.0f);
    const auto& planes = env.Avatar().GetViewVolumePlanes();
    EXPECT_FLOAT_EQ(planes[0].w, -2.0f); // left: minimum x
    EXPECT_FLOAT_EQ(planes[1].w, -2.0f); // right: -maximum x
    EXPECT_FLOAT_EQ(planes[2].w, -2.0f); // top: -maximum y
    EXPECT_FLOAT_EQ(planes[3].w, -2.0f); // bottom: minimum y
    // An orthographic view has no opening angle, and -1 is reported in its place.
    EXPECT_FLOAT_EQ(env.Avatar().GetCachedFieldOfView(), -1.0f);
}

// --- Viewpoint lists ---------------------------------------------------------------------------------

TEST(AvatarTest, ViewpointListsSkipUndescribedViewpointsAndWrap) {
    RuntimeTestEnv env(std::string(kX3DHeader) +
                       "DEF A Viewpoint { description \"a\" }\nDEF U Viewpoint {}\n"
                       "ViewpointGroup { children [ DEF C Viewpoint { description \"c\" } ] }\n"
                       "DEF D Viewpoint { description \"d\" }\n");
    env.Step(1.0f, 2);
    core::Avatar& avatar = env.Avatar();
    EXPECT_EQ(avatar.GetFirstViewpoint(true), env.Viewpoint("A"));
    EXPECT_EQ(avatar.GetLastViewpoint(), env.Viewpoint("D"));
    // The step from A passes over U, which has no description, and goes into the group to reach C.
    EXPECT_EQ(avatar.GetNextViewpoint(env.Viewpoint("A")), env.Viewpoint("C"));
    EXPECT_EQ(avatar.GetNextViewpoint(env.Viewpoint("D")), env.Viewpoint("A"));
    // With no current viewpoint the search starts at the front of the list.
    EXPECT_EQ(avatar.GetNextViewpoint(nullptr), env.Viewpoint("A"));
    EXPECT_EQ(avatar.GetPreviousViewpoint(env.Viewpoint("C")), env.Viewpoint("A"));
    EXPECT_EQ(avatar.GetPreviousViewpoint(env.Viewpoint("A")), env.Viewpoint("D"));
    // Moved away from a viewpoint that keeps no offsets: the first step back returns to it.
    avatar.SetPosition({1, 0, 0});
    // The same call gave A before the avatar was moved.
    EXPECT_EQ(avatar.GetPreviousViewpoint(env.Viewpoint("C")), env.Viewpoint("C"));
}

} // namespace
