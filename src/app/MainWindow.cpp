#include "app/MainWindow.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/History.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/scene/RootNode.h"
#include "image/JPEGLoader.h"
#include "image/TGALoader.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/Avatar.h"
#include "runtime/CursorArt.h"
#include "runtime/CursorManager.h"
#include "runtime/GestureDelivery.h"
#include "runtime/KeyboardInteractor.h"
#include "runtime/MouseInteractor.h"
#include "runtime/SceneManager.h"
#include "runtime/TouchGestureAnalyzer.h"
#include "runtime/TouchGestureInteractor.h"
#include "services/Registry.h"
#include "services/net/UrlInfo.h"
#include "services/util/HighResolutionTimer.h"

namespace core {

namespace {

using platform::UiMenuEntry;
using namespace core::ui;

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

// GL_RGB: packed R G B bytes, what the image writers take.
constexpr uint32_t kCaptureRgb = 0x1907;
constexpr int kJpegQuality = 90;
constexpr int kDefaultHistoryLength = 5;
// Names the recent-files submenu; no command has a negative id.
constexpr int kRecentSubmenu = -1;

struct Shortcut {
    int key;
    int modifiers;
    int command;
};

// Keys with exactly these modifiers post the command.
constexpr Shortcut kShortcuts[] = {
    {'O', kModControl, kCmdOpen},
    {'L', kModControl, kCmdOpenLocation},
    {'Q', kModControl, kCmdExit},
    {'E', kModControl, kCmdExport},
    {'S', kModControl, kCmdScreenshot},
    {'A', kModControl | kModAlt, kCmdViewAll},
    {'H', kModControl | kModAlt, kCmdHeadlight},
    {'C', kModControl | kModAlt, kCmdCollision},
    {'G', kModControl | kModAlt, kCmdGravity},
    {'R', kModControl | kModAlt, kCmdResetNavigation},
    {'S', kModControl | kModAlt, kCmdStraighten},
    {'1', kModControl | kModAlt, kCmdNavigationModeFirst},
    {'2', kModControl | kModAlt, kCmdNavigationModeFirst + 1},
    {'3', kModControl | kModAlt, kCmdNavigationModeFirst + 2},
    {'4', kModControl | kModAlt, kCmdNavigationModeFirst + 3},
    {'5', kModControl | kModAlt, kCmdNavigationModeFirst + 4},
    {'C', kModControl | kModShift, kCmdConsole},
    {'O', kModControl | kModShift, kCmdOptions},
    {kKeyHome, 0, kCmdFirstViewpoint},
    {kKeyPageUp, 0, kCmdPreviousViewpoint},
    {kKeyPageDown, 0, kCmdNextViewpoint},
    {kKeyEnd, 0, kCmdLastViewpoint},
    {kKeyF11, 0, kCmdFullScreen},
    {kKeyReturn, kModAlt, kCmdFullScreen},
};

std::string NavigationLabel(const std::string& name, size_t index) {
    std::string label = "&";
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        label += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return label + " \tCtrl+Alt+" + std::to_string(index + 1);
}

SceneManager* ScenesOfWindow(Registry* registry) {
    return static_cast<SceneManager*>(registry->GetSceneManager());
}

Avatar* CurrentAvatar(Registry* registry) {
    SceneBase* scene = registry->GetNavigationScene();
    return scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
}

} // namespace

namespace {

// The view's cursors through the toolkit frame.
class MainWindowCursorDevice : public CursorDevice {
public:
    explicit MainWindowCursorDevice(platform::UiFrame& frame) : m_frame(frame) {}
    uintptr_t MakeCursor(const CursorImage& image) override {
        return m_frame.MakeCursor(image.pixels, CursorImage::kSize, CursorImage::kSize, image.hotX, image.hotY);
    }
    uintptr_t LoadCursorFile(const std::string& path) override { return m_frame.LoadCursorFile(path); }
    void ShowCursor(uintptr_t cursor) override { m_frame.SetViewCursor(cursor); }
    void ShowWaitCursor() override { m_frame.SetViewWaitCursor(); }

private:
    platform::UiFrame& m_frame;
};

} // namespace

MainWindow::MainWindow(Registry* registry)
    : OWindow(registry), m_touchAnalyzer(std::make_unique<TouchGestureAnalyzer>()) {}

MainWindow::~MainWindow() {
    Close();
}

std::vector<UiMenuEntry> MainWindow::BuildMenus() const {
    std::vector<UiMenuEntry> navigation;
    const int none = m_registry->GetNavigationTypeId("NONE");
    const size_t modes = std::min<size_t>(m_registry->GetNavigationTypeCount(),
                                          kCmdNavigationModeLast - kCmdNavigationModeFirst + 1);
    for (size_t i = 0; i < modes; ++i) {
        if (static_cast<int>(i) == none)
            continue;
        navigation.push_back({kCmdNavigationModeFirst + static_cast<int>(i),
                              NavigationLabel(m_registry->GetNavigationTypeName(static_cast<int16_t>(i)), i), true, {}});
    }
    navigation.push_back({});
    navigation.push_back({kCmdViewAll, "&View All \tCtrl+Alt+A", false, {}});
    navigation.push_back({});
    navigation.push_back({kCmdHeadlight, "&HeadLight \tCtrl+Alt+H", true, {}});
    navigation.push_back({kCmdCollision, "&Collision \tCtrl+Alt+C", true, {}});
    navigation.push_back({kCmdGravity, "&Gravity \tCtrl+Alt+G", true, {}});
    navigation.push_back({});
    navigation.push_back({kCmdResetNavigation, "&Reset Navigation \tCtrl+Alt+R", false, {}});
    return {
        {0, "&File", false,
         {{kCmdOpen, "&Open File...\tCtrl+O", false, {}},
          {kRecentSubmenu, "Open &Recent", false, {}, true},
          {kCmdReload, "&Reload", false, {}},
          {kCmdExport, "&Export...\tCtrl+E", false, {}},
          {},
          {kCmdExit, "E&xit\tCtrl+Q", false, {}}}},
        {0, "&View", false,
         {{kCmdToolbar, "&Toolbar", true, {}},
          {kCmdStatusBar, "&Status Bar", true, {}},
          {},
          {kCmdFullScreen, "&Fullscreen \tAlt+Enter", false, {}}}},
        {0, "&Navigation", false, navigation},
        {0, "&Tools", false,
         {{kCmdConsole, "&Console... \tCtrl+Shift+C", false, {}},
          {},
          {kCmdOptions, "&Options... \tCtrl+Shift+O", false, {}}}},
        {0, "&Recording", false, {{kCmdScreenshot, "&Screenshot \tCtrl+S", false, {}}}},
        {0, "&Help", false, {{kCmdAbout, "&About...", false, {}}}},
    };
}

std::vector<UiMenuEntry> MainWindow::BuildPopupMenu() const {
    const std::vector<UiMenuEntry> bar = BuildMenus();
    // Copies of the bar's submenus: the popup never shares (or destroys) what the bar holds.
    return {{0, "&Navigation", false, bar[2].items}, {kCmdFullScreen, "&Fullscreen \tAlt+Enter", false, {}}};
}

bool MainWindow::Create(int x, int y, int width, int height, const std::string& title, bool fullScreen) {
    platform::UiFrame::Handlers handlers;
    handlers.closeRequested = [this] { HandleRenderMessage(kMsgClose, 0, 0, 0); };
    handlers.viewResized = [this](int w, int h) { Resize(w, h); };
    handlers.command = [this](int id) { OnCommand(id); };
    handlers.input = [this](const platform::UiMessage& message) { OnInput(message); };
    handlers.fileDropped = [this](const std::string& path) {
        m_registry->Log("INFO: File dropped");
        LoadUrl(path, std::string(), std::string(), true, true, std::string());
    };
    handlers.touch = [this](const std::vector<platform::UiTouchPoint>& contacts, uint32_t timeMs) {
        OnTouch(contacts, timeMs);
    };
    handlers.contextMenu = [this] {
        if (m_frame)
            m_frame->PopupMenu(BuildPopupMenu());
    };
    const std::vector<platform::UiToolButton> buttons = {
        {kCmdOpen, "Open", "document-open", false},
        {kCmdReload, "Reload", "view-refresh", false},
        {0, "", "", false},
        {kCmdViewAll, "View All", "zoom-fit-best", false},
        {kCmdResetNavigation, "Reset", "go-home", false},
        {0, "", "", false},
        {kCmdScreenshot, "Screenshot", "camera-photo", false},
        {kCmdConsole, "Console", "utilities-terminal", false},
    };
    // A world activated before the window existed keeps its title.
    if (m_titleText.empty())
        m_titleText = title;
    m_frame = platform::UiFrame::Create(m_titleText, x == kUseDefault ? -1 : x, y == kUseDefault ? -1 : y,
                                        width == kUseDefault ? -1 : width, height == kUseDefault ? -1 : height,
                                        BuildMenus(), buttons, std::move(handlers));
    if (!m_frame)
        return false;
    m_cursorDevice = std::make_unique<MainWindowCursorDevice>(*m_frame);
    m_cursors = std::make_unique<CursorManager>(*m_cursorDevice);
    m_cursors->LoadCursors();
    m_cursors->SetDefaultCursor();
    m_frame->GetViewSize(m_width, m_height);
    m_frame->SetChecked(kCmdToolbar, true);
    m_frame->SetChecked(kCmdStatusBar, true);
    if (fullScreen)
        SetFullScreen(true);
    return true;
}

void MainWindow::CreateMenu() {
    int length = kDefaultHistoryLength;
    m_registry->GetSetting("config/interface/historyLength", length);
    m_history = std::make_unique<History>(m_registry->GetRecentFilesPath(), length);
    m_history->Load();
    RefreshRecentMenu();
    RefreshMarks();
}

void MainWindow::RefreshRecentMenu() {
    if (!m_frame || !m_history)
        return;
    std::vector<UiMenuEntry> items;
    const std::vector<std::string>& entries = m_history->GetEntries();
    // A long history stops at the end of its id range rather than reach another command's ids.
    const size_t shown = std::min<size_t>(entries.size(), kCmdRecentLast - kCmdRecentFirst + 1);
    for (size_t i = 0; i < shown; ++i) {
        std::string label;
        for (char c : entries[i])
            label += c == '&' ? std::string("&&") : std::string(1, c);
        items.push_back({kCmdRecentFirst + static_cast<int>(i), label, false, {}});
    }
    m_frame->SetSubmenuItems(kRecentSubmenu, items);
}

void MainWindow::Close() {
    if (m_history) {
        m_history->Save();
        m_history.reset();
    }
    if (m_engine) {
        if (m_registry->GetMainRenderEngine() == m_engine)
            m_registry->SetMainRenderEngine(nullptr);
        m_engine->MakeCurrent();
        m_engine->ResetCaches();
        m_engine->Release();
        m_engine = nullptr;
        m_renderEngine = nullptr;
        m_engineReference = nullptr;
    }
    m_cursors.reset();
    m_cursorDevice.reset();
    m_frame.reset();
}

void MainWindow::SetFullScreen(bool on) {
    m_fullScreen = on;
    m_registry->fullScreen = on;
    if (m_frame)
        m_frame->SetFullScreen(on);
}

bool MainWindow::AttachRenderSurface(uintptr_t parentWindow) {
    const uintptr_t surface = parentWindow ? parentWindow : (m_frame ? m_frame->GetRenderWindow() : 0);
    if (!surface)
        return false;
    m_engineReference = m_registry->CreateModule(kModuleRenderEngine);
    m_engine = dynamic_cast<RenderEngineBase*>(m_engineReference.Get());
    if (!m_engine) {
        m_engineReference = nullptr;
        return false;
    }
    if (!m_engine->Initialize(surface, m_width, m_height)) {
        m_engine->Release();
        m_engine = nullptr;
        m_engineReference = nullptr;
        return false;
    }
    m_renderEngine = m_engine;
    m_registry->SetMainRenderEngine(m_renderEngine);
    if (SceneBase* scene = m_registry->GetCurrentScene())
        scene->SetViewportSize(m_width, m_height);
    return true;
}

void MainWindow::Resize(int width, int height) {
    if (width <= 0 || height <= 0)
        return;
    m_width = width;
    m_height = height;
    if (m_engine)
        m_engine->Resize(width, height);
    if (RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot())
        root->GetRootScene().SetViewportSize(width, height);
}

void MainWindow::Activate(bool on) {
    (void)on;
    RefreshMarks();
}

void MainWindow::MakeRenderContextCurrent() {
    if (m_engine)
        m_engine->MakeCurrent();
}

bool MainWindow::LoadUrl(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                         bool addToHistory, bool replaceWorld, const std::string& localFile) {
    HighResolutionTimer timer;
    timer.Start();
    if (m_cursors)
        m_cursors->SetWaitCursor();
    const bool loaded = LoadWorld(url, baseUrl, extensionHint, true, replaceWorld, localFile);
    const double seconds = timer.GetElapsedMilliseconds() / 1000.0;
    if (seconds > 1.0) {
        char text[64];
        std::snprintf(text, sizeof(text), "INFO: FileLoading Time %f seconds.", seconds);
        m_registry->Log(text);
    }
    if (loaded && addToHistory && m_history) {
        m_history->Add(UrlInfo(url, baseUrl).GetUrl());
        m_history->Save();
        RefreshRecentMenu();
    }
    RefreshMarks();
    return loaded;
}

bool MainWindow::LoadModelAsString(const std::string& text, const std::string& baseUrl, const std::string& typeName) {
    return LoadSceneText(text, baseUrl, typeName);
}

void MainWindow::GetScreenSize(int& width, int& height) const {
    width = 0;
    height = 0;
    if (m_frame)
        m_frame->GetScreenSize(width, height);
}

void MainWindow::SetFrameTimer(int milliseconds, bool on) {
    // Our own loop paces the frames of the stand-alone window; there is no host loop to drive.
    (void)milliseconds;
    (void)on;
}

void MainWindow::ProcessUIRequests() {
    const uint32_t requests = m_registry->pendingRequests;
    m_registry->pendingRequests = 0;
    if (requests & Registry::kRequestEnterFullScreen)
        SetFullScreen(true);
    if (requests & Registry::kRequestLeaveFullScreen)
        SetFullScreen(false);
    WindowManager* manager = m_registry->GetWindowManager();
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    if (manager) {
        if (requests & Registry::kRequestShowConsole)
            manager->ShowConsole(parent);
        if (requests & Registry::kRequestHideConsole)
            manager->HideConsole();
        if (requests & Registry::kRequestToggleConsole)
            ToggleConsole();
        if (requests & Registry::kRequestQuit)
            manager->Quit();
    }
}

void MainWindow::WorldActivated(const std::string& title) {
    m_titleText = title.empty() ? m_registry->GetDisplayName() : title;
    m_titleChanged = true;
    if (m_frame)
        m_frame->SetTitle(m_titleText);
    RefreshMarks();
}

void MainWindow::AfterFrame() {
    UpdateStatusBar();
}

void MainWindow::UpdateStatusBar() {
    if (m_frameRateInterval > 1.0f) {
        m_frameRate = static_cast<float>(m_frameCount) / m_frameRateInterval;
        char text[32];
        std::snprintf(text, sizeof(text), "FPS: %.2f", static_cast<double>(m_frameRate));
        SetStatusPart(0, text);
        m_frameCount = 0;
        m_frameRateInterval = 0.0f;
    }
    if (m_registry->StatusChangedFlag()) {
        SetStatusPart(1, m_registry->GetStatusText());
        m_registry->StatusChangedFlag() = false;
    }
    SetStatusPart(2, m_registry->WarningFlag() ? "Warnings" : "");
}

void MainWindow::SetStatusPart(int part, const std::string& text) {
    std::string& current = m_statusParts[static_cast<size_t>(part)];
    if (current == text)
        return;
    current = text;
    if (m_frame)
        m_frame->SetStatusText(part, text);
}

void MainWindow::RefreshMarks() {
    if (!m_frame)
        return;
    m_frame->SetChecked(kCmdHeadlight, GetHeadlight());
    m_frame->SetChecked(kCmdCollision, GetCollision());
    m_frame->SetChecked(kCmdGravity, GetGravity());
    Avatar* avatar = CurrentAvatar(m_registry);
    const int mode = avatar ? avatar->GetNavigationMode() : -1;
    for (int id = kCmdNavigationModeFirst; id <= kCmdNavigationModeLast; ++id)
        if (m_frame->HasCommand(id))
            m_frame->SetChecked(id, id - kCmdNavigationModeFirst == mode);
}

int MainWindow::ShortcutCommand(int key, int modifiers) {
    for (const Shortcut& shortcut : kShortcuts)
        if (shortcut.key == key && shortcut.modifiers == modifiers)
            return shortcut.command;
    return 0;
}

void MainWindow::OnInput(const platform::UiMessage& message) {
    HandleRenderMessage(message.message, message.wParam, message.lParam, message.modifiers);
    switch (message.message) {
    case kMsgLeftButtonDown:
        m_leftHeld = true;
        UpdatePointerCursor();
        break;
    case kMsgLeftButtonUp:
        m_leftHeld = false;
        UpdatePointerCursor();
        break;
    case kMsgMouseMove:
        UpdatePointerCursor();
        break;
    default:
        break;
    }
}

void MainWindow::UpdatePointerCursor() {
    if (!m_cursors)
        return;
    RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot();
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
    RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot();
    auto deliver = [&](const std::vector<TouchRecord>& batch, const TouchGestureAnalyzer::Result& result) {
        if (root)
            DeliverTouchBatch(*root, batch, result);
        if (m_touchInteractor)
            for (const TouchGesture& gesture : result.gestures)
                if (TouchGestureAnalyzer::ReachesInteractor(gesture.code))
                    m_touchInteractor->OnGesture(gesture);
    };
    deliver(records, m_touchAnalyzer->OnTouch(records, elapsed, size, now));
    // The lift of the last finger is followed by the empty batch that ends the gesture.
    if (allUp && !records.empty())
        deliver({}, m_touchAnalyzer->OnTouch({}, 0.0f, size, now));
}

intptr_t MainWindow::HandleRenderMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, int modifiers) {
    (void)lParam;
    m_handled = true;
    m_registry->modifierKeys = static_cast<uint8_t>(modifiers);
    RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot();
    switch (message) {
    case kMsgClose:
        RequestClose();
        return 0;
    case kMsgKeyDown: {
        const int key = static_cast<int>(wParam);
        if (key == kKeyEscape && m_fullScreen) {
            SetFullScreen(false);
            return 0;
        }
        if (const int command = ShortcutCommand(key, modifiers)) {
            OnCommand(command);
            return 0;
        }
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnKeyDown(key, false);
        if (root && key > 0 && key < 256)
            DispatchKeyDown(*root, static_cast<uint8_t>(key), false);
        return 0;
    }
    case kMsgKeyUp: {
        const int key = static_cast<int>(wParam);
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnKeyUp(key);
        if (root && key > 0 && key < 256)
            DispatchKeyUp(*root, static_cast<uint8_t>(key));
        return 0;
    }
    case kMsgChar:
        if (root && wParam < 0x10000)
            DispatchCharacter(*root, static_cast<uint16_t>(wParam));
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
    case kMsgKillFocus:
        m_registry->focusLost = true;
        if (m_keyboardInteractor)
            m_keyboardInteractor->OnFocusLost();
        return 0;
    case kMsgCommand:
        OnCommand(static_cast<int>(wParam & 0xFFFF));
        return 0;
    default:
        m_handled = false;
        return 0;
    }
}

