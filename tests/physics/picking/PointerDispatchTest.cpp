/*
 * Feeds viewport positions to the ray intersector and checks what the sensors of small X3D scenes
 * report. A position becomes a pick ray, and the group whose shape it meets has its sensors
 * hovered, pressed, dragged or released; the tests then read the sensors' fields and the
 * registry's status text and sensor type. The intersector remembers the press between calls, so a
 * second pressed call is a drag and the order of calls within a test matters. File drops take
 * their own entry point and are answered by drop sensors alone.
 */
#include "physics/picking/support/PickWorld.h"

#include "core/abstract/SensorBase.h"
#include "core/abstract/TouchSensorBase.h"
#include "nodes/interaction/DropSensor.h"
#include "nodes/interaction/PlaneSensor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using core::Vec3;

// Pointer positions in the 1:1 viewport: the centre looks at the box at the origin, (0.9, 0) looks beside
// it, (-0.55, 0) at the box of the second group, at x = -2.5.
constexpr float kAspect = 1.0f;

struct PointerDispatch : ::testing::Test {
    // The cast to a reference throws std::bad_cast if the named node is no touch sensor, so a
    // wrong scene fails here and not in a later check.
    core::TouchSensorBase& Touch(const char* name) { return dynamic_cast<core::TouchSensorBase&>(*world.env.Node(name)); }
    // Hover and Up both pass false for the button and differ only in the last argument. Down
    // serves for press and drag alike: the first call presses, further ones drag until Up.
    bool Hover(float x, float y) { return world.intersector->ProcessPointer(x, y, kAspect, false, true); }
    bool Down(float x, float y) { return world.intersector->ProcessPointer(x, y, kAspect, true, false); }
    bool Up(float x, float y) { return world.intersector->ProcessPointer(x, y, kAspect, false, false); }

    // GoogleTest builds a new fixture for each test, so no press or hover state carries over from
    // one test to the next.
    picktest::PickWorld world{"Group { children [ DEF T TouchSensor { description \"press me\" } "
                              "Shape { geometry Box {} } ] }\n"
                              "Transform { translation -2.5 0 0 children [ DEF U TouchSensor {} "
                              "Shape { geometry Box {} } ] }\n"};
};

TEST_F(PointerDispatch, TouchSensorFiresOverItsShapeAndNotBesideIt) {
    core::TouchSensorBase& touch = Touch("T");
    EXPECT_FALSE(Hover(0.9f, 0));
    EXPECT_FALSE(touch.GetIsOverField().GetValue());

    Hover(0, 0);
    EXPECT_TRUE(touch.GetIsOverField().GetValue());
    // The central ray runs down -z from the eye at z = 10 and meets the front face of the default
    // 2-unit box at z = 1.
    runtimetest::ExpectNear(touch.GetHitPointChangedField().GetValue(), {0, 0, 1});
    runtimetest::ExpectNear(touch.GetHitNormalChangedField().GetValue(), {0, 0, 1});
    EXPECT_EQ(world.env.browser.registry.GetStatusText(), "press me");
    EXPECT_EQ(world.env.browser.registry.sensorUnderPointer, core::NodeTypeTouchSensor);

    EXPECT_TRUE(Down(0, 0));
    EXPECT_TRUE(touch.GetIsActiveField().GetValue());
    const double before = touch.GetTouchTimeField().GetValue();
    // Moving the clock by 5 between press and release shows that the touch time is the event time
    // of the release, not of the press.
    world.env.browser.registry.SetEventTime(before + 5.0);
    // The release returns false although it completes a touch, so the result can't be used to
    // detect one.
    EXPECT_FALSE(Up(0, 0));
    EXPECT_FALSE(touch.GetIsActiveField().GetValue());
    EXPECT_EQ(touch.GetTouchTimeField().GetValue(), before + 5.0);

    // Leaving every group: pointer-out, empty status text, no sensor type.
    Hover(0.9f, 0);
    EXPECT_FALSE(touch.GetIsOverField().GetValue());
    EXPECT_EQ(world.env.browser.registry.GetStatusText(), "");
    EXPECT_EQ(world.env.browser.registry.sensorUnderPointer, -1);

    // A press beside the shape belongs to navigation.
    EXPECT_FALSE(Down(0.9f, 0));
    EXPECT_FALSE(touch.GetIsActiveField().GetValue());
}

