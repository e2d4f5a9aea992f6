/*
 * Feeds button, move and wheel events to a MouseInteractor and checks what its next Update makes
 * of them. Events are only gathered when they arrive; Update then gives them to a sensor under the
 * pointer or turns them into a position requested from the avatar. The tests that pick need an
 * activated scene, a ray intersector on the avatar and a navigation mode before the first event.
 * The last two tests look only at the binding table and at the drag angle, so they do without a
 * scene.
 */
#include "runtime/support/RuntimeTestEnv.h"
#include "support/EventLog.h"

#include "core/abstract/TouchSensorBase.h"
#include "nodes/interaction/MouseSensor.h"
#include "physics/picking/RayIntersector.h"
#include "runtime/MouseInteractor.h"
#include "runtime/SceneActivation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using core::MouseInteractor;
using core::Vec3;

// A 400 x 400 viewport looking at a box with a TouchSensor from 10 units away; picking through the real
// intersector. The pointer at (200, 200) is over the box, (380, 200) beside it.
struct MouseWorld : ::testing::Test {
    // The scene is activated first, then the avatar gets its intersector and is put at zero, so
    // that a requested position reads directly as the step made. The frame time of 0.1 seconds
    // enters the walking distances expected below.
    MouseWorld() {
        core::SceneActivation::ActivateScene(env.browser.registry, *env.world);
        env.Avatar().SetRayIntersector(new core::picking::RayIntersector(&env.browser.registry));
        env.Avatar().SetPosition({0, 0, 0});
        env.browser.registry.SetFrameTime(0.1f);
    }
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on in the
    // previous mode.
    void SetMode(const char* name) {
        ASSERT_TRUE(env.Avatar().SetNavigationMode(env.browser.registry.GetNavigationTypeId(name))) << name;
    }
    core::TouchSensorBase& Touch() { return dynamic_cast<core::TouchSensorBase&>(*env.Node("T")); }
    Vec3<float> Requested() { return env.Avatar().GetRequestedPosition(); }

    // The TouchSensor is a sibling of the Shape in the same Group, which is what makes it answer
    // for the box. env is declared before mouse because mouse is built from its registry and must
    // be destroyed first.
    runtimetest::RuntimeTestEnv env{"#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n"
                                    "Group { children [ DEF T TouchSensor {} Shape { geometry Box {} } ] }\n"};
    MouseInteractor mouse{&env.browser.registry};
};

TEST_F(MouseWorld, AClickBetweenTwoFramesStillReachesTheSensor) {
    SetMode("WALK");
    mouse.OnButtonDown(MouseInteractor::ButtonLeft, 200, 200);
    // Press and release both arrive before any Update. They must not cancel out: the first Update
    // reports the press, the second the release.
    mouse.OnButtonUp(MouseInteractor::ButtonLeft, 200, 200);
    env.browser.registry.SetEventTime(3.0);
    mouse.Update();
    EXPECT_TRUE(Touch().GetIsActiveField().GetValue());
    EXPECT_FALSE(mouse.IsNavigating());
    // The sensor took the press, so the pointer state stays fresh and the next frame releases it.
    mouse.Update();
    EXPECT_FALSE(Touch().GetIsActiveField().GetValue());
    // The release happens over the box, so it counts as a touch and is stamped with the event
    // time, which stays 3.0 through both frames.
    EXPECT_EQ(Touch().GetTouchTimeField().GetValue(), 3.0);
    runtimetest::ExpectNear(Requested(), {0, 0, 0});
}

TEST_F(MouseWorld, DragBeyondTheZoneWalksAndInsideItDoesNothing) {
    SetMode("WALK");
    // The press lands beside the box, so no sensor takes it and navigation gets the drag.
    mouse.OnButtonDown(MouseInteractor::ButtonLeft, 380, 200);
    mouse.Update();
    EXPECT_TRUE(mouse.IsNavigating()); // the left cell of WALK holds bindings
    EXPECT_FALSE(Touch().GetIsActiveField().GetValue());
    // The zone is a tenth of 400, so 40 pixels; this drag of 30 stays inside it.
    mouse.OnMove(380, 230); // within a tenth of the height
    mouse.Update();
    runtimetest::ExpectNear(Requested(), {0, 0, 0});
    mouse.OnMove(380, 300); // 60 pixels beyond the zone, downwards: back along z
    mouse.Update();
    // The pointer is 100 pixels below the press, less the zone of 40 leaves 60. That gives 4 * 60
    // * 0.1 / 400 = 0.06 along z.
    runtimetest::ExpectNear(Requested(), {0, 0, 4.0f * 60.0f * 0.1f / 400.0f});
}

