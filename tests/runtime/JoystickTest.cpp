/*
 * Runs core::Joystick, and the JoystickSensor node that reports its state to a scene, against
 * virtual SDL devices. Open picks a device, Poll takes over its current state, and the getters and
 * pointOfView answer from the last Poll, so each test changes the device, polls and then compares.
 * Gamepads are rearranged into one fixed layout, while other joysticks keep their own axes and
 * buttons. The sensor adds timing on top: it spaces out its attempts to connect and afterwards
 * sends what changed. The last test needs a process of its own, because it replaces the controller
 * library.
 */
#include "runtime/Joystick.h"

#include "nodes/interaction/InteractionTestEnv.h"
#include "nodes/interaction/JoystickSensor.h"
#include "platform/GameController.h"
#include "runtime/support/RuntimeTestEnv.h"
#include "runtime/support/VirtualController.h"
#include "services/util/LibraryFunctions.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using core::Joystick;
using runtimetest::VirtualDevice;

constexpr float kPi = std::numbers::pi_v<float>;

// With no device attached, both the open choice (-1) and a given id fail, and polling the closed
// joystick must change nothing. The hat then reads -1, since 0 would mean up.
TEST(JoystickTest, NothingToOpenLeavesTheDeviceClosed) {
    Joystick joystick;
    EXPECT_FALSE(joystick.Open(-1));
    EXPECT_FALSE(joystick.Open(7));
    joystick.Poll();
    EXPECT_FALSE(joystick.IsOpened());
    EXPECT_FLOAT_EQ(joystick.pointOfView, -1.0f);
}

// A gamepad's axes come out as left x, left y, right y, right x, left trigger, right trigger.
// Right y stands before right x, which the last case shows: right x at -32768 and right y at 32767
// give 1 on axis 2 and -1 on axis 3.
TEST(JoystickTest, GamepadReadsAsTheClassicPad) {
    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    Joystick joystick;
    ASSERT_TRUE(joystick.Open(-1));
    EXPECT_TRUE(joystick.knownGamepad);
    EXPECT_FALSE(joystick.swappedRightStick);
    EXPECT_EQ(joystick.GetName(), "XInput Gamepad");
    EXPECT_EQ(joystick.GetAxisCount(), 6);
    // Ten of the 15 SDL buttons are reported. The four direction buttons are not among them; they
    // feed pointOfView, which is why a device without a hat still claims one.
    EXPECT_EQ(joystick.GetButtonCount(), 10);
    EXPECT_TRUE(joystick.hasPointOfView);
    EXPECT_EQ(joystick.vendorId, 0);
    EXPECT_EQ(joystick.GetDeviceId(), 0);

    struct Case {
        int16_t leftX, leftY, rightX, rightY, leftTrigger, rightTrigger;
        float axes[6];
    };
    // Sticks: dead zones 7849 and 8689 read 0, full travel reads 1; stick y counts upwards negated.
    const Case cases[] = {
        {0, 0, 0, 0, -32768, -32768, {0, 0, 0, 0, 0, 0}},
        {7849, -7849, 8689, -8689, -32768, -32768, {0, 0, 0, 0, 0, 0}},
        {32767, -32768, -32768, 32767, 32767, 32767, {1, -1, 1, -1, 1, 1}},
    };
    for (const Case& c : cases) {
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, c.leftX);
        pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, c.leftY);
        pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, c.rightX);
        pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, c.rightY);
        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.leftTrigger);
        pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.rightTrigger);
        // The getters would still answer with the previous case's values without a new Poll.
        joystick.Poll();
        for (uint8_t i = 0; i < 6; ++i)
            EXPECT_NEAR(joystick.GetAxis(i), c.axes[i], 1e-3f) << "axis " << int(i) << " left x " << c.leftX;
    }

    // X and Start: buttons 0 and 7 of the classic order; the direction pad up and right is the hat.
    pad.Button(SDL_CONTROLLER_BUTTON_X, true);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    joystick.Poll();
    for (uint8_t i = 0; i < 10; ++i)
        EXPECT_EQ(joystick.GetButton(i), i == 0 || i == 7) << int(i);
    EXPECT_FLOAT_EQ(joystick.pointOfView, kPi / 4);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true); // up and down together: no direction
    joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.pointOfView, -1.0f);
}

