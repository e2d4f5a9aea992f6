#include "runtime/support/RuntimeTestEnv.h"

#include "core/module/RayIntersectorBase.h"
#include "runtime/MouseInteractor.h"
#include "runtime/SceneActivation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>

namespace {

using core::Quaternion;
using core::Vec3;
using runtimetest::ExpectNear;
using runtimetest::RuntimeTestEnv;

const std::string kGeoHeader = "#X3D V3.0 utf8\nPROFILE Immersive\n";

core::NavigationRotation GeoTurn(size_t index, float value) {
    core::NavigationRotation rotation{};
    rotation[index] = value;
    return rotation;
}

// Records the terrain ray (the one cast along world axes), hits nothing, and hands out one picked node
// seen 10 units ahead of the camera.
class GeoFakeIntersector : public core::RayIntersectorBase {
public:
    Vec3<float> lastDown;
    core::NodeBase* picked = nullptr;

    bool CastAvatarRay(const core::AvatarBase&, const Vec3<float>& direction, bool worldAxes, Vec3<float>&) override {
        if (worldAxes)
            lastDown = direction;
        return false;
    }
    core::NodeBase* PickObject(float, float, float, Vec3<float>&, Vec3<float>&, core::Vec2<float>&,
                               core::Matrix4<float>& transform) override {
        transform.MakeIdentity();
        transform.AppendTranslation(0, 0, 10);
        return picked;
    }
    bool ProcessPointer(float, float, float, bool, bool) override { return false; }
    bool Pick(float, float, float, core::PickHit&) override { return false; }
    bool IntersectSegment(const Vec3<float>&, const Vec3<float>&, core::NodeBase*, Vec3<float>&,
                          Vec3<float>&) override {
        return false;
    }
    bool ProcessDrop(float, float, float, const std::vector<std::string>&) override { return false; }
    void Visit(core::NodeBase*) override {}
    core::NodeBase* CastRay(const Vec3<float>&, const Vec3<float>&, Vec3<float>&) override { return nullptr; }
    void Update() override {}
    void SetCollisionQuery(int) override {}
    void ResetPickState() override {}
    void ReleasePointingSensors(core::NodeBase*) override {}
};

// A GeoViewpoint on the equator at longitude 0, 1000 m up, its GeoOrigin on the ground below: the local
// vertical there is the world's +X and north is +Z. A 2 x 4 x 6 box stands 100 m below the viewer.
struct GeoWorld : ::testing::Test {
    GeoWorld() {
        core::SceneActivation::ActivateScene(env.browser.registry, *env.world);
        env.Step(1.0f, 2); // the first bind's flight
        env.Avatar().SetRayIntersector(intersector.Get());
        env.browser.registry.SetFrameTime(0.1f);
    }
    void SetMode(const char* name) {
        ASSERT_TRUE(env.Avatar().SetNavigationMode(env.browser.registry.GetNavigationTypeId(name))) << name;
    }

