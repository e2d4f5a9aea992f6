#pragma once

#include "core/module/JoystickBase.h"

#include <cstdint>
#include <memory>

namespace core {

class GameController;
class Registry;

// A game controller read through the controller library. Gamepads of a known layout come first and are
// read the way the classic gamepad interface reads them (dead-zoned sticks, triggers 0..1, ten buttons,
// the direction pad as the hat, ids 0); every other joystick reads its first six axes over their full
// range, up to 32 buttons and its first hat. Ids 0 to 3 name a gamepad; otherwise an id counts the other
// joysticks.
class Joystick : public JoystickBase {
public:
    static constexpr int kMaxGamepads = 4;
    static constexpr uint16_t kSwappedStickVendor = 0x046D;

    Joystick();
    ~Joystick() override;

    // Makes the module factory hand out controllers of this kind.
    static void RegisterFactory(Registry& registry);
    // Starts the controller library off the calling thread; IsLibraryStarted tells when it is ready.
    static void StartLibraryInBackground();
    static bool IsLibraryStarted();
    // Whether the vendor and product name one of the gamepads whose right stick comes swapped.
    static bool HasSwappedRightStick(uint16_t vendorId, uint16_t productId);

    bool Open(int32_t deviceId) override;
    void Poll() override;

    int32_t GetDeviceId() const { return m_deviceId; }
    bool IsGamepadLayout() const { return m_gamepadLayout; }

private:
    bool _OpenGamepad(int32_t deviceId);
    bool _OpenJoystick(int32_t deviceId);

    std::unique_ptr<GameController> m_device;
    int32_t m_deviceId = -1;
    bool m_gamepadLayout = false;
    bool m_axisPresent[kAxisCount] = {};
};

} // namespace core
