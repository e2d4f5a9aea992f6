#include "platform/GameController.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace core {

namespace {

std::atomic<bool> g_startFinished{false};

// The library stays started for the life of the process: controllers opened by several owners share it.
bool StartControllers() {
    static const bool started = [] {
        const bool ok = [] {
            SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            // The library's own SIGINT and SIGTERM handlers would only queue a quit event nobody reads, and
            // the program could no longer be stopped; the shell's message loop owns those signals.
            SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                return false;
            // Nobody drains the library's event queue: the state is read directly, so no events are queued.
            SDL_JoystickEventState(SDL_IGNORE);
            SDL_GameControllerEventState(SDL_IGNORE);
            return true;
        }();
        g_startFinished = true;
        return ok;
    }();
    return started;
}

// Joined when the program ends, so the start never runs on into the library's teardown.
struct BackgroundStart {
    std::thread thread;
    ~BackgroundStart() {
        if (thread.joinable())
            thread.join();
    }
};

SDL_Joystick* JoystickOf(void* handle) {
    return static_cast<SDL_Joystick*>(handle);
}

SDL_GameController* GamepadOf(void* handle) {
    return static_cast<SDL_GameController*>(handle);
}

} // namespace

void GameController::StartInBackground() {
    static BackgroundStart start;
    static std::once_flag once;
    std::call_once(once, [] {
        start.thread = std::thread([] {
            StartControllers();
            // The library keeps per-thread records it frees only for threads of its own making.
            SDL_TLSCleanup();
        });
    });
}

bool GameController::IsStarted() {
    return g_startFinished;
}

GameController::~GameController() {
    _Close();
}

int GameController::DeviceCount() {
    if (!StartControllers())
        return 0;
    // No event loop runs here: the update is what notices devices plugged in meanwhile.
    SDL_JoystickUpdate();
    return std::max(0, SDL_NumJoysticks());
}

bool GameController::IsGamepadDevice(int deviceIndex) {
    return StartControllers() && SDL_IsGameController(deviceIndex) == SDL_TRUE;
}

bool GameController::Open(int deviceIndex) {
    _Close();
    if (!StartControllers() || deviceIndex < 0 || deviceIndex >= SDL_NumJoysticks())
        return false;
    if (SDL_IsGameController(deviceIndex)) {
        SDL_GameController* gamepad = SDL_GameControllerOpen(deviceIndex);
        if (gamepad) {
            m_gamepad = gamepad;
            m_joystick = SDL_GameControllerGetJoystick(gamepad);
            return true;
        }
    }
    m_joystick = SDL_JoystickOpen(deviceIndex);
    return m_joystick != nullptr;
}

void GameController::_Close() {
    if (m_gamepad)
        SDL_GameControllerClose(GamepadOf(m_gamepad));
    else if (m_joystick)
        SDL_JoystickClose(JoystickOf(m_joystick));
    m_gamepad = nullptr;
    m_joystick = nullptr;
}

int GameController::GetAxisCount() const {
    return m_joystick ? std::max(0, SDL_JoystickNumAxes(JoystickOf(m_joystick))) : 0;
}

int GameController::GetButtonCount() const {
    return m_joystick ? std::max(0, SDL_JoystickNumButtons(JoystickOf(m_joystick))) : 0;
}

int GameController::GetHatCount() const {
    return m_joystick ? std::max(0, SDL_JoystickNumHats(JoystickOf(m_joystick))) : 0;
}

std::string GameController::GetName() const {
    const char* name = m_joystick ? SDL_JoystickName(JoystickOf(m_joystick)) : nullptr;
    return name ? name : "";
}

uint16_t GameController::GetVendorId() const {
    return m_joystick ? SDL_JoystickGetVendor(JoystickOf(m_joystick)) : 0;
}

uint16_t GameController::GetProductId() const {
    return m_joystick ? SDL_JoystickGetProduct(JoystickOf(m_joystick)) : 0;
}

bool GameController::Read(GameControllerState& state) const {
    SDL_Joystick* joystick = JoystickOf(m_joystick);
    if (!joystick)
        return false;
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick))
        return false;
    GameControllerState read;
    if (SDL_GameController* gamepad = GamepadOf(m_gamepad)) {
        static constexpr SDL_GameControllerAxis kAxes[6] = {
            SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
            SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
        static constexpr SDL_GameControllerButton kButtons[ButtonCount] = {
            SDL_CONTROLLER_BUTTON_A,
            SDL_CONTROLLER_BUTTON_B,
            SDL_CONTROLLER_BUTTON_X,
            SDL_CONTROLLER_BUTTON_Y,
            SDL_CONTROLLER_BUTTON_BACK,
            SDL_CONTROLLER_BUTTON_START,
            SDL_CONTROLLER_BUTTON_LEFTSTICK,
            SDL_CONTROLLER_BUTTON_RIGHTSTICK,
            SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
            SDL_CONTROLLER_BUTTON_RIGHTSHOULDER};
        for (int i = 0; i < 6; ++i)
            read.axes[i] = SDL_GameControllerGetAxis(gamepad, kAxes[i]);
        for (int i = 0; i < ButtonCount; ++i)
            if (SDL_GameControllerGetButton(gamepad, kButtons[i]))
                read.buttons |= 1u << i;
        read.hat = static_cast<uint8_t>(
            (SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1 : 0) |
            (SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 2 : 0) |
            (SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 4 : 0) |
            (SDL_GameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 8 : 0));
    } else {
        const int axes = std::min(6, GetAxisCount());
        for (int i = 0; i < axes; ++i)
            read.axes[i] = SDL_JoystickGetAxis(joystick, i);
        const int buttons = std::min(32, GetButtonCount());
        for (int i = 0; i < buttons; ++i)
            if (SDL_JoystickGetButton(joystick, i))
                read.buttons |= 1u << i;
        if (GetHatCount() > 0)
            read.hat =
                SDL_JoystickGetHat(joystick, 0) & (SDL_HAT_UP | SDL_HAT_RIGHT | SDL_HAT_DOWN | SDL_HAT_LEFT);
    }
    state = read;
    return true;
}

} // namespace core