// Without the gamepad layout there is no rearranging: axis, button and hat numbers are the
// device's own, and the ends of the raw range give exactly -1 and 1.
TEST(JoystickTest, PlainJoystickReadsItsFullRangeButtonsAndHat) {
    VirtualDevice stick(SDL_JOYSTICK_TYPE_FLIGHT_STICK, 2, 3, 1);
    Joystick joystick;
    ASSERT_TRUE(joystick.Open(-1));
    EXPECT_FALSE(joystick.knownGamepad);
    EXPECT_EQ(joystick.GetAxisCount(), 2);
    EXPECT_EQ(joystick.GetButtonCount(), 3);
    EXPECT_TRUE(joystick.hasPointOfView);
    stick.Axis(0, -32768);
    stick.Axis(1, 32767);
    stick.Button(2, true);
    stick.Hat(SDL_HAT_LEFTDOWN);
    joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.GetAxis(0), -1.0f);
    EXPECT_FLOAT_EQ(joystick.GetAxis(1), 1.0f);
    EXPECT_FLOAT_EQ(joystick.GetAxis(2), 0.0f); // absent
    EXPECT_FALSE(joystick.GetButton(0));
    EXPECT_TRUE(joystick.GetButton(2));
    // Clockwise from up, down is pi and left is 3 pi / 2; the hat between them is 5 pi / 4.
    EXPECT_FLOAT_EQ(joystick.pointOfView, 5 * kPi / 4);
    stick.Hat(SDL_HAT_CENTERED);
    joystick.Poll();
    EXPECT_FLOAT_EQ(joystick.pointOfView, -1.0f);
    // Ids from 0 count the plain joysticks when no gamepad has that id.
    Joystick byId;
    // The first Joystick still holds the same device, and a second one can open it alongside. Id 1
    // fails because one stick is attached.
    EXPECT_TRUE(byId.Open(0));
    EXPECT_FALSE(Joystick().Open(1));
}

TEST(JoystickTest, SwappedRightStickGamepads) {
    struct Case {
        uint16_t vendor, product;
        bool swapped;
    };
    // Vendor and product must both match. 0xC21A lies between two swapped products and is not
    // swapped, so a range test on the product would be wrong, as would ignoring the vendor.
    const Case cases[] = {{0x046D, 0xC216, true},  {0x046D, 0xC218, true},  {0x046D, 0xC219, true},
                          {0x046D, 0xC21B, true},  {0x046D, 0xC21A, false}, {0x045E, 0xC216, false}};
    for (const Case& c : cases)
        EXPECT_EQ(Joystick::HasSwappedRightStick(c.vendor, c.product), c.swapped) << std::hex << c.product;
}

using Events = std::vector<std::string>;

