/*
 * Runs whole runtime frames over small X3D worlds and compares the sensor events each frame sends,
 * in order, with an expected list. SensorWorld activates the world, sets the clock and logs the
 * watched fields; FrameAt places the viewer, steps half a second and hands back that frame's
 * events. Because the clock and the sensors' active state carry over between frames, the expected
 * times and the silent frames depend on the calls before them. The last test needs no frames and
 * looks at the camera matrix of a bound GeoViewpoint.
 */
#include "runtime/support/RuntimeTestEnv.h"

#include "core/math/Matrix4.h"
#include "core/math/Quaternion.h"
#include "core/scene/RootNode.h"
#include "nodes/interaction/InteractionTestEnv.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneFrame.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using core::Vec3;
using Events = std::vector<std::string>;

// A running world whose frames go through the runtime's frame, with a log of the sensor outputs watched.
struct SensorWorld {
    // The scene is made current and activated before the clock is set. With the clock at 10 the
    // first frame runs at 10.5, the second at 11, and so on; the expected enter and exit times are
    // counted from there.
    explicit SensorWorld(const std::string& body)
        : env("#X3D V3.0 utf8\nPROFILE Immersive\n" + body, ".x3dv") {
        env.world->SetState(core::RootNode::StateCachesBuilt);
        env.Scenes().SetCurrentScene(env.world.Get());
        core::SceneActivation::ActivateScene(Registry(), *env.world);
        Registry().SetEventTime(10.0);
    }
    core::Registry& Registry() { return env.browser.registry; }
    // Only fields named here reach the log, as "node.field value". An output left unwatched can be
    // sent without a test noticing, which is why some expected lists show no times.
    void Watch(const char* node, std::initializer_list<const char*> fields) {
        for (const char* field : fields)
            log.Watch(*env.Node(node), field, std::string(node) + "." + field);
    }
    // One frame half a second on, the viewer at position looking along orientation.
    Events FrameAt(const Vec3<float>& position, const core::Quaternion<float>& orientation = {}) {
        env.Avatar().SetPosition(position);
        env.Avatar().SetOrientation(orientation);
        // Bounds are refreshed after the viewer and any edited nodes have moved, so the step works
        // on current boxes.
        env.world->UpdateBounds();
        core::SceneFrame::StepFixed(Registry(), env.Scenes(), 0.5);
        // Taking the events empties the log, so the next frame's list starts afresh.
        return log.Take();
    }

    runtimetest::RuntimeTestEnv env;
    // Declared after env, so it is destroyed first, while the nodes it watches still exist.
    core::interaction_test::ValueLog log;
};

TEST(ProximitySensorTest, EnteringMovingAndLeavingTheBox) {
    SensorWorld world("DEF P ProximitySensor { size 4 4 4 }\n"
                      "DEF OFF ProximitySensor { size 100 100 100 enabled FALSE }\n"
                      "DEF ZERO ProximitySensor {}\n");
    // P reaches 2 units from the origin. OFF would hold every position used here but is disabled,
    // and ZERO has no size, so neither may ever appear in the log.
    world.Watch("P", {"isActive", "enterTime", "exitTime", "position_changed", "orientation_changed"});
    world.Watch("OFF", {"isActive", "enterTime"});
    world.Watch("ZERO", {"isActive"});
    EXPECT_EQ(world.FrameAt({0, 0, 10}), Events{});
    // Entering sends the viewer's position and orientation along with the activation, even though
    // the orientation is the default one. This is the second frame, hence time 11.
    EXPECT_EQ(world.FrameAt({0, 1, 0}), (Events{"P.isActive TRUE", "P.enterTime 11", "P.position_changed 0 1 0",
                                                "P.orientation_changed 1 0 0 0"}));
    EXPECT_EQ(world.FrameAt({0, 1, 0}), Events{}); // standing still sends nothing
    EXPECT_EQ(world.FrameAt({1, 1, 0}), Events{"P.position_changed 1 1 0"});
    EXPECT_EQ(world.FrameAt({2, 1, 0}), (Events{"P.isActive FALSE", "P.exitTime 12.5"})); // on the face: outside
    EXPECT_EQ(world.FrameAt({2, 1, 0}), Events{});
}

} // namespace

