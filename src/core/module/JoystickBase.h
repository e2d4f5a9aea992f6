#pragma once

#include "core/module/ModuleBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace core {

// One game controller in a device-neutral form, read once per poll: up to six axes in -1..1, the buttons,
// and the point-of-view hat as an angle. Its owner opens it by id and polls it once a frame.
class JoystickBase : public ModuleBase {
public:
    static constexpr int kAxisCount = 6;

    // Opens the device with the id (-1: the first one found); returns whether one is open.
    virtual bool Open(int32_t deviceId) = 0;
    // Reads the current state; a closed device or a failed read keeps the last values.
    virtual void Poll() = 0;

    bool IsOpened() const { return opened; }
    uint8_t GetAxisCount() const { return axisCount; }
    uint8_t GetButtonCount() const { return buttonCount; }
    float GetAxis(uint8_t index) const { return index < axes.size() ? axes[index] : 0.0f; }
    bool GetButton(uint8_t index) const { return index < buttons.size() && buttons[index]; }
    const std::string& GetName() const { return name; }

    bool opened = false;
    // A gamepad of a known layout; those with a swapped right stick carry its horizontal movement on the
    // third axis and its vertical movement on the fourth.
    bool knownGamepad = false;
    bool swappedRightStick = false;
    uint8_t axisCount = 0;
    std::vector<float> axes = std::vector<float>(kAxisCount, 0.0f);
    uint8_t buttonCount = 0;
    std::vector<bool> buttons;
    std::string name;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    bool hasPointOfView = false;
    // Radians clockwise from forward; -1 when centred or absent.
    float pointOfView = -1.0f;
};

} // namespace core