TEST(JoystickSensorTest, ConnectsOnceASecondThenSendsTheDescriptionAndChanges) {
    runtimetest::RuntimeTestEnv env("#VRML V2.0 utf8\nDEF J JoystickSensor {}\n");
    auto& sensor = static_cast<core::JoystickSensor&>(*env.Node("J"));
    core::interaction_test::ValueLog log;
    for (const char* field : {"numButtons", "numAxis", "description", "manufacturerId", "productId", "hasPOV", "x",
                              "y", "z", "r", "u", "v", "buttonPressed", "pointOfView"})
        log.Watch(sensor, field);
    // Attempts are at least a second apart: 100.0 tries, 100.5 waits, 101.0 tries again. Without a
    // device none of them sends an event.
    EXPECT_TRUE(sensor.Update(100.0)); // a failed attempt counts as activity
    EXPECT_FALSE(sensor.Update(100.5));
    EXPECT_TRUE(sensor.Update(101.0));
    EXPECT_EQ(log.Take(), Events{});

    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    runtimetest::Rest(pad);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    // The pad is attached by now, but the last attempt was at 101.0, so it is found at 102.0.
    EXPECT_FALSE(sensor.Update(101.5));
    EXPECT_TRUE(sensor.Update(102.0));
    // Connecting sends the description and then the values that differ from the fields' present
    // ones. The right stick's x is the fourth axis and appears as r, while the axes still at 0
    // send nothing.
    EXPECT_EQ(log.Take(), (Events{"numButtons 10", "numAxis 6", "description XInput Gamepad", "manufacturerId 0",
                                  "productId 0", "hasPOV TRUE", "r 1",
                                  "buttonPressed FALSE FALSE FALSE FALSE FALSE FALSE FALSE FALSE FALSE FALSE",
                                  "pointOfView -1"}));
    EXPECT_FALSE(sensor.Update(102.1)); // held still: nothing
    pad.Button(SDL_CONTROLLER_BUTTON_A, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    // Once connected, the sensor polls on each update instead of once a second. A is button 1 of
    // the classic order, and the whole button array is sent when one entry changes.
    EXPECT_TRUE(sensor.Update(102.2));
    EXPECT_EQ(log.Take(),
              (Events{"y -1", "buttonPressed FALSE TRUE FALSE FALSE FALSE FALSE FALSE FALSE FALSE FALSE"}));
    core::interaction_test::InteractionTestEnv::Put(sensor, "enabled", false);
    pad.Button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_FALSE(sensor.Update(102.3));
    EXPECT_EQ(log.Take(), Events{}); // disabled: not polled
}

TEST(JoystickSensorTest, SwapSettingPutsTheThirdAxisOnR) {
    runtimetest::RuntimeTestEnv env;
    // Set before the node is created, so the new sensor starts with its axes swapped.
    env.browser.registry.SetSetting("config/interface/swapGamepadAxis", true);
    core::SPtr<core::NodeBase> node(
        env.browser.registry.GetNodeTable()->CreateNode(core::NodeTypeJoystickSensor, env.world.Get()));
    auto& sensor = static_cast<core::JoystickSensor&>(*node);
    EXPECT_TRUE(sensor.GetSwapAxes());
    VirtualDevice pad(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    runtimetest::Rest(pad);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTY, 32767); // the third axis: right stick y, pulled back
    // The first update connects at once, even at time 0: the one-second wait counts from an
    // earlier attempt.
    ASSERT_TRUE(sensor.Update(0.0));
    EXPECT_EQ(core::interaction_test::InteractionTestEnv::Read(sensor, "r"), "1");
    // Unswapped, the third axis would appear here on z.
    EXPECT_EQ(core::interaction_test::InteractionTestEnv::Read(sensor, "z"), "0");
}

TEST(JoystickWithoutLibraryTest, AMissingControllerLibraryIsSaidOnceAndFindsNoController) {
    // The threadsafe style runs the test binary again for the child, so no library loaded by an
    // earlier test is present there. The child can report back through its exit code alone: 0
    // needs every call to find nothing and the message to appear exactly once, although Open,
    // DeviceCount and Poll all follow the failed start.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, whose controller library is not installed.
    EXPECT_EXIT(
        {
            core::ReplaceLibraryName("libSDL2-2.0.so.0", "libKelvraNoControllerLibrary.so");
            testing::internal::CaptureStderr();
            core::GameController::StartInBackground();
            Joystick joystick;
            const bool none = !joystick.Open(-1) && !joystick.Open(0) &&
                              core::GameController::DeviceCount() == 0 &&
                              !core::GameController::IsGamepadDevice(0) && core::GameController::IsStarted();
            joystick.Poll();
            const std::string said = testing::internal::GetCapturedStderr();
            const std::string message =
                "Game controllers are not available: libKelvraNoControllerLibrary.so could not be loaded (";
            const size_t first = said.find(message);
            std::exit(none && !joystick.IsOpened() && first != std::string::npos &&
                              said.find(message, first + 1) == std::string::npos
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
