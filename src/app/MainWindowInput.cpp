#include "app/MainWindow.h"

#include <chrono>

#include "app/MainWindowInternal.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/CursorManager.h"
#include "runtime/GestureDelivery.h"
#include "runtime/KeyboardInteractor.h"
#include "runtime/MouseInteractor.h"
#include "runtime/SceneManager.h"
#include "runtime/TouchGestureAnalyzer.h"
#include "runtime/TouchGestureInteractor.h"
#include "media/video/Recorder.h"
#include "services/Registry.h"

// The main window's input: keys, pointer and touches on the 3D view, and files dropped on the frame.
namespace core {

namespace {

using namespace core::ui;

constexpr uintptr_t kKeyWasDownBit = uintptr_t{1} << 30;
constexpr uintptr_t kCharEnter = 13;
constexpr uintptr_t kCharEscape = 27;

// Pointer messages carry the client point as two signed 16-bit halves and the wheel turn in the high half
// of the first parameter, as window messages do.
void ForwardPointerToInteractor(MouseInteractor& mouse, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    const int32_t x = static_cast<int16_t>(static_cast<uint32_t>(lParam) & 0xFFFF);
    const int32_t y = static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
    switch (message) {
    case kMsgMouseMove:
        mouse.OnMove(x, y);
        break;
    case kMsgLeftButtonDown:
        mouse.OnButtonDown(MouseInteractor::ButtonLeft, x, y);
        break;
    case kMsgLeftButtonUp:
        mouse.OnButtonUp(MouseInteractor::ButtonLeft, x, y);
        break;
    case kMsgRightButtonDown:
        mouse.OnButtonDown(MouseInteractor::ButtonRight, x, y);
        break;
    case kMsgRightButtonUp:
        mouse.OnButtonUp(MouseInteractor::ButtonRight, x, y);
        break;
    case kMsgMiddleButtonDown:
        mouse.OnButtonDown(MouseInteractor::ButtonMiddle, x, y);
        break;
    case kMsgMiddleButtonUp:
        mouse.OnButtonUp(MouseInteractor::ButtonMiddle, x, y);
        break;
    case kMsgMouseWheel:
        mouse.OnWheel(static_cast<int16_t>((wParam >> 16) & 0xFFFF));
        break;
    default:
        break;
    }
}

// One touch batch and what the analyzer made of it: to the current world's gesture sensors, and the
// gestures that steer the view to the touch interactor.
void DeliverGestures(Registry* registry, TouchGestureInteractor* interactor, MouseInteractor* mouse,
                     const std::vector<TouchRecord>& records, const TouchGestureAnalyzer::Result& result) {
    if (RootNode* root = ScenesOfWindow(registry)->GetCurrentRoot())
        DeliverTouchBatch(*root, records, result);
    if (mouse)
        MovePointerWithTouch(*mouse, result);
    if (interactor)
        for (const TouchGesture& gesture : result.gestures)
            if (TouchGestureAnalyzer::ReachesInteractor(gesture.code))
                interactor->OnGesture(gesture);
}

} // namespace

void MainWindow::OnInput(const platform::UiMessage& message) {
    // A press is the user acting: the world's scripts may open their links again.
    if (message.message == kMsgLeftButtonDown || message.message == kMsgRightButtonDown || message.message == kMsgKeyDown)
        m_registry->linkGate.UserActed();
    HandleRenderMessage(message.message, message.wParam, message.lParam, message.modifiers);
    switch (message.message) {
    // The cursor itself is chosen before each frame is drawn, once the frame's pick has said what is under
    // the pointer.
    case kMsgLeftButtonDown:
        m_leftHeld = true;
        break;
    case kMsgLeftButtonUp:
        m_leftHeld = false;
        if (m_cursors && m_registry->sensorUnderPointer < 0)
            m_cursors->SetDefaultCursor();
        break;
    case kMsgMouseMove:
        m_mouseInside = true;
        m_lastActivity = m_registry->GetEventTime();
        break;
    case kMsgRightButtonDown:
        m_lastActivity = m_registry->GetEventTime();
        break;
    case kMsgMouseLeave:
        m_mouseInside = false;
        break;
    default:
        break;
    }
}

void MainWindow::ApplyIdleCursor() {
    if (!m_cursors)
        return;
    constexpr double kIdleSeconds = 5.0;
    const double idle = m_registry->GetEventTime() - m_lastActivity;
    if (m_cursorHidden && (!m_fullScreen || idle < kIdleSeconds)) {
        m_cursors->SetHidden(false);
        m_cursorHidden = false;
    } else if (m_fullScreen && !m_cursorHidden && m_mouseInside && idle > kIdleSeconds) {
        m_cursors->SetHidden(true);
        m_cursorHidden = true;
    }
}

void MainWindow::UpdatePointerCursor() {
    if (!m_cursors)
        return;
    // The user cursor of the world whose scene is under the pointer, else of the current one.
    RootNode* root = nullptr;
    if (NodeBase* owner = m_registry->pointerScene ? m_registry->pointerScene->GetOwnerNode() : nullptr)
        root = dynamic_cast<RootNode*>(owner) ? static_cast<RootNode*>(owner)
                                               : dynamic_cast<RootNode*>(owner->GetRootContext(false));
    if (!root)
        root = ScenesOfWindow(m_registry)->GetCurrentRoot();
    const int32_t userCursor = root ? root->GetCursorIndex() : 0;
    const float angle = m_mouseInteractor ? static_cast<float>(m_mouseInteractor->GetDragAngle()) : 0.0f;
    m_cursors->UpdateCursor(userCursor, m_registry->sensorUnderPointer, m_leftHeld, angle);
}

void MainWindow::OnTouch(const std::vector<platform::UiTouchPoint>& contacts, uint32_t timeMs) {
    std::vector<TouchRecord> records;
    records.reserve(contacts.size());
    bool allUp = true;
    for (const platform::UiTouchPoint& contact : contacts) {
        records.push_back({contact.x, contact.y, contact.up});
        allUp = allUp && contact.up;
    }
    // Event times are a wrapping millisecond count; only the step between batches matters.
    const float elapsed = m_touchSeen ? static_cast<float>(static_cast<uint32_t>(timeMs - m_lastTouchTime)) : 0.0f;
    m_touchSeen = true;
    m_lastTouchTime = timeMs;
    const float size = static_cast<float>(std::max(std::max(m_width, m_height), 1));
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    DeliverGestures(m_registry, m_touchInteractor, m_mouseInteractor, records, m_touchAnalyzer->OnTouch(records, elapsed, size, now));
    // The lift of the last finger is followed by the empty batch that ends the gesture.
    if (allUp && !records.empty())
        DeliverGestures(m_registry, m_touchInteractor, m_mouseInteractor, {}, m_touchAnalyzer->OnTouch({}, 0.0f, size, now));
}

intptr_t MainWindow::HandleRenderMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, int modifiers) {
    m_handled = true;
    m_registry->modifierKeys = static_cast<uint8_t>(modifiers);
    RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot();
    // Embedded, the host's window is the view and the host's loop drives it: its creation asks for
    // the frame timer (the period in milliseconds is the answer), its size is the view's, and each
    // tick or paint runs one frame.
    if (!m_frame) {
        switch (message) {
        case kMsgCreate:
            if (WindowManager* windows = m_registry->GetWindowManager()) {
                const int period = static_cast<int>(windows->GetMinimumFramePeriod() * 1000.0f);
                return static_cast<intptr_t>(FrameTimerMilliseconds(period));
            }
            return 0;
        case kMsgSize:
            Resize(static_cast<int>(static_cast<uint32_t>(lParam) & 0xFFFF),
                   static_cast<int>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF));
            return 0;
        case kMsgTimer:
        case kMsgPaint:
            if (WindowManager* windows = m_registry->GetWindowManager())
                windows->UpdateFrame();
            return 0;
        case kMsgDestroy:
            m_handled = false;
            return 0;
        default:
            break;
        }
    }
    switch (message) {
    case kMsgClose:
        DiscardRecordedViewpoints();
        RequestClose();
        return 0;
    case kMsgKeyDown: {
        const int key = static_cast<int>(wParam);
        int command = ShortcutCommand(key, modifiers);
        // The Pause and Stop keys act only on a recording that runs; a paused one resumes from the menu.
        if ((command == kCmdPause || command == kCmdStop) &&
            !(m_recorder->IsCapturing() && !m_recorder->IsSnapshotPending()))
            command = 0;
        // Bit 30, as window messages carry it: the key was already down (the keyboard repeats it).
        const bool repeat = (static_cast<uintptr_t>(lParam) & kKeyWasDownBit) != 0;
        // A shortcut's key reaches the key sensors too; its command runs after, as a posted one would.
        // The interactor hands the key to the key sensors itself: they must get it once.
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnKeyDown(key, repeat);
        else if (root && key > 0 && key < 256)
            DispatchKeyDown(*root, static_cast<uint8_t>(key), repeat);
        if (command)
            OnCommand(command);
        return 0;
    }
    case kMsgKeyUp: {
        const int key = static_cast<int>(wParam);
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnKeyUp(key);
        else if (root && key > 0 && key < 256)
            DispatchKeyUp(*root, static_cast<uint8_t>(key));
        return 0;
    }
    case kMsgChar:
        // Escape as a character belongs to the window (its key-down still reaches the key sensors); Enter
        // ends a StringSensor's text on its key-down, and as a character would add nothing.
        if (wParam == kCharEscape) {
            if (m_fullScreen)
                SetFullScreen(false);
        } else if (root && wParam < 0x10000 && wParam != kCharEnter) {
            DispatchCharacter(*root, static_cast<uint16_t>(wParam));
        }
        return 0;
    case kMsgMouseMove:
    case kMsgLeftButtonDown:
    case kMsgLeftButtonUp:
    case kMsgRightButtonDown:
    case kMsgRightButtonUp:
    case kMsgMiddleButtonDown:
    case kMsgMiddleButtonUp:
    case kMsgMouseWheel:
        if (m_mouseInteractor)
            ForwardPointerToInteractor(*m_mouseInteractor, message, wParam, lParam);
        return 0;
    case kMsgKillFocus: {
        m_registry->focusLost = true;
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnFocusLost();
        // A gesture under way ends with the focus: its end reaches the sensors and the navigation.
        TouchGestureAnalyzer::Result ended;
        m_touchAnalyzer->SetState(TouchGestureAnalyzer::State::Idle, ended);
        DeliverGestures(m_registry, m_touchInteractor, m_mouseInteractor, {}, ended);
        return 0;
    }
    case kMsgCommand:
        OnCommand(static_cast<int>(wParam & 0xFFFF));
        return 0;
    default:
        m_handled = false;
        return 0;
    }
}