TEST_F(PointerDispatch, DraggingOffTheGroupSendsOutAndBackOnMovesAgain) {
    core::TouchSensorBase& touch = Touch("T");
    core::TouchSensorBase& other = Touch("U");
    ASSERT_TRUE(Down(0, 0));
    // Onto the other group's shape: still the pressed group's drag, which has left its shape.
    EXPECT_FALSE(Down(-0.67f, 0));
    EXPECT_FALSE(touch.GetIsOverField().GetValue());
    EXPECT_FALSE(other.GetIsActiveField().GetValue());
    // At the front face, 9 units from the eye, 0.05 lands at x = 9 * tan(pi/8) * 0.05, about 0.19.
    // That is back on T's box, and the x > 0 check below tells this hit from the one of the press
    // at x = 0.
    EXPECT_TRUE(Down(0.05f, 0));
    EXPECT_TRUE(touch.GetIsOverField().GetValue());
    EXPECT_GT(touch.GetHitPointChangedField().GetValue().x, 0.0f);
    // Released away from the shape: no touch.
    const double before = touch.GetTouchTimeField().GetValue();
    // Drags off the box again before the button goes up, since a touch needs the release to happen
    // over the shape.
    Down(0.9f, 0);
    // With the clock moved on, a touch sent by mistake would show as before + 5 in the last check.
    world.env.browser.registry.SetEventTime(before + 5.0);
    Up(0.9f, 0);
    EXPECT_FALSE(touch.GetIsActiveField().GetValue());
    EXPECT_EQ(touch.GetTouchTimeField().GetValue(), before);
}

TEST_F(PointerDispatch, MovingStraightFromOneGroupToAnotherSendsOutFirst) {
    Hover(0, 0);
    ASSERT_TRUE(Touch("T").GetIsOverField().GetValue());
    // -0.67 meets the plane z = 1 at about x = -2.5, the middle of U's box, with no empty space
    // hovered in between.
    Hover(-0.67f, 0);
    EXPECT_FALSE(Touch("T").GetIsOverField().GetValue());
    EXPECT_TRUE(Touch("U").GetIsOverField().GetValue());
    EXPECT_EQ(world.env.browser.registry.GetStatusText(), "press me"); // U has no description
}

TEST_F(PointerDispatch, LosingFocusReleasesAndResetForgetsWithoutTelling) {
    ASSERT_TRUE(Down(0, 0));
    // Releasing tells the sensor, so isActive turns false without a pointer-up call.
    world.intersector->ReleasePointingSensors(nullptr);
    EXPECT_FALSE(Touch("T").GetIsActiveField().GetValue());
    ASSERT_TRUE(Down(0, 0));
    world.intersector->ResetPickState();
    // The reset drops only the intersector's own memory of the press. No event reaches T, whose
    // isActive therefore keeps the value from the press.
    EXPECT_TRUE(Touch("T").GetIsActiveField().GetValue());
    EXPECT_TRUE(Down(0, 0)); // a fresh press, not a drag
}

TEST(PointerDispatchWorlds, PlaneSensorDragsWithThePressCameraInItsOwnCoordinates) {
    picktest::PickWorld world("Transform { translation 0 0 -1 children [ DEF P PlaneSensor {} "
                              "Shape { geometry Box {} } ] }\n");
    auto& plane = dynamic_cast<core::PlaneSensor&>(*world.env.Node("P"));
    ASSERT_TRUE(world.intersector->ProcessPointer(0, 0, kAspect, true, false));
    EXPECT_TRUE(plane.GetIsActiveField().GetValue());
    // The box's front face is at world z = 0, but the track point is given in the sensor's
    // coordinates, where the translation of -1 is taken out and the face lies at z = 1.
    runtimetest::ExpectNear(plane.GetTrackPointChangedField().GetValue(), {0, 0, 1});
    // The drag ray meets the sensor's plane z = 1 (world z = 0), 10 units from the eye.
    world.env.Avatar().SetPosition({50, 50, 50}); // the camera pose of the press holds
    ASSERT_TRUE(world.intersector->ProcessPointer(0.1f, 0, kAspect, true, false));
    // 0.3926991 is pi/8, half the default field of view, so the right edge of the square view lies
    // 10 * 0.4142 from the centre at this distance and a tenth of it gives about 0.414. Using the
    // moved avatar for the drag ray would give another value.
    const float expected = 10.0f * std::tan(0.3926991f) * 0.1f;
    runtimetest::ExpectNear(plane.translation_changed.GetValue(), {expected, 0, 0});
    world.intersector->ProcessPointer(0.1f, 0, kAspect, false, false);
    EXPECT_FALSE(plane.GetIsActiveField().GetValue());
}

