/*
 * Reads game controllers through SDL2, which is opened at run time and called through a table of
 * function pointers. The start happens once per process, either on a background thread or in the
 * first call that needs it, and later callers wait for it and share its result. An opened device
 * is held either as a gamepad with SDL's standard layout or as a plain joystick with its raw axes
 * and buttons. Input is polled: a read refreshes SDL's device state and then copies it into one
 * snapshot.
 */
#include "platform/GameController.h"

#include "services/util/LibraryFunctions.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>

namespace core {

namespace {

// Set by the starting thread and polled by others, hence atomic. It says that the start is over,
// not that it succeeded.
std::atomic<bool> g_startFinished{false};

// The controller library and the dozen sound, codec and display libraries it brings are opened by the
// start on its own thread, not by the engine's load; only its headers are used here.
struct SdlFunctions {
    // decltype takes each signature from SDL's header without referring to the symbol, so nothing
    // has to be linked. A function added here also needs its Bind in OpenSdl, or its pointer stays
    // unset.
    decltype(&SDL_SetHint) setHint;
    decltype(&SDL_InitSubSystem) initSubSystem;
    decltype(&SDL_JoystickEventState) joystickEventState;
    decltype(&SDL_GameControllerEventState) gameControllerEventState;
    decltype(&SDL_TLSCleanup) tlsCleanup;
    decltype(&SDL_JoystickUpdate) joystickUpdate;
    decltype(&SDL_NumJoysticks) numJoysticks;
    decltype(&SDL_IsGameController) isGameController;
    decltype(&SDL_GameControllerOpen) gameControllerOpen;
    decltype(&SDL_GameControllerGetJoystick) gameControllerGetJoystick;
    decltype(&SDL_GameControllerClose) gameControllerClose;
    decltype(&SDL_GameControllerGetAxis) gameControllerGetAxis;
    decltype(&SDL_GameControllerGetButton) gameControllerGetButton;
    decltype(&SDL_JoystickOpen) joystickOpen;
    decltype(&SDL_JoystickClose) joystickClose;
    decltype(&SDL_JoystickNumAxes) joystickNumAxes;
    decltype(&SDL_JoystickNumButtons) joystickNumButtons;
    decltype(&SDL_JoystickNumHats) joystickNumHats;
    decltype(&SDL_JoystickName) joystickName;
    decltype(&SDL_JoystickGetVendor) joystickGetVendor;
    decltype(&SDL_JoystickGetProduct) joystickGetProduct;
    decltype(&SDL_JoystickGetAttached) joystickGetAttached;
    decltype(&SDL_JoystickGetAxis) joystickGetAxis;
    decltype(&SDL_JoystickGetButton) joystickGetButton;
    decltype(&SDL_JoystickGetHat) joystickGetHat;
};

// Set once by the start; every call that reaches the library has waited for the start first.
const SdlFunctions* g_sdl = nullptr;

// The table is static because g_sdl keeps pointing at it after the return.
const SdlFunctions* OpenSdl() {
    static SdlFunctions sdl;
    LibraryFunctions library("libSDL2-2.0.so.0");
    library.Bind(sdl.setHint, "SDL_SetHint");
    library.Bind(sdl.initSubSystem, "SDL_InitSubSystem");
    library.Bind(sdl.joystickEventState, "SDL_JoystickEventState");
    library.Bind(sdl.gameControllerEventState, "SDL_GameControllerEventState");
    library.Bind(sdl.tlsCleanup, "SDL_TLSCleanup");
    library.Bind(sdl.joystickUpdate, "SDL_JoystickUpdate");
    library.Bind(sdl.numJoysticks, "SDL_NumJoysticks");
    library.Bind(sdl.isGameController, "SDL_IsGameController");
    library.Bind(sdl.gameControllerOpen, "SDL_GameControllerOpen");
    library.Bind(sdl.gameControllerGetJoystick, "SDL_GameControllerGetJoystick");
    library.Bind(sdl.gameControllerClose, "SDL_GameControllerClose");
    library.Bind(sdl.gameControllerGetAxis, "SDL_GameControllerGetAxis");
    library.Bind(sdl.gameControllerGetButton, "SDL_GameControllerGetButton");
    library.Bind(sdl.joystickOpen, "SDL_JoystickOpen");
    library.Bind(sdl.joystickClose, "SDL_JoystickClose");
    library.Bind(sdl.joystickNumAxes, "SDL_JoystickNumAxes");
    library.Bind(sdl.joystickNumButtons, "SDL_JoystickNumButtons");
    library.Bind(sdl.joystickNumHats, "SDL_JoystickNumHats");
    library.Bind(sdl.joystickName, "SDL_JoystickName");
    library.Bind(sdl.joystickGetVendor, "SDL_JoystickGetVendor");
    library.Bind(sdl.joystickGetProduct, "SDL_JoystickGetProduct");
    library.Bind(sdl.joystickGetAttached, "SDL_JoystickGetAttached");
    library.Bind(sdl.joystickGetAxis, "SDL_JoystickGetAxis");
    library.Bind(sdl.joystickGetButton, "SDL_JoystickGetButton");
    library.Bind(sdl.joystickGetHat, "SDL_JoystickGetHat");
    // Checked once after all the binds: callers get either null or a table they can use without
    // testing single pointers.
    if (!library.IsComplete()) {
        std::fprintf(stderr, "Game controllers are not available: %s\n", library.GetError().c_str());
        return nullptr;
    }
    return &sdl;
}

// The library stays started for the life of the process: controllers opened by several owners share it.
bool StartControllers() {
    // The initialiser of a local static runs once, and other threads arriving meanwhile block
    // until it is done. That makes this function both the start and the wait for it. A failure is
    // remembered too, so the start is not tried again.
    static const bool started = [] {
        // The inner lambda gives the early returns a common exit, so the finished flag is set
        // after a failure as well.
        const bool ok = [] {
            g_sdl = OpenSdl();
            if (!g_sdl)
                return false;
            const SdlFunctions& sdl = *g_sdl;
            // SDL reads this hint while initialising, so it has to come before initSubSystem.
            // Without it SDL drops joystick input while none of its own windows has the focus, and
            // no SDL window is created here.
            sdl.setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
            // The library's own SIGINT and SIGTERM handlers would only queue a quit event nobody reads, and
            // the program could no longer be stopped; the shell's message loop owns those signals.
            sdl.setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            // The game controller subsystem brings the joystick one with it. If this fails, g_sdl
            // is already set, so callers must go by the result of StartControllers and not by the
            // pointer.
            if (sdl.initSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
                return false;
            // Nobody drains the library's event queue: the state is read directly, so no events are queued.
            sdl.joystickEventState(SDL_IGNORE);
            // With events off SDL no longer refreshes devices by itself, which is why DeviceCount
            // and Read call joystickUpdate.
            sdl.gameControllerEventState(SDL_IGNORE);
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
    // Destroying a std::thread that is still joinable ends the program through std::terminate. The
    // check covers the case where no thread was ever started.
    ~BackgroundStart() {
        if (thread.joinable())
            thread.join();
    }
};

// The handles arrive as void pointers and the cast is unchecked: pass m_joystick here and
// m_gamepad to GamepadOf, never the other way round.
SDL_Joystick* JoystickOf(void* handle) {
    return static_cast<SDL_Joystick*>(handle);
}

SDL_GameController* GamepadOf(void* handle) {
    return static_cast<SDL_GameController*>(handle);
}

} // namespace

// Returns at once, and repeated calls do nothing. A call that needs SDL before the thread is done
// waits inside StartControllers.
void GameController::StartInBackground() {
    static BackgroundStart start;
    static std::once_flag once;
    std::call_once(once, [] {
        start.thread = std::thread([] {
            StartControllers();
            // The library keeps per-thread records it frees only for threads of its own making.
            if (g_sdl)
                g_sdl->tlsCleanup();
        });
    });
}

// Never blocks, so a caller can poll it and put off calls such as DeviceCount that would wait for
// the start. It is also true after a failed start.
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
    g_sdl->joystickUpdate();
    // SDL reports an error as a negative number, which becomes a count of zero.
    return std::max(0, g_sdl->numJoysticks());
}

// True when SDL knows a gamepad mapping for the device. Open makes the same test to choose between
// its two kinds of handle.
bool GameController::IsGamepadDevice(int deviceIndex) {
    return StartControllers() && g_sdl->isGameController(deviceIndex) == SDL_TRUE;
}

// Any device already held is closed first, so a failed Open leaves the object without a device.
// The index is a position in SDL's current device list, not a lasting identity; it can shift when
// devices come and go.
bool GameController::Open(int deviceIndex) {
    _Close();
    if (!StartControllers() || deviceIndex < 0 || deviceIndex >= g_sdl->numJoysticks())
        return false;
    if (g_sdl->isGameController(deviceIndex)) {
        SDL_GameController* gamepad = g_sdl->gameControllerOpen(deviceIndex);
        if (gamepad) {
            m_gamepad = gamepad;
            // m_joystick is set for gamepads too, so the counts, name and ids work the same way
            // for both kinds of device.
            m_joystick = g_sdl->gameControllerGetJoystick(gamepad);
            return true;
        }
    }
    // Also reached when opening as a gamepad failed. m_gamepad is still null from _Close, and that
    // is how Read knows to use the raw layout.
    m_joystick = g_sdl->joystickOpen(deviceIndex);
    return m_joystick != nullptr;
}

// A gamepad's joystick belongs to the gamepad and goes with it, so only one of the two is closed.
// A handle that is set implies a successful start, so g_sdl needs no check. Clearing both makes a
// second call harmless.
void GameController::_Close() {
    if (m_gamepad)
        g_sdl->gameControllerClose(GamepadOf(m_gamepad));
    else if (m_joystick)
        g_sdl->joystickClose(JoystickOf(m_joystick));
    m_gamepad = nullptr;
    m_joystick = nullptr;
}

// Counts the device's own axes, also for a gamepad, so the number can differ from the six mapped
// axes Read fills in that case.
int GameController::GetAxisCount() const {
    return m_joystick ? std::max(0, g_sdl->joystickNumAxes(JoystickOf(m_joystick))) : 0;
}

int GameController::GetButtonCount() const {
    return m_joystick ? std::max(0, g_sdl->joystickNumButtons(JoystickOf(m_joystick))) : 0;
}

int GameController::GetHatCount() const {
    return m_joystick ? std::max(0, g_sdl->joystickNumHats(JoystickOf(m_joystick))) : 0;
}

std::string GameController::GetName() const {
    const char* name = m_joystick ? g_sdl->joystickName(JoystickOf(m_joystick)) : nullptr;
    // std::string cannot be built from a null pointer, which is what name holds without a device
    // or when SDL has no name for it.
    return name ? name : "";
}

// Zero stands both for no open device and for an id SDL cannot determine.
uint16_t GameController::GetVendorId() const {
    return m_joystick ? g_sdl->joystickGetVendor(JoystickOf(m_joystick)) : 0;
}

uint16_t GameController::GetProductId() const {
    return m_joystick ? g_sdl->joystickGetProduct(JoystickOf(m_joystick)) : 0;
}

// Fills state only on success; when no device is open or it was unplugged, the caller's previous
// values stay as they were.
bool GameController::Read(GameControllerState& state) const {
    SDL_Joystick* joystick = JoystickOf(m_joystick);
    if (!joystick)
        return false;
    g_sdl->joystickUpdate();
    // Asked after the update, since the update is what notices that the device has gone.
    if (!g_sdl->joystickGetAttached(joystick))
        return false;
    GameControllerState read;
    if (SDL_GameController* gamepad = GamepadOf(m_gamepad)) {
        // The position in this table is the index in state.axes: left stick, right stick, then
        // triggers. SDL's sticks range from -32768 to 32767, its triggers from 0 to 32767.
        static constexpr SDL_GameControllerAxis kAxes[6] = {
            SDL_CONTROLLER_AXIS_LEFTX,  SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
            SDL_CONTROLLER_AXIS_RIGHTY, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT};
        // The position in this table is the bit number in state.buttons, so reordering it changes
        // what callers see. A is bit 0 and START bit 5; both held give 1 + 32 = 33.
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
            read.axes[i] = g_sdl->gameControllerGetAxis(gamepad, kAxes[i]);
        for (int i = 0; i < ButtonCount; ++i)
            if (g_sdl->gameControllerGetButton(gamepad, kButtons[i]))
                read.buttons |= 1u << i;
        // Uses the same bits as SDL's hat constants, so the D-pad and a joystick's hat read alike.
        // Up and right together give 3.
        read.hat = static_cast<uint8_t>(
            (g_sdl->gameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_UP) ? 1 : 0) |
            (g_sdl->gameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT) ? 2 : 0) |
            (g_sdl->gameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_DOWN) ? 4 : 0) |
            (g_sdl->gameControllerGetButton(gamepad, SDL_CONTROLLER_BUTTON_DPAD_LEFT) ? 8 : 0));
    } else {
        // Raw axes keep the device's own order. Those beyond six are dropped, and missing ones
        // keep the value a fresh GameControllerState has.
        const int axes = std::min(6, GetAxisCount());
        for (int i = 0; i < axes; ++i)
            read.axes[i] = g_sdl->joystickGetAxis(joystick, i);
        // The mask is built with 1u << i, and shifting a 32-bit value by 32 or more is undefined,
        // so buttons past the first 32 are ignored.
        const int buttons = std::min(32, GetButtonCount());
        for (int i = 0; i < buttons; ++i)
            if (g_sdl->joystickGetButton(joystick, i))
                read.buttons |= 1u << i;
        // Only the first hat is read; a device without one leaves the field at its initial value.
        if (GetHatCount() > 0)
            read.hat = g_sdl->joystickGetHat(joystick, 0) &
                       (SDL_HAT_UP | SDL_HAT_RIGHT | SDL_HAT_DOWN | SDL_HAT_LEFT);
    }
    state = read;
    return true;
}

} // namespace core