void MainWindow::RequestClose() {
    if (WindowManager* manager = m_registry->GetWindowManager())
        manager->Quit();
}

void MainWindow::ToggleConsole() {
    WindowManager* manager = m_registry->GetWindowManager();
    if (!manager)
        return;
    if (manager->IsConsoleVisible())
        manager->HideConsole();
    else
        manager->ShowConsole(m_frame ? m_frame->GetNativeWindow() : nullptr);
}

void MainWindow::OpenFile() {
    if (!m_frame)
        return;
    const std::string path = platform::AskFileName(
        m_frame->GetNativeWindow(), false, "Open",
        {{"Worlds", "*.wrl;*.wrz;*.x3d;*.x3dv;*.x3dz;*.x3dvz;*.gz;*.kvf"}, {"All files", "*"}});
    if (!path.empty())
        LoadUrl(path, std::string(), std::string(), true, true, std::string());
}

void MainWindow::OnCommand(int id) {
    WindowManager* manager = m_registry->GetWindowManager();
    Avatar* avatar = CurrentAvatar(m_registry);
    SceneManager* scenes = ScenesOfWindow(m_registry);
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
        const size_t index = static_cast<size_t>(id - kCmdRecentFirst);
        if (m_history && index < m_history->GetEntries().size()) {
            const std::string url = m_history->GetEntries()[index];
            LoadUrl(url, std::string(), std::string(), true, true, std::string());
        }
        return;
    }
    if (id >= kCmdNavigationModeFirst && id <= kCmdNavigationModeLast) {
        const int mode = id - kCmdNavigationModeFirst;
        if (avatar && static_cast<size_t>(mode) < m_registry->GetNavigationTypeCount())
            avatar->SetNavigationMode(mode);
        RefreshMarks();
        return;
    }
    switch (id) {
    case kCmdOpen:
        OpenFile();
        break;
    case kCmdReload:
        if (RootNode* root = scenes->GetCurrentRoot(); root && !root->GetWorldUrl().empty())
            LoadUrl(root->GetWorldUrl(), std::string(), std::string(), false, true, std::string());
        break;
    case kCmdExit:
        RequestClose();
        break;
    case kCmdExport:
        AskExport();
        break;
    case kCmdToolbar:
        if (m_frame)
            m_frame->ShowToolbar(m_frame->IsChecked(kCmdToolbar));
        break;
    case kCmdStatusBar:
        if (m_frame)
            m_frame->ShowStatusBar(m_frame->IsChecked(kCmdStatusBar));
        break;
    case kCmdFullScreen:
        SetFullScreen(!m_fullScreen);
        break;
    // Each switch toggles what the avatar has now, whatever the menu mark shows.
    case kCmdHeadlight:
        SetHeadlight(!GetHeadlight());
        break;
    case kCmdCollision:
        SetCollision(!GetCollision());
        break;
    case kCmdGravity:
        SetGravity(!GetGravity());
        break;
    case kCmdViewAll:
        if (avatar)
            avatar->ViewAll(true);
        break;
    case kCmdResetNavigation:
        if (avatar)
            scenes->ResetView(avatar);
        break;
    case kCmdStraighten:
        if (avatar)
            scenes->StraightenView(avatar);
        break;
    case kCmdConsole:
        ToggleConsole();
        break;
    case kCmdOptions:
        if (manager)
            manager->ShowOptions(parent);
        break;
    case kCmdScreenshot: {
        const std::string path = AskScreenshotFileName();
        if (!path.empty() && !SaveScreenshot(path))
            m_registry->LogWarning("Unable to save the screenshot: " + path);
        break;
    }
    case kCmdAbout:
        platform::ShowMessageBox(m_registry->GetDisplayName() + " " + m_registry->GetVersionText() + "\n\n" +
                                     m_registry->GetCreditsText(),
                                 "About", false);
        break;
    default:
        break;
    }
    RefreshMarks();
}