namespace {

TEST(ProximitySensorTest, NestedTransformsAndTwoPlacesOfOneSensor) {
    // The turn maps the sensor's x axis onto the world's -z: a viewer at world (11, 0, -0.5) stands at
    // (0.5, 0, 1) in the sensor's coordinates, and looks along the sensor's -x.
    SensorWorld world("Transform { translation 10 0 0 children Transform { rotation 0 1 0 1.5708 children\n"
                      "  DEF Q ProximitySensor { center 0 0 1 size 2 2 2 } } }\n"
                      "Transform { translation 0 0 -20 children USE Q }\n");
    world.Watch("Q", {"isActive", "position_changed", "orientation_changed", "exitTime"});
    // The sensor's box spans -1 to 1 in x and 0 to 2 in z, so the local point (0.5, 0, 1) is
    // inside it.
    EXPECT_EQ(world.FrameAt({11, 0, -0.5f}), (Events{"Q.isActive TRUE", "Q.position_changed 0.5 0 1",
                                                     "Q.orientation_changed 0 1 0 -1.5708"}));
    // Local z is -19 + 20 = 1. The viewer jumps from one place of the sensor to the other between
    // frames, and the sensor stays active throughout: no isActive or exitTime is sent, just the
    // new values.
    EXPECT_EQ(world.FrameAt({0, 0.5f, -19}), (Events{"Q.position_changed 0 0.5 1", // the second place
                                                     "Q.orientation_changed 1 0 0 0"}));
    EXPECT_EQ(world.FrameAt({5, 0, 0}), (Events{"Q.isActive FALSE", "Q.exitTime 11.5"}));
}

TEST(ProximitySensorTest, DisablingAnActiveSensorEndsItAtTheNextFrame) {
    SensorWorld world("DEF P ProximitySensor { size 4 4 4 }\n");
    world.Watch("P", {"isActive", "exitTime"});
    EXPECT_EQ(world.FrameAt({0, 0, 0}), Events{"P.isActive TRUE"});
    // The viewer stays inside the box from here on, so the end and the new start come from the
    // enabled field alone.
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("P"), "enabled", false);
    EXPECT_EQ(world.FrameAt({0, 0, 0}), (Events{"P.isActive FALSE", "P.exitTime 11"}));
    EXPECT_EQ(world.FrameAt({0, 0, 0}), Events{});
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("P"), "enabled", true);
    EXPECT_EQ(world.FrameAt({0, 0, 0}), Events{"P.isActive TRUE"});
}

TEST(ProximitySensorTest, TheNavigationAvatarsCameraOffsetPlacesTheViewerAndItsBodyIsWalked) {
    // The camera sits at cameraOffset from the body; a sensor carried in the body sees the viewer there.
    SensorWorld world("NavigationInfo { avatar Avatar { cameraOffset 1 0 0 children [\n"
                      "  DEF NEAR ProximitySensor { size 4 4 4 } DEF TIGHT ProximitySensor { size 1 1 1 } ] } }\n"
                      "DEF P ProximitySensor { size 4 4 4 }\n");
    world.Watch("P", {"isActive", "position_changed"});
    world.Watch("NEAR", {"isActive", "position_changed"});
    world.Watch("TIGHT", {"isActive"});
    // The camera is at (1, 1, 0) in the world but at (1, 0, 0) within the body, so P and NEAR
    // report different positions. TIGHT reaches only 0.5 and misses it. The body's sensors report
    // ahead of the world's.
    EXPECT_EQ(world.FrameAt({0, 1, 0}), (Events{"NEAR.isActive TRUE", "NEAR.position_changed 1 0 0",
                                                "P.isActive TRUE", "P.position_changed 1 1 0"}));
    // The camera moves to x = 2.5, beyond P's face at 2. NEAR travels with the body, so its value
    // does not change and it sends nothing.
    EXPECT_EQ(world.FrameAt({1.5f, 1, 0}), (Events{"P.isActive FALSE"}));
}

