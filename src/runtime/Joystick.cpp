#include "runtime/Joystick.h"

#include "platform/GameController.h"
#include "runtime/JoystickAxes.h"
#include "services/Registry.h"

#include <algorithm>
#include <vector>

namespace core {

namespace {

constexpr uint8_t kClassicGamepadButtons = 10;
constexpr uint8_t kMaxJoystickButtons = 32;

// The device indices of the gamepads or of the other joysticks, in the library's order.
std::vector<int> ControllerDevicesOfKind(bool gamepads) {
    std::vector<int> devices;
    const int count = GameController::DeviceCount();
    for (int i = 0; i < count; ++i)
        if (GameController::IsGamepadDevice(i) == gamepads)
            devices.push_back(i);
    return devices;
}

int16_t FlippedStickAxis(int16_t value) {
    return static_cast<int16_t>(std::clamp(-static_cast<int32_t>(value), -32768, 32767));
}

// A trigger's travel 0..32767 in the 0..255 steps of the classic interface.
uint8_t TriggerByteSteps(int16_t value) {
    const int32_t travel = std::max<int32_t>(0, value);
    return static_cast<uint8_t>((travel * 255 + 16383) / 32767);
}

float JoystickHatAngle(uint8_t hat) {
    return JoystickAxes::PadAngle((hat & 1) != 0, (hat & 4) != 0, (hat & 8) != 0, (hat & 2) != 0);
}

} // namespace

Joystick::Joystick() = default;

Joystick::~Joystick() = default;

void Joystick::RegisterFactory(Registry& registry) {
    registry.RegisterModule(kModuleJoystick, [](Registry*) -> ModuleBase* { return new Joystick(); });
}

void Joystick::StartLibraryInBackground() {
    GameController::StartInBackground();
}

bool Joystick::IsLibraryStarted() {
    return GameController::IsStarted();
}

bool Joystick::HasSwappedRightStick(uint16_t vendorId, uint16_t productId) {
    if (vendorId != kSwappedStickVendor)
        return false;
    return productId == 0xC216 || productId == 0xC218 || productId == 0xC219 || productId == 0xC21B;
}

bool Joystick::Open(int32_t deviceId) {
    m_deviceId = deviceId;
    if (_OpenGamepad(deviceId) || _OpenJoystick(deviceId))
        return true;
    return opened;
}

bool Joystick::_OpenGamepad(int32_t deviceId) {
    const std::vector<int> gamepads = ControllerDevicesOfKind(true);
    const size_t last = std::min<size_t>(gamepads.size(), kMaxGamepads);
    for (size_t user = 0; user < last; ++user) {
        if (deviceId >= 0 && static_cast<size_t>(deviceId) != user)
            continue;
        auto device = std::make_unique<GameController>();
        if (!device->Open(gamepads[user]))
            continue;
        m_device = std::move(device);
        m_deviceId = static_cast<int32_t>(user);
        m_gamepadLayout = true;
        opened = knownGamepad = hasPointOfView = true;
        swappedRightStick = false;
        axisCount = kAxisCount;
        std::fill(std::begin(m_axisPresent), std::end(m_axisPresent), true);
        axes.assign(kAxisCount, 0.0f);
        buttonCount = kClassicGamepadButtons;
        buttons.assign(kClassicGamepadButtons, false);
        name = "XInput Gamepad";
        vendorId = productId = 0;
        return true;
    }
    return false;
}

bool Joystick::_OpenJoystick(int32_t deviceId) {
    const std::vector<int> joysticks = ControllerDevicesOfKind(false);
    for (size_t id = 0; id < joysticks.size(); ++id) {
        if (deviceId >= 0 && static_cast<size_t>(deviceId) != id)
            continue;
        auto device = std::make_unique<GameController>();
        if (!device->Open(joysticks[id]))
            continue;
        m_deviceId = static_cast<int32_t>(id);
        m_gamepadLayout = false;
        opened = true;
        axisCount = static_cast<uint8_t>(std::min(device->GetAxisCount(), kAxisCount));
        for (int i = 0; i < kAxisCount; ++i)
            m_axisPresent[i] = i < axisCount;
        axes.assign(kAxisCount, 0.0f);
        buttonCount = static_cast<uint8_t>(std::min<int>(device->GetButtonCount(), kMaxJoystickButtons));
        buttons.assign(buttonCount, false);
        hasPointOfView = device->GetHatCount() > 0;
        name = device->GetName();
        vendorId = device->GetVendorId();
        productId = device->GetProductId();
        knownGamepad = swappedRightStick = HasSwappedRightStick(vendorId, productId);
        m_device = std::move(device);
        return true;
    }
    return false;
}

void Joystick::Poll() {
    GameControllerState state;
    if (!opened || !m_device || !m_device->Read(state))
        return;
    if (m_gamepadLayout) {
        // The classic interface counts stick y upwards; the library counts it downwards.
        axes[0] = JoystickAxes::Stick(state.axes[0], JoystickAxes::kLeftStickDeadZone);
        axes[1] = -JoystickAxes::Stick(FlippedStickAxis(state.axes[1]), JoystickAxes::kLeftStickDeadZone);
        axes[2] = -JoystickAxes::Stick(FlippedStickAxis(state.axes[3]), JoystickAxes::kRightStickDeadZone);
        axes[3] = JoystickAxes::Stick(state.axes[2], JoystickAxes::kRightStickDeadZone);
        axes[4] = JoystickAxes::Trigger(TriggerByteSteps(state.axes[4]));
        axes[5] = JoystickAxes::Trigger(TriggerByteSteps(state.axes[5]));
        static constexpr GameController::Button kOrder[kClassicGamepadButtons] = {
            GameController::X,           GameController::A,            GameController::B,
            GameController::Y,           GameController::LeftShoulder, GameController::RightShoulder,
            GameController::Back,        GameController::Start,        GameController::LeftStick,
            GameController::RightStick};
        buttons.assign(kClassicGamepadButtons, false);
        for (int i = 0; i < kClassicGamepadButtons; ++i)
            buttons[static_cast<size_t>(i)] = (state.buttons & (1u << kOrder[i])) != 0;
        pointOfView = JoystickHatAngle(state.hat);
        return;
    }
    for (int i = 0; i < kAxisCount; ++i)
        if (m_axisPresent[i])
            axes[static_cast<size_t>(i)] =
                JoystickAxes::Calibrated(static_cast<uint32_t>(state.axes[i] + 32768), 0, 65535);
    if (buttons.size() != buttonCount)
        buttons.assign(buttonCount, false);
    for (size_t i = 0; i < buttonCount; ++i)
        buttons[i] = (state.buttons & (1u << i)) != 0;
    pointOfView = hasPointOfView ? JoystickHatAngle(state.hat) : -1.0f;
}

} // namespace core
