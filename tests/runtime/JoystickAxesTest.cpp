/*
 * Checks the conversions from raw device numbers to the values the rest of the joystick code works
 * with: sticks and calibrated axes become -1 to 1, triggers 0 to 1, and four pad bits an angle.
 */
#include "runtime/JoystickAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using core::JoystickAxes;

TEST(JoystickAxesTest, SticksTriggersAndCalibratedAxes) {
    const int left = JoystickAxes::kLeftStickDeadZone;
    const int right = JoystickAxes::kRightStickDeadZone;
    EXPECT_FLOAT_EQ(JoystickAxes::Stick(7849, left), 0.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Stick(-7849, left), 0.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Stick(8689, right), 0.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Stick(32767, left), 1.0f);
    // The negative end lies one step further out than the positive one, yet must read exactly -1,
    // not slightly beyond it.
    EXPECT_FLOAT_EQ(JoystickAxes::Stick(-32768, right), -1.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Trigger(30), 0.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Trigger(29), 0.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Trigger(255), 1.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Calibrated(0, 0, 65535), -1.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::Calibrated(65535, 0, 65535), 1.0f);
    // 150 is halfway from 100 to 200, so it reads as the centre, 0.
    EXPECT_FLOAT_EQ(JoystickAxes::Calibrated(150, 100, 200), 0.0f);
    // Equal calibration ends would divide by zero: the axis reads as centred, never as NaN or inf.
    EXPECT_FLOAT_EQ(JoystickAxes::Calibrated(500, 300, 300), 0.0f);
}

TEST(JoystickAxesTest, PadBitsGiveEightDirectionsOrNone) {
    const float eighth = static_cast<float>(std::numbers::pi / 4);
    EXPECT_FLOAT_EQ(JoystickAxes::PadAngle(true, false, false, false), 0.0f);
    // The arguments run up, down, left, right, and the angle grows clockwise from up: down with
    // right is 3 x 45 = 135 degrees.
    EXPECT_FLOAT_EQ(JoystickAxes::PadAngle(false, true, false, true), 3 * eighth);
    EXPECT_FLOAT_EQ(JoystickAxes::PadAngle(true, false, true, false), 7 * eighth);
    EXPECT_FLOAT_EQ(JoystickAxes::PadAngle(true, true, false, false), -1.0f);
    EXPECT_FLOAT_EQ(JoystickAxes::PadAngle(false, false, false, false), -1.0f);
}

} // namespace
