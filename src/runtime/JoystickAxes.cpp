#include "runtime/JoystickAxes.h"

#include <numbers>

namespace core {

float JoystickAxes::Calibrated(uint32_t position, uint32_t minimum, uint32_t maximum) {
    const uint32_t range = maximum - minimum;
    if (range == 0)
        return 0.0f;
    return 2.0f * static_cast<float>(position - minimum) / static_cast<float>(range) - 1.0f;
}

float JoystickAxes::Stick(int16_t value, int deadZone) {
    if (value > deadZone)
        return static_cast<float>(value - deadZone) / static_cast<float>(32767 - deadZone);
    if (value < -deadZone)
        return static_cast<float>(value + deadZone) / static_cast<float>(32768 - deadZone);
    return 0.0f;
}

float JoystickAxes::Trigger(uint8_t value) {
    return value < kTriggerThreshold ? 0.0f
                                     : static_cast<float>(value - kTriggerThreshold) / (255.0f - kTriggerThreshold);
}

float JoystickAxes::PadAngle(bool up, bool down, bool left, bool right) {
    const int bits = (up ? 1 : 0) | (down ? 2 : 0) | (left ? 4 : 0) | (right ? 8 : 0);
    constexpr float kEighth = static_cast<float>(std::numbers::pi / 4.0);
    switch (bits) {
    case 1:
        return 0.0f;
    case 1 | 8:
        return kEighth;
    case 8:
        return 2 * kEighth;
    case 2 | 8:
        return 3 * kEighth;
    case 2:
        return 4 * kEighth;
    case 2 | 4:
        return 5 * kEighth;
    case 4:
        return 6 * kEighth;
    case 1 | 4:
        return 7 * kEighth;
    default:
        return -1.0f;
    }
}

} // namespace core
