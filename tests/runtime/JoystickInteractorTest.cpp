/*
 * Feeds a virtual SDL controller through JoystickInteractor and checks the motion that comes out.
 * ReadSlots turns the device state into numbered slots, BuildMotion runs those slots through the
 * bindings of a navigation mode and modifier row, and Update does the whole frame for the avatar.
 * The later tests cover when the device is looked for and which bindings take part. Device values
 * pass a dead zone on the way into a slot, and rate bindings take off a second one, so the
 * expected numbers are smaller than the stick travel suggests.
 */
#include "runtime/support/RuntimeTestEnv.h"
#include "runtime/support/VirtualController.h"

#include "runtime/Joystick.h"
#include "runtime/JoystickInteractor.h"

#include <gtest/gtest.h>

namespace {

using core::JoystickInteractor;
using core::Vec3;
using runtimetest::VirtualDevice;

struct GamepadTest : ::testing::Test {
    GamepadTest() {
        registry().SetNavigationScene(&env.world->GetRootScene());
        registry().SetFrameTime(0.5f);
        env.Avatar().speed = 2.0f;
        runtimetest::Rest(pad);
    }
    core::Registry& registry() { return env.browser.registry; }
    int Mode(const char* name) { return registry().GetNavigationTypeId(name); }
    // The motion of one second at translation and rotation scale 1.
    struct Motion {
        Vec3<float> translation;
        core::NavigationRotation rotation{};
        float speed = 0;
    };
    // BuildMotion works on the slots of the last ReadSlots, so the read comes first. It also opens
    // the pad: no test using this helper needs an Update before it.
    Motion MotionIn(const char* mode, uint8_t modifiers = 0) {
        Motion m;
        EXPECT_TRUE(gamepad.ReadSlots());
        gamepad.BuildMotion(Mode(mode), modifiers, 1, 1, 1, m.translation, m.rotation, m.speed);
        return m;
    }

    // Members are built in this order and destroyed in reverse, so the pad is attached before the
    // interactor exists and outlives it.
    VirtualDevice pad{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0};
    runtimetest::RuntimeTestEnv env{"#X3D V3.0 utf8\nPROFILE Immersive\n", ".x3dv"};
    JoystickInteractor gamepad{&env.browser.registry};
};

TEST_F(GamepadTest, StickAxesThroughBothDeadZonesIntoWalkChannels) {
    // Left stick x at device value 0.5 fills slot 1 with 0.4; the rate binding takes the zone off again.
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 7849 + 12459);
    Motion m = MotionIn("WALK");
    EXPECT_FLOAT_EQ(gamepad.GetSlot(1), 0.4f);
    // (20308 - 7849) / (32767 - 7849) = 0.5 on the device, 0.4 in the slot, 0.3 after the
    // binding's own zone, and 0.3 x 20 = 6.
    EXPECT_NEAR(m.translation.x, 6.0f, 1e-4f);
    EXPECT_NEAR(m.speed, 6.0f, 1e-4f);
    // Right stick pushed right turns right (channel 6); the left stick up moves forward (channel 2).
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    m = MotionIn("WALK");
    // Full travel leaves 0.9 in the slot and 0.8 after the second zone. Channel 6 arrives in
    // rotation[3] and channel 2 in translation.z, where forward is negative.
    EXPECT_NEAR(m.rotation[3], -0.628f * 0.8f, 1e-4f);
    EXPECT_NEAR(m.translation.z, -20 * 0.8f, 1e-4f);
    // Alt alone names row 4, which WALK lacks: row 0 acts. Shift is ten times faster.
    EXPECT_NEAR(MotionIn("WALK", 4).translation.z, -16.0f, 1e-4f);
    EXPECT_NEAR(MotionIn("WALK", 1).translation.z, -160.0f, 1e-3f);
    // A trigger keeps its own zone: slot 6 reads 0.9 at full travel.
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    // Called for its ReadSlots; the motion is dropped.
    MotionIn("WALK");
    EXPECT_FLOAT_EQ(gamepad.GetSlot(6), 0.9f);
}

TEST_F(GamepadTest, UpdateMovesTheAvatarForward) {
    env.Avatar().SetNavigationMode(Mode("WALK"));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    gamepad.Update();
    env.Avatar().Update(registry().GetFrameTime());
    // (0.9 - 0.1) x 20 x 0.5 s x speed 2
    runtimetest::ExpectNear(env.Avatar().GetPosition(), {0, 0, -16});
    // The reported speed is per second, so the frame time drops out: 0.8 x 20 x speed 2 = 32,
    // negative for forward.
    EXPECT_FLOAT_EQ(env.Avatar().currentSpeed, -32.0f);
}