TEST(VisibilitySensorTest, ActiveWhileTheBoxIsInTheViewVolume) {
    SensorWorld world("DEF V VisibilitySensor { center 0 0 -5 size 1 1 1 }\n"
                      "DEF DOT VisibilitySensor { center 0 0 -5 }\n");
    // DOT has no size, yet it is still seen as a point, unlike a ProximitySensor without a size,
    // which never becomes active.
    world.Watch("V", {"isActive", "enterTime", "exitTime"});
    world.Watch("DOT", {"isActive"});
    EXPECT_EQ(world.FrameAt({0, 0, 0}), (Events{"V.isActive TRUE", "V.enterTime 10.5", "DOT.isActive TRUE"}));
    // Half a turn about y, so the viewer looks along +z and the boxes at z = -5 are behind it.
    const core::Quaternion<float> behind(core::Rotation4<float>(0, 1, 0, 3.14159f));
    EXPECT_EQ(world.FrameAt({0, 0, 0}, behind),
              (Events{"DOT.isActive FALSE", "V.isActive FALSE", "V.exitTime 11"}));
    // Still turned round, the viewer now stands beyond the boxes and has them 5 units ahead.
    EXPECT_EQ(world.FrameAt({0, 0, -10}, behind), (Events{"V.isActive TRUE", "V.enterTime 11.5", "DOT.isActive TRUE"}));
}

TEST(TransformSensorTest, TargetBoxOverlappingTheSensorBox) {
    SensorWorld world("DEF T Transform { translation 5 0 0 children Shape { geometry Box {} } }\n"
                      "Transform { rotation 0 0 1 1.5708 children DEF S TransformSensor { size 2 2 2 targetObject USE T } }\n"
                      "DEF NOSIZE TransformSensor { targetObject USE T }\n"
                      "DEF NOTARGET TransformSensor { size 100 100 100 }\n");
    // The viewer stays at (0, 0, 10) throughout; what counts is the target's box against the
    // sensor's. NOSIZE and NOTARGET each lack one half of that pair and stay silent.
    world.Watch("S", {"isActive", "position_changed", "orientation_changed", "exitTime"});
    world.Watch("NOSIZE", {"isActive"});
    world.Watch("NOTARGET", {"isActive"});
    auto& target = *world.env.Node("T");
    EXPECT_EQ(world.FrameAt({0, 0, 10}), Events{});
    core::interaction_test::InteractionTestEnv::Put(target, "translation", Vec3<float>(2, 0, 0)); // faces touch
    // Each box reaches 1 unit, so at a distance of 2 they touch, and touching counts as inside
    // here, whereas a viewer on a ProximitySensor's face is outside. Values are in the sensor's
    // coordinates: its quarter turn about z makes world +x its own -y, and the unturned target
    // appears turned the opposite way.
    EXPECT_EQ(world.FrameAt({0, 0, 10}),
              (Events{"S.isActive TRUE", "S.position_changed 0 -2 0", "S.orientation_changed 0 0 -1 1.5708"}));
    core::interaction_test::InteractionTestEnv::Put(target, "translation", Vec3<float>(1, 0, 0));
    EXPECT_EQ(world.FrameAt({0, 0, 10}), Events{"S.position_changed 0 -1 0"});
    core::interaction_test::InteractionTestEnv::Put(target, "translation", Vec3<float>(3, 0, 0));
    EXPECT_EQ(world.FrameAt({0, 0, 10}), (Events{"S.isActive FALSE", "S.exitTime 12"}));
}