// The flat drag sensors follow press, drag and release in a 3D scene too, but never hover.
TEST(PointerDispatchWorlds, FlatDragSensorsArePressedDraggedAndReleased) {
    picktest::PickWorld world("Group { children [ DEF D DiscSensor {} DEF P PlaneSensor2D {} "
                              "Shape { geometry Box {} } ] }\n");
    // Both sensors sit in the same group, so each round presses, drags and releases them together
    // while checking one. The release at the end of a round makes the next round start with a
    // fresh press.
    for (const char* name : {"D", "P"}) {
        SCOPED_TRACE(name);
        auto& sensor = dynamic_cast<core::SensorBase&>(*world.env.Node(name));
        ASSERT_TRUE(world.intersector->ProcessPointer(0, 0, kAspect, true, false));
        EXPECT_TRUE(sensor.GetIsActiveField().GetValue());
        EXPECT_TRUE(world.intersector->ProcessPointer(0.05f, 0, kAspect, true, false));
        world.intersector->ProcessPointer(0.05f, 0, kAspect, false, true);
        EXPECT_FALSE(sensor.GetIsActiveField().GetValue());
    }
    // Both sensor types are in the group; the registry names the disc sensor, which comes first
    // among the children.
    EXPECT_EQ(world.env.browser.registry.sensorUnderPointer, core::NodeTypeDiscSensor);
}

TEST(PointerDispatchWorlds, WorldsWithoutPointingSensorsArePickedForNothing) {
    picktest::PickWorld world("Shape { geometry Box {} }\n");
    // The ray does hit the box, but with no sensor in the scene the press is not taken.
    EXPECT_FALSE(world.intersector->ProcessPointer(0, 0, kAspect, true, false));
    Vec3<float> point, normal;
    core::Vec2<float> texCoord;
    core::Matrix4<float> transform;
    // Look-at picks still see the geometry.
    EXPECT_NE(world.intersector->PickObject(0, 0, kAspect, point, normal, texCoord, transform), nullptr);
    runtimetest::ExpectNear(point, {0, 0, 1});
}

TEST(PointerDispatchWorlds, DropsReachDropSensorsOnly) {
    picktest::PickWorld world("Group { children [ DEF D DropSensor { enabled TRUE } Shape { geometry Box {} } ] }\n"
                              "Transform { translation -2.5 0 0 children [ TouchSensor {} "
                              "Shape { geometry Box {} } ] }\n");
    auto& drop = dynamic_cast<core::DropSensor&>(*world.env.Node("D"));
    // The space in the path shows whether the name reaches the url field unchanged, without
    // escaping.
    const std::vector<std::string> files{"/tmp/a file.wrl"};
    ASSERT_TRUE(world.intersector->ProcessDrop(0, 0, kAspect, files));
    // Asserted, not merely expected, because the next line reads element 0.
    ASSERT_EQ(drop.url.GetValue().size(), 1u);
    EXPECT_EQ(drop.url.GetValue()[0].url, files[0]);
    runtimetest::ExpectNear(drop.hitPoint.GetValue(), {0, 0, 1});
    runtimetest::ExpectNear(drop.hitNormal.GetValue(), {0, 0, 1});
    // A group without a DropSensor does not take the file, nor does empty space.
    EXPECT_FALSE(world.intersector->ProcessDrop(-0.67f, 0, kAspect, files));
    EXPECT_FALSE(world.intersector->ProcessDrop(0.9f, 0, kAspect, files));
}

} // namespace