TEST_F(MouseWorld, ModifierRowsAndTheirFallBack) {
    SetMode("WALK");
    struct Case {
        uint8_t modifiers;
        bool moves;
    };
    // Alt has a row of its own holding only the wheel; Ctrl+Alt has none and walks as without modifiers.
    for (const Case c : {Case{0, true}, Case{4, false}, Case{6, true}, Case{1, true}}) {
        env.Avatar().SetPosition({0, 0, 0});
        env.browser.registry.modifierKeys = c.modifiers;
        mouse.OnButtonDown(MouseInteractor::ButtonLeft, 380, 100);
        mouse.OnMove(380, 300);
        mouse.Update();
        EXPECT_EQ(Requested().z != 0.0f, c.moves) << int(c.modifiers);
        // Releasing and updating once more ends the drag, so the next round starts with no button
        // held.
        mouse.OnButtonUp(MouseInteractor::ButtonLeft, 380, 300);
        mouse.Update();
    }
}

TEST_F(MouseWorld, WheelInExamineStepsAlongThePointerRay) {
    SetMode("EXAMINE");
    // At the centre of the viewport the ray runs along z, so the step has no x or y part.
    mouse.OnMove(200, 200);
    mouse.OnWheel(120);
    mouse.Update();
    // A positive wheel turn moves away from the box, along +z.
    runtimetest::ExpectNear(Requested(), {0, 0, 1.2f});
    env.browser.registry.modifierKeys = 1; // Shift: ten times as far
    env.Avatar().SetPosition({0, 0, 0});
    mouse.OnWheel(-120);
    mouse.Update();
    // Opposite sign and ten times 1.2. The position was put back to zero first, so this step is
    // measured alone.
    runtimetest::ExpectNear(Requested(), {0, 0, -12.0f});
}

// A frame without a navigation pass keeps the pointer state fresh, so the next frame picks again; a pass
// that finds the avatar first puts its reported speed back to 0, also in a mode without mouse bindings.
TEST_F(MouseWorld, OnlyANavigationPassUsesUpThePointerChange) {
    core::Registry& registry = env.browser.registry;
    core::SceneBase* world = registry.GetNavigationScene();
    ASSERT_NE(world, nullptr);
    struct Case {
        const char* what;
        const char* mode;
        std::vector<std::string> devices;
        bool navigationScene;
        bool changedAfter;
        float speedAfter;
    } const cases[] = {
        {"no navigation scene", "WALK", {}, false, true, 3.0f},
        {"mouse navigation disabled", "WALK", {"DISABLE:MOUSE"}, true, true, 3.0f},
        {"a mode without mouse bindings", "NONE", {}, true, false, 0.0f},
        {"walking", "WALK", {}, true, false, 0.0f},
    };
    for (const Case& c : cases) {
        SetMode(c.mode);
        env.Avatar().SetNavigationDevices(c.devices);
        registry.SetNavigationScene(c.navigationScene ? world : nullptr);
        // The speed of 3 is a marker: it survives when no navigation pass runs and becomes 0 when
        // one does. Together with HasChanged it tells the two outcomes apart.
        env.Avatar().currentSpeed = 3.0f;
        mouse.OnButtonDown(MouseInteractor::ButtonLeft, 380, 200); // beside the box: no sensor takes it
        mouse.Update();
        EXPECT_EQ(mouse.HasChanged(), c.changedAfter) << c.what;
        EXPECT_EQ(env.Avatar().currentSpeed, c.speedAfter) << c.what;
        mouse.OnButtonUp(MouseInteractor::ButtonLeft, 380, 200);
        // Scene and devices are restored before the release is processed, so every case ends with
        // a normal frame and leaves no held button or switched-off mouse to the next.
        registry.SetNavigationScene(world);
        env.Avatar().SetNavigationDevices({});
        mouse.Update();
    }
}