TEST(TransformSensorTest, LeavingEndsItInWalkOrderAndNoLongerEvaluatingEndsItAfterTheWalk) {
    // The transform sensor ends itself where the walk finds its target outside, ahead of the proximity
    // sensor below it, which only the closing pass ends; disabled, it is ended after the walk.
    SensorWorld world("DEF T Transform { children Shape { geometry Box {} } }\n"
                      "DEF S TransformSensor { size 2 2 2 targetObject USE T }\n"
                      "DEF P ProximitySensor { size 4 4 4 }\n");
    world.Watch("S", {"isActive", "exitTime"});
    world.Watch("P", {"isActive", "exitTime"});
    EXPECT_EQ(world.FrameAt({0, 0, 0}), (Events{"S.isActive TRUE", "P.isActive TRUE"}));
    EXPECT_EQ(world.FrameAt({0, 0, 0}), Events{}); // staying inside sends nothing
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("T"), "translation", Vec3<float>(5, 0, 0));
    // The target and the viewer both leave in this frame, so the order of the events shows which
    // sensor ended during the walk and which after it.
    EXPECT_EQ(world.FrameAt({0, 0, 10}),
              (Events{"S.isActive FALSE", "S.exitTime 11.5", "P.isActive FALSE", "P.exitTime 11.5"}));
    // The target returns but the viewer stays at z = 10, so P remains inactive and S can be
    // followed alone.
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("T"), "translation", Vec3<float>(0, 0, 0));
    EXPECT_EQ(world.FrameAt({0, 0, 10}), Events{"S.isActive TRUE"});
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("S"), "enabled", false);
    EXPECT_EQ(world.FrameAt({0, 0, 10}), (Events{"S.isActive FALSE", "S.exitTime 12.5"}));
    core::interaction_test::InteractionTestEnv::Put(*world.env.Node("S"), "enabled", true);
    EXPECT_EQ(world.FrameAt({0, 0, 10}), Events{"S.isActive TRUE"}); // its mark went with the end
}

} // namespace

namespace {

TEST(GeoProximitySensorTest, BoxSitsAtTheLocalOriginWhateverTheGeoCenter) {
    // The box reaches 5 units from the local origin: z = 6 is outside, (4, -4, 4) is inside, and y
    // = 5 is on the face and so outside again. A geoCenter far away changes none of this.
    SensorWorld world("DEF G GeoProximitySensor { size 10 10 10 geoCenter 45 90 1000 }\n");
    world.Watch("G", {"isActive", "enterTime", "exitTime", "position_changed", "geoCoord_changed"});
    EXPECT_EQ(world.FrameAt({0, 0, 6}), Events{});
    EXPECT_EQ(world.FrameAt({4, -4, 4}), (Events{"G.isActive TRUE", "G.enterTime 11", "G.position_changed 4 -4 4"}));
    EXPECT_EQ(world.FrameAt({0, 5, 0}), (Events{"G.isActive FALSE", "G.exitTime 11.5"}));
}

TEST(GeoViewpointBindingTest, BoundGeoViewpointPlacesTheCameraAtItsGeocentricPosition) {
    runtimetest::RuntimeTestEnv env("#X3D V3.0 utf8\nPROFILE Immersive\n"
                                    "DEF GV GeoViewpoint { position 0 90 1000 fieldOfView 1.2 }\n",
                                    ".x3dv");
    core::ViewpointBase* viewpoint = env.Viewpoint("GV");
    ASSERT_NE(viewpoint, nullptr);
    // The viewpoint is already bound once the world is loaded; the camera matrix below depends on
    // that.
    EXPECT_EQ(env.world->GetRootScene().GetBoundViewpoint(), viewpoint);
    // The camera frame the avatar moves in: the viewpoint's converted position and local horizon.
    core::Matrix4<float> matrix;
    env.Avatar().GetViewpointWorldMatrix(matrix);
    Vec3<float> position;
    // Carrying the local origin through the matrix yields the camera's place in the world.
    matrix.TransformPoint(position);
    EXPECT_NEAR(position.x, 0.0f, 1.0f);
    // Latitude 0 and longitude 90 lie on the geocentric y axis, at the equatorial radius 6378137
    // plus the height 1000. Floats of this size are 0.5 apart, so a tolerance much below 1 would
    // have little meaning.
    EXPECT_NEAR(position.y, 6379137.0f, 1.0f);
    EXPECT_NEAR(position.z, 0.0f, 1.0f);
    Vec3<float> ahead(0, 0, -1);
    // The viewpoint looks along its local -z. On the equator north is parallel to the earth's
    // axis, the geocentric +z, so the turned vector must have z = 1.
    env.Avatar().GetViewpointWorldRotation().RotateVector(ahead);
    EXPECT_NEAR(ahead.z, 1.0f, 1e-4f) << "looking north";
}

} // namespace
