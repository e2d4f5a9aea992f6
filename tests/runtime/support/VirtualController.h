#pragma once

#include "platform/GameController.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

namespace runtimetest {

// A virtual controller plugged in for the length of a test.
class VirtualDevice {
public:
    VirtualDevice(SDL_JoystickType type, int axes, int buttons, int hats) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        core::GameController::DeviceCount(); // starts the library
        m_index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
        EXPECT_GE(m_index, 0) << SDL_GetError();
        m_joystick = SDL_JoystickOpen(m_index);
        EXPECT_NE(m_joystick, nullptr) << SDL_GetError();
    }
    ~VirtualDevice() {
        const SDL_JoystickID id = SDL_JoystickInstanceID(m_joystick);
        SDL_JoystickClose(m_joystick);
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id)
                SDL_JoystickDetachVirtual(i);
        SDL_JoystickUpdate();
    }
    void Axis(int axis, int16_t value) { SDL_JoystickSetVirtualAxis(m_joystick, axis, value); }
    void Button(int button, bool down) { SDL_JoystickSetVirtualButton(m_joystick, button, down ? 1 : 0); }
    void Hat(uint8_t value) { SDL_JoystickSetVirtualHat(m_joystick, 0, value); }

private:
    int m_index = -1;
    SDL_Joystick* m_joystick = nullptr;
};

// A gamepad at rest: the triggers' raw rest is the low end of their range.
inline void Rest(VirtualDevice& pad) {
    for (int axis = 0; axis < 6; ++axis)
        pad.Axis(axis, axis >= SDL_CONTROLLER_AXIS_TRIGGERLEFT ? -32768 : 0);
}

} // namespace runtimetest
