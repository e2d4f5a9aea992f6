#pragma once

#include <cstdint>

namespace core {

// The device-neutral readings of a game controller: axes in -1..1, the hat as an angle.
class JoystickAxes {
public:
    // A calibrated axis position in its range; a range whose ends are equal reads as centred.
    static float Calibrated(uint32_t position, uint32_t minimum, uint32_t maximum);
    // A thumb stick outside its dead zone scaled to reach 1 at 32767 and -1 at -32768; 0 inside.
    static float Stick(int16_t value, int deadZone);
    // A trigger below its threshold reads 0; full travel (255) reads 1.
    static float Trigger(uint8_t value);
    // The direction-pad bits as a hat angle in radians clockwise from forward; -1 for none or a
    // combination that names no direction.
    static float PadAngle(bool up, bool down, bool left, bool right);

    static constexpr int kLeftStickDeadZone = 7849;
    static constexpr int kRightStickDeadZone = 8689;
    static constexpr int kTriggerThreshold = 30;
};

} // namespace core