    RuntimeTestEnv env{kGeoHeader + "NavigationInfo { type [\"EXAMINE\" \"ANY\"] avatar Avatar { headPan TRUE } }\n"
                           "GeoViewpoint { geoOrigin GeoOrigin { geoCoords 0 0 0 rotateYUp FALSE }\n"
                           "  position 0 0 1000 fieldOfView 0.5 }\n"
                           "Transform { translation 900 0 0 children DEF S Shape { geometry Box { size 2 4 6 } } }\n",
                       ".x3dv"};
    core::SPtr<GeoFakeIntersector> intersector{new GeoFakeIntersector};
};

TEST_F(GeoWorld, LocalVerticalRulesGravityYawAndStraightening) {
    SetMode("WALK");
    env.Scenes().MoveAvatar(&env.Avatar(), {0, 0, -0.001f}, core::NavigationRotation{});
    env.Step(0.1f);
    ExpectNear(intersector->lastDown, {-1, 0, 0});

    // Yaw turns about the local vertical: from north to west, never up into the sky. Like an orbit, a
    // collision may undo it.
    ExpectNear(env.WorldDirection(), {0, 0, 1});
    env.Scenes().MoveAvatar(&env.Avatar(), {}, GeoTurn(3, static_cast<float>(std::numbers::pi / 2)));
    ExpectNear(env.WorldDirection(), {0, -1, 0});
    EXPECT_TRUE(env.Avatar().IsOrbitMove());
    // The navigation info's head routing does not apply: the body turns.
    env.Scenes().MoveAvatar(&env.Avatar(), {}, GeoTurn(0, static_cast<float>(std::numbers::pi)));
    ExpectNear(env.WorldDirection(), {0, 1, 0});
    EXPECT_EQ(env.Avatar().GetHeadOrientation(), (Quaternion<float>()));

    Quaternion<float> roll;
    roll.FromAxisAngle(0, 0, 1, 0.3f);
    env.Avatar().SetOrientation(env.Avatar().GetOrientation() * roll);
    env.Scenes().StraightenView(&env.Avatar());
    env.Step(1.0f);
    Vec3<float> up(0, 1, 0);
    env.Avatar().GetCameraOrientation().RotateVector(up);
    ExpectNear(up, {1, 0, 0});
}

TEST_F(GeoWorld, FitAndSeekFrameWithTheGeoViewpointsFieldOfView) {
    const float tangent = std::tan(0.25f);
    SetMode("EXAMINE");
    // Fit: the box's largest extent, 6, framed from 0.75 x 6 / tan(fov / 2) + 3 away.
    env.Avatar().ViewAll(false);
    EXPECT_NEAR((env.WorldPosition() - Vec3<float>(900, 0, 0)).Length(), 4.5f / tangent + 3.0f, 1e-2f);

    // Seek: the picked box, 10 units straight ahead, approached to 0.75 r / tan(fov / 2) + r / 2 of its
    // diagonal r.
    env.Avatar().SetPosition({});
    env.Avatar().SetOrientation(Quaternion<float>());
    intersector->picked = env.Node("S");
    env.Avatar().LookAt(env.Avatar(), 0, 0, false);
    env.Step(1.1f);
    const float r = Vec3<float>(2, 4, 6).Length();
    ExpectNear(env.Avatar().GetPosition(), {0, 0, 0.75f * r / tangent + 0.5f * r - 10.0f}, 1e-3f);
}

TEST_F(GeoWorld, PointerRayUsesTheGeoViewpointsFieldOfView) {
    SetMode("EXAMINE");
    env.Avatar().SetPosition({});
    core::MouseInteractor mouse(&env.browser.registry);
    mouse.OnMove(300, 200); // halfway to the right edge
    mouse.OnWheel(120);
    mouse.Update();
    // The step is scaled by the height; its direction leans right by half the view's half-width.
    const Vec3<float> step = env.Avatar().GetRequestedPosition();
    ASSERT_GT(std::fabs(step.z), 0.0f);
    EXPECT_NEAR(step.x / step.z, -0.5f * std::tan(0.25f), 1e-5f);
    EXPECT_NEAR(step.y, 0.0f, 1e-3f);
}

// At the pole the height above the earth is the height above the polar radius, so steps read cleanly.
TEST(GeoNavigationTest, StepsGrowWithTheHeightAboveTheEarth) {
    struct Case {
        float height;
        float speedFactor;
        float step; // height / 10 x speedFactor
    };
    const Case cases[] = {{1000, 1, 100}, {4000, 0.5f, 200}, {10, 3, 3}, {0, 1, 0}};
    for (const Case& c : cases) {
        RuntimeTestEnv env(kGeoHeader + "NavigationInfo { type \"FLY\" }\nGeoViewpoint { position 90 0 " +
                               std::to_string(c.height) + " speedFactor " + std::to_string(c.speedFactor) + " }\n",
                           ".x3dv");
        env.Step(1.0f, 2);
        env.Scenes().MoveAvatar(&env.Avatar(), {0, 0, -1}, core::NavigationRotation{});
        env.Step(0.1f);
        ExpectNear(env.Avatar().GetPosition(), {0, 0, -c.step}, 0.06f);
    }
    // The scale follows the avatar: 100 m up, the next metre upwards is 110 m.
    RuntimeTestEnv env(kGeoHeader + "NavigationInfo { type \"FLY\" }\nGeoViewpoint { position 90 0 1000 }\n",
                       ".x3dv");
    env.Step(1.0f, 2);
    for (float expected : {100.0f, 210.0f}) {
        env.Scenes().MoveAvatar(&env.Avatar(), {0, 1, 0}, core::NavigationRotation{});
        env.Step(0.1f);
        EXPECT_NEAR(env.Avatar().GetPosition().y, expected, 0.06f);
    }
}

TEST(GeoNavigationTest, CameraStandsAtTheGeocentricPositionLessTheOriginsOnceBound) {
    struct Case {
        const char* viewpoint;
        Vec3<float> world;
    };
    const Case cases[] = {
        {"GeoViewpoint { geoSystem \"GC\" position 100 200 6378137\n"
         "  geoOrigin GeoOrigin { geoSystem \"GC\" geoCoords 0 0 6378000 } }",
         {100, 200, 137}},
        {"GeoViewpoint { position 0 90 1000 geoOrigin GeoOrigin { geoCoords 0 0 0 } }", {-6378137, 6379137, 0}},
    };
    for (const Case& c : cases) {
        // As the player opens a world: read, then activated, the first viewpoint placed at once.
        RuntimeTestEnv env;
        const std::string path = env.home.Root() + "/geo.x3dv";
        std::ofstream(path, std::ios::binary) << kGeoHeader << c.viewpoint << "\n";
        core::SPtr<core::RootNode> root(new core::RootNode(&env.browser.registry, nullptr));
        ASSERT_TRUE(env.browser.registry.LoadSceneFromUrl(path, &root->GetChildren(), "", "", false));
        core::SceneActivation::ActivateScene(env.browser.registry, *root);
        Vec3<float> position;
        core::Rotation4<float> orientation;
        root->GetAvatar()->GetWorldPosition(position, orientation);
        ExpectNear(position, c.world, 1.0f);
        root->GetChildren().Clear();
    }
}

} // namespace