bool MainWindow::ExportWorld(const std::string& path, bool sideFile) {
    SPtr<ContentHandlerBase> handler(m_registry->CreateLoader(kModuleModelExporter, path, std::string()));
    auto* writer = dynamic_cast<ModelExporterBase*>(handler.Get());
    if (!writer) {
        m_registry->LogWarning("Unable to create exporter for the specified file format");
        return false;
    }
    // What the writer reports is what the user is told.
    if (!writer->Export(path, nullptr, true, sideFile)) {
        m_registry->LogWarning("Unable to export file: " + path);
        return false;
    }
    m_registry->Log("Exported file: " + path);
    return true;
}

void MainWindow::AskExport() {
    SceneManager* scenes = ScenesOfWindow(m_registry);
    if (!m_frame || scenes->GetCurrentRoot() == scenes->GetLoadingRoot())
        return;
    std::string path = platform::AskFileName(m_frame->GetNativeWindow(), true, "Export",
                                             {{"VRML Files (*.wrl;*.vrml)", "*.wrl;*.vrml"}, {"X3D Files (*.x3d)", "*.x3d"}});
    if (path.empty())
        return;
    if (path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += ".wrl";
    if (ExportWorld(path, false))
        platform::ShowMessageBox("Exported file: " + path + " successfully!", "Export complete", false);
    else
        platform::ShowMessageBox("The file " + path + " could not be exported.", "Export", true);
}

std::string MainWindow::AskScreenshotFileName() {
    if (!m_nextScreenshotPath.empty()) {
        std::string path;
        path.swap(m_nextScreenshotPath);
        return path;
    }
    if (!m_frame)
        return {};
    std::string path = platform::AskFileName(m_frame->GetNativeWindow(), true, "Select image file name...",
                                             {{"JPEG image Files (*.jpg)", "*.jpg"}, {"TGA image Files (*.tga)", "*.tga"}});
    if (!path.empty() && path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += ".jpg";
    return path;
}

bool MainWindow::SaveScreenshot(const std::string& path) {
    if (!m_engine || !m_engine->IsInitialized() || m_width <= 0 || m_height <= 0)
        return false;
    std::lock_guard<std::recursive_mutex> lock(ScenesOfWindow(m_registry)->GetSceneLock());
    m_engine->MakeCurrent();
    m_engine->SetCaptureFormat(kCaptureRgb);
    m_engine->SetCapture(true, m_width, m_height);
    m_engine->BeginFrame();
    m_engine->RenderFrame();
    int width = 0, height = 0;
    const uint8_t* pixels = m_engine->GetCapturedFrame(width, height);
    bool written = false;
    if (pixels && width > 0 && height > 0) {
        // The capture is bottom-up; image files start at the top row.
        const size_t row = static_cast<size_t>(width) * 3;
        std::vector<uint8_t> topDown(row * static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            std::memcpy(topDown.data() + row * static_cast<size_t>(y),
                        pixels + row * static_cast<size_t>(height - 1 - y), row);
        const size_t dot = path.rfind('.');
        std::string extension = dot == std::string::npos ? std::string() : path.substr(dot + 1);
        for (char& c : extension)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        SPtr<ImageLoaderBase> writer;
        if (extension == "jpg" || extension == "jpeg")
            writer = new JPEGLoader(m_registry);
        else
            writer = new TGALoader(m_registry);
        written = writer->WriteImage(path, topDown.data(), width, height, kJpegQuality);
    }
    m_engine->SetCapture(false, m_width, m_height);
    return written;
}

} // namespace core