// A drag sensor hears the pointer when it moves and not in between: a still hold sends nothing and is not
// handed to navigation, each move sends one drag, and pointingSensorActive is TRUE only in frames that moved.
TEST(MouseInteractorTest, DragSensorsDragOncePerPointerMove) {
    struct Case {
        const char* sensor;
        const char* output;
    } const cases[] = {
        {"PlaneSensor", "translation_changed"},
        {"CylinderSensor", "rotation_changed"},
        {"SphereSensor", "rotation_changed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensor);
        // The MouseSensor M stands outside the group and serves only to report
        // pointingSensorActive; the drag sensor S shares the group with the box, so a press on the
        // box goes to it.
        runtimetest::RuntimeTestEnv env{std::string("#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nDEF M MouseSensor {}\n"
                                                    "Group { children [ DEF S ") +
                                        c.sensor + " {} Shape { geometry Box {} } ] }\n"};
        core::SceneActivation::ActivateScene(env.browser.registry, *env.world);
        env.Avatar().SetRayIntersector(new core::picking::RayIntersector(&env.browser.registry));
        env.browser.registry.SetFrameTime(0.1f);
        ASSERT_TRUE(env.Avatar().SetNavigationMode(env.browser.registry.GetNavigationTypeId("WALK")));
        MouseInteractor mouse(&env.browser.registry);
        auto& mouseSensor = dynamic_cast<core::MouseSensor&>(*env.Node("M"));
        testsupport::EventLog log;
        log.Watch(*env.Node("S"), "trackPoint_changed", "S");
        log.Watch(*env.Node("S"), c.output, "S");
        log.Watch(*env.Node("S"), "isActive", "S");
        const std::string track = "S.trackPoint_changed", output = std::string("S.") + c.output,
                          active = "S.isActive";
        // Plays frames without any pointer event. The log must stay empty and navigation must stay
        // out of it, although the button is still held on the sensor.
        auto still = [&](int frames) {
            for (int i = 0; i < frames; ++i) {
                mouse.Update();
                EXPECT_FALSE(mouseSensor.pointingSensorActive.GetValue()) << "still frame " << i;
            }
            EXPECT_EQ(log.Take(), std::vector<std::string>{});
            EXPECT_FALSE(mouse.IsNavigating());
        };

        mouse.OnButtonDown(MouseInteractor::ButtonLeft, 200, 200);
        mouse.Update();
        EXPECT_TRUE(mouseSensor.pointingSensorActive.GetValue());
        // Take also empties the log, so every later check sees only what was sent since the one
        // before.
        const std::vector<std::string> pressed = log.Take();
        ASSERT_FALSE(pressed.empty());
        // isActive TRUE has to come before any tracking output of the same press.
        EXPECT_EQ(pressed.front(), active);
        still(4);
        for (int move : {1, 2}) {
            SCOPED_TRACE(move);
            // The two moves go to (212, 194) and (224, 188), both absolute positions and both
            // still over the box.
            mouse.OnMove(200 + 12 * move, 200 - 6 * move);
            mouse.Update();
            EXPECT_TRUE(mouseSensor.pointingSensorActive.GetValue());
            const std::vector<std::string> sent = log.Take();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), track), 1);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), output), 1);
            still(3);
        }
        runtimetest::ExpectNear(env.Avatar().GetRequestedPosition(), {0, 0, 0});
        // The release is at the place of the last move, so it brings no movement of its own:
        // isActive is sent once more and the drag output not at all.
        mouse.OnButtonUp(MouseInteractor::ButtonLeft, 224, 188);
        mouse.Update();
        const std::vector<std::string> released = log.Take();
        EXPECT_EQ(std::count(released.begin(), released.end(), active), 1);
        EXPECT_EQ(std::count(released.begin(), released.end(), output), 0);
    }
}

TEST(MouseInteractorTest, StrictStyleUsesTheLeftButtonOnly) {
    runtimetest::RuntimeTestEnv env;
    // The setting is in place before the interactor is built and its binding table is asked for.
    env.browser.registry.SetSetting("config/interface/navProfile", 1);
    MouseInteractor mouse(&env.browser.registry);
    const MouseInteractor::ModeRecord* walk = mouse.GetMode(env.browser.registry.GetNavigationTypeId("WALK"));
    ASSERT_NE(walk, nullptr);
    // The sizes are asserted, not just expected, because the lines below index into the rows and
    // bindings and would read out of range otherwise.
    ASSERT_EQ(walk->rows.size(), 2u);
    EXPECT_EQ(walk->touchButton, MouseInteractor::ButtonLeft);
    EXPECT_EQ(walk->centreButton, 0);
    const auto& shifted = walk->rows[1].front()[MouseInteractor::ButtonLeft];
    ASSERT_EQ(shifted.size(), 2u);
    EXPECT_EQ(shifted[0].multiplier, -40.0f);
    EXPECT_EQ(shifted[1].multiplier, -6.28f);
    // The middle button has an empty binding list in the plain row, so dragging with it does
    // nothing there.
    EXPECT_TRUE(walk->rows[0].front()[MouseInteractor::ButtonMiddle].empty());
}

TEST(MouseInteractorTest, DragAngleRunsCounterClockwiseFromTheRight) {
    runtimetest::RuntimeTestEnv env;
    MouseInteractor mouse(&env.browser.registry);
    mouse.OnButtonDown(MouseInteractor::ButtonLeft, 100, 100);
    struct Case {
        int x, y;
        double angle;
    };
    // Angles are in degrees and measured from the press at (100, 100), not from the previous move.
    // Window y grows downwards, so the pointer at (100, 50) is above the press and gives 90, and
    // (100, 150) gives 270.
    for (const Case c : {Case{150, 100, 0}, Case{100, 50, 90}, Case{50, 100, 180}, Case{100, 150, 270}}) {
        mouse.OnMove(c.x, c.y);
        EXPECT_NEAR(mouse.GetDragAngle(), c.angle, 1e-4) << c.x << " " << c.y;
    }
}

} // namespace