void MainWindow::OnFilesDropped(const std::vector<std::string>& paths, int x, int y) {
    m_registry->Log("INFO: File dropped");
    if (paths.empty())
        return;
    SceneManager* scenes = ScenesOfWindow(m_registry);
    RootNode* root = scenes->GetCurrentRoot();
    // Only a world that holds DropSensors of its own picks; those of its Inline scenes do not count.
    if (root && root->GetDropSensorCount() != 0) {
        bool taken = false;
        // The DropSensor under the drop point gets every file; a drop it takes opens nothing.
        const SceneBase& scene = root->GetRootScene();
        const int width = scene.GetViewportWidth();
        const int height = scene.GetViewportHeight();
        SPtr<ModuleBase> module = m_registry->CreateModule(kModuleRayIntersector);
        auto* intersector = dynamic_cast<RayIntersectorBase*>(module.Get());
        // A drop on the bars around the view has no geometry under it.
        const bool inView = x >= 0 && y >= 0 && x < width && y < height;
        if (intersector && inView) {
            const float pointX = 2.0f * static_cast<float>(x) / static_cast<float>(width) - 1.0f;
            const float pointY = 1.0f - 2.0f * static_cast<float>(y) / static_cast<float>(height);
            taken = intersector->ProcessDrop(pointX, pointY, static_cast<float>(width) / static_cast<float>(height),
                                             paths);
        }
        if (taken || scenes->GetDropSensorDisablesDropFiles())
            return;
    }
    LoadUrl(paths.front(), std::string(), std::string(), true, true, std::string());
}

} // namespace core
