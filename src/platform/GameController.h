#pragma once

#include <cstdint>
#include <string>

namespace core {

// The raw state of a game controller as the controller library reports it.
struct GameControllerState {
    // Gamepads: left stick x and y, right stick x and y (-32768..32767, y growing downwards), left and right
    // trigger (0..32767). Other joysticks: their first six axes.
    int16_t axes[6] = {};
    // Bit i is button i; a gamepad's buttons in the order of GameController::Button.
    uint32_t buttons = 0;
    // The first hat (a gamepad's direction pad): bits 1 up, 2 right, 4 down, 8 left.
    uint8_t hat = 0;
};

// One game controller opened through the system's controller library. Devices are numbered 0 to
// DeviceCount() - 1 in the library's order; a device with a known gamepad layout reads as a gamepad.
// Main thread only.
class GameController {
public:
    enum Button { A, B, X, Y, Back, Start, LeftStick, RightStick, LeftShoulder, RightShoulder, ButtonCount };

    GameController() = default;
    ~GameController();
    GameController(const GameController&) = delete;
    GameController& operator=(const GameController&) = delete;

    // Starts the library on a thread of its own (under a bare X server its start launches a session bus
    // and takes tens of milliseconds); the first call that needs it waits for that start to end.
    static void StartInBackground();
    // Whether the library's start has ended, successfully or not; never waits.
    static bool IsStarted();
    // The attached devices, newly plugged ones included; 0 when the library cannot start.
    static int DeviceCount();
    static bool IsGamepadDevice(int deviceIndex);

    // Opens the device, closing one opened before; false when it cannot be opened.
    bool Open(int deviceIndex);
    bool IsOpen() const { return m_joystick != nullptr; }
    bool IsGamepad() const { return m_gamepad != nullptr; }
    int GetAxisCount() const;
    int GetButtonCount() const;
    int GetHatCount() const;
    std::string GetName() const;
    uint16_t GetVendorId() const;
    uint16_t GetProductId() const;
    // The current state; false, leaving state alone, when the device is closed or was unplugged.
    bool Read(GameControllerState& state) const;

private:
    void _Close();

    void* m_joystick = nullptr;
    void* m_gamepad = nullptr;
};

} // namespace core