TEST_F(GamepadTest, StyleAndTiltSettingsChangeTheBuiltInSet) {
    struct Case {
        bool oldStyle;
        bool reverseTilt;
        int slot1Action;
        float slot3Multiplier;
    };
    // Each case sets both settings, so nothing carries over from the one before. The bindings must
    // be created again after that for the new values to show.
    for (const Case c : {Case{false, false, 0, 0.628f}, Case{false, true, 0, -0.628f}, Case{true, false, 6, 0.628f}}) {
        registry().SetSetting("config/interface/oldStyleGamepad", c.oldStyle);
        registry().SetSetting("config/interface/reverseGamepadTilt", c.reverseTilt);
        gamepad.CreateDefaultBindings(0);
        for (const JoystickInteractor::Binding& b : gamepad.GetBindings(Mode("WALK"), 0)) {
            // In a binding, move is the slot read and action the channel driven. The old style
            // exchanges the channels of slots 1 and 4, so the left stick turns and the right one
            // sidesteps; reversed tilt flips the sign on slot 3.
            if (b.move == 1) {
                EXPECT_EQ(b.action, c.slot1Action) << c.oldStyle;
            } else if (b.move == 3) {
                EXPECT_FLOAT_EQ(b.multiplier, c.slot3Multiplier) << c.reverseTilt;
            } else if (b.move == 4) {
                EXPECT_EQ(b.action, c.oldStyle ? 0 : 6);
            }
        }
    }
    EXPECT_EQ(gamepad.GetRowCount(Mode("NONE")), 0u);
    EXPECT_EQ(gamepad.GetRowCount(Mode("TOUCH_PAN")), 1u);
}

TEST(GamepadRetryTest, TheFirstLookIsTheFirstUpdateNotTheStart) {
    VirtualDevice pad{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0};
    runtimetest::RuntimeTestEnv env;
    JoystickInteractor gamepad{&env.browser.registry};
    // The pad is already attached here, so a closed joystick shows that construction does not look
    // for one.
    EXPECT_FALSE(gamepad.GetJoystick().IsOpened());
    gamepad.Update();
    EXPECT_TRUE(gamepad.GetJoystick().IsOpened());
}

TEST(GamepadRetryTest, AControllerPluggedInLaterIsFoundWithinAHundredFrames) {
    core::GameController::DeviceCount(); // started, so the first update looks (and finds nothing)
    runtimetest::RuntimeTestEnv env;
    JoystickInteractor gamepad{&env.browser.registry};
    gamepad.Update();
    ASSERT_FALSE(gamepad.GetJoystick().IsOpened());
    VirtualDevice pad{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0};
    // The failed look above starts the count: the next kRetryFrames - 1 updates pass without
    // looking, and the one after the loop looks again.
    for (int frame = 1; frame < JoystickInteractor::kRetryFrames; ++frame)
        gamepad.Update();
    EXPECT_FALSE(gamepad.GetJoystick().IsOpened());
    gamepad.Update();
    EXPECT_TRUE(gamepad.GetJoystick().IsOpened());
}

TEST(GamepadRetryTest, OnlyBindingsUnderButtonZeroAct) {
    runtimetest::RuntimeTestEnv env;
    VirtualDevice pad{SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0};
    runtimetest::Rest(pad);
    JoystickInteractor gamepad{&env.browser.registry};
    const int mode = env.browser.registry.GetNavigationTypeId("FLY");
    // Without this the built-in FLY bindings would add their own share to the motion.
    gamepad.ClearBindings();
    // Both bindings read slot 1, the left stick's x. This one drives channel 1 under button 1 and
    // must stay silent, so y remains 0; the next drives channel 2 under button 0.
    gamepad.AddBinding(mode, 0, 1, true, 1, 1, false, 10);
    gamepad.AddBinding(mode, 0, 2, true, 0, 1, true, 10);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    ASSERT_TRUE(gamepad.ReadSlots());
    Vec3<float> translation;
    core::NavigationRotation rotation{};
    float speed = 0;
    gamepad.BuildMotion(mode, 0, 1, 1, 1, translation, rotation, speed);
    runtimetest::ExpectNear(translation, {0, 0, 9}); // absolute: slot 0.9 x 10, no second zone
    EXPECT_FLOAT_EQ(speed, 0.0f);
}

} // namespace
