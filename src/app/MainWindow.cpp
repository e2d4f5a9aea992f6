#include "app/MainWindow.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/History.h"
#include "app/ImportCommand.h"
#include "app/LocationFetch.h"
#include "app/MainWindowInternal.h"
#include "app/MenuModel.h"
#include "app/ToolbarLayout.h"
#include "app/UpdateCheck.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/module/PluginBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "media/video/Recorder.h"
#include "media/video/VideoSettingsModel.h"
#include "platform/TouchInput.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/Avatar.h"
#include "runtime/CursorArt.h"
#include "runtime/CursorManager.h"
#include "runtime/SceneActivation.h"
#include "runtime/SceneManager.h"
#include "runtime/TouchGestureAnalyzer.h"
#include "runtime/ViewpointTour.h"
#include "services/Registry.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {

namespace {

using platform::UiMenuEntry;
using namespace core::ui;

// The recorder's questions go to the window's dialogs; its fixed time step to the window manager.
class MainWindowRecorderHost final : public RecorderHost {
public:
    MainWindowRecorderHost(MainWindow& window, Registry* registry) : m_window(window), m_registry(registry) {}
    std::string AskFolder(const std::string& title) override {
        return platform::AskFolderName(Parent(), title);
    }
    std::string AskSaveFileName(const std::string& title, const std::string& filterName,
                                const std::string& pattern) override {
        return platform::AskFileName(Parent(), true, title, {{filterName, pattern}});
    }
    bool AskYesNo(const std::string& caption, const std::string& text) override {
        return platform::AskYesNo(Parent(), caption, text);
    }
    std::string AskSnapshotFileName() override { return m_window.AskScreenshotFileName(); }
    void SetFixedTimeStep(bool on) override {
        if (WindowManager* manager = m_registry->GetWindowManager())
            manager->SetFixedStep(on);
    }
    void GetViewportSize(int& width, int& height) override {
        width = m_window.GetWidth();
        height = m_window.GetHeight();
    }

private:
    void* Parent() const { return m_window.GetFrame() ? m_window.GetFrame()->GetNativeWindow() : nullptr; }

    MainWindow& m_window;
    Registry* m_registry;
};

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
    void HideCursor() override { m_frame.SetViewBlankCursor(); }

private:
    platform::UiFrame& m_frame;
};

} // namespace

SceneManager* ScenesOfWindow(Registry* registry) {
    return static_cast<SceneManager*>(registry->GetSceneManager());
}

Avatar* CurrentAvatar(Registry* registry) {
    SceneBase* scene = registry->GetNavigationScene();
    return scene ? dynamic_cast<Avatar*>(scene->GetAvatar()) : nullptr;
}

MainWindow::MainWindow(Registry* registry)
    : OWindow(registry), m_menus(std::make_unique<MenuModel>()), m_toolbar(std::make_unique<ToolbarLayout>(registry)),
      m_touchAnalyzer(std::make_unique<TouchGestureAnalyzer>()),
      m_recorderHost(std::make_unique<MainWindowRecorderHost>(*this, registry)),
      m_recorder(std::make_unique<Recorder>(registry, m_recorderHost.get())),
      m_recordingSettings(std::make_unique<VideoSettingsModel>()),
      m_viewpointRecorder(std::make_unique<ViewpointRecorder>(registry)) {
    m_toolbar->Load();
    m_registry->GetSetting("config/interface/fullScreenWidth", m_fullScreenWidth);
    m_registry->GetSetting("config/interface/fullScreenHeight", m_fullScreenHeight);
    m_registry->GetSetting("config/interface/enableRightClickMenu", m_rightClickMenuEnabled);
}

MainWindow::~MainWindow() {
    Close();
}

bool MainWindow::Create(int x, int y, int width, int height, const std::string& title, bool fullScreen) {
    platform::UiFrame::Handlers handlers;
    handlers.closeRequested = [this] { HandleRenderMessage(kMsgClose, 0, 0, 0); };
    handlers.viewResized = [this](int w, int h) { Resize(w, h); };
    handlers.command = [this](int id) { OnCommand(id); };
    handlers.input = [this](const platform::UiMessage& message) { OnInput(message); };
    handlers.filesDropped = [this](const std::vector<std::string>& paths, int x, int y) {
        OnFilesDropped(paths, x, y);
    };
    handlers.touch = [this](const std::vector<platform::UiTouchPoint>& contacts, uint32_t timeMs) {
        OnTouch(contacts, timeMs);
    };
    handlers.contextMenu = [this] {
        bool enabled = m_rightClickMenuEnabled;
        if (SceneBase* scene = m_registry->GetNavigationScene())
            if (NavigationInfoBase* info = scene->GetBoundNavigationInfo())
                enabled = enabled && info->GetEnableRightClickMenuField().GetValue();
        if (!m_frame || !enabled)
            return;
        // The popup shows the bar's marks: they are brought up to date as an opening Navigation menu does it.
        OnMenuOpening(MenuModel::kMenuNavigation);
        m_frame->PopupMenu(m_menus->BuildPopup(GetMenuState()));
    };
    handlers.menuOpening = [this](int id) { OnMenuOpening(id); };
    handlers.indicatorClicked = [this](int which) { OnIndicator(which); };
    handlers.toolbarMenu = [this] {
        if (!m_frame)
            return;
        std::vector<UiMenuEntry> menu = MenuModel::BuildToolbarMenu();
        const int chosen = !m_toolbar->ShowText()    ? kCmdToolbarIcons
                           : !m_toolbar->ShowIcons() ? kCmdToolbarText
                                                     : kCmdToolbarTextAndIcons;
        for (UiMenuEntry& entry : menu) {
            entry.checked = entry.id == chosen;
            entry.enabled = !m_toolbar->IsLocked();
        }
        m_frame->PopupMenu(menu);
    };
    // A world activated before the window existed keeps its title.
    if (m_titleText.empty())
        m_titleText = title;
    // The bar, the toolbar and the Viewpoints menu are built once here, in their final state: each widget
    // built again after the frame was shown is made and realized twice.
    LoadHistory();
    // The render engine's multisampled context can draw only to a window made with such a visual.
    bool antiAliasing = true;
    int samples = 3;
    m_registry->GetSetting("config/rendering/openGL/antiAliasing", antiAliasing);
    m_registry->GetSetting("config/rendering/openGL/antiAliasingSamplePerPixel", samples);
    m_frame = platform::UiFrame::Create(m_titleText, x == kUseDefault ? -1 : x, y == kUseDefault ? -1 : y,
                                        width == kUseDefault ? -1 : width, height == kUseDefault ? -1 : height,
                                        m_menus->BuildBar(GetMenuState()), m_toolbar->Buttons(),
                                        m_toolbar->ShowText(), m_toolbar->ShowIcons(), std::move(handlers),
                                        antiAliasing ? std::max(samples, 1) : 0);
    if (!m_frame)
        return false;
    RefreshViewpointMenu(true);
    m_cursorDevice = std::make_unique<MainWindowCursorDevice>(*m_frame);
    m_cursors = std::make_unique<CursorManager>(*m_cursorDevice);
    m_cursors->SetDefaultCursor();
    RefreshMarks();
    m_frame->GetViewSize(m_width, m_height);
    m_frame->SetChecked(kCmdToolbar, true);
    m_frame->SetChecked(kCmdStatusBar, true);
    if (fullScreen)
        SetFullScreen(true);
    return true;
}

void MainWindow::Close() {
    // A running recording finishes its file while the engine it captures from is still there.
    if (m_recorder) {
        m_recorder->Stop();
        m_recorder->SetRenderEngine(nullptr);
    }
    // The checker's thread ends before the window it reports to.
    m_updateChecker.reset();
    m_converter.reset();
    m_locationFetch.reset();
    m_locationBeingRead.reset();
    // The flight's temporary viewpoint holds its world: it goes before the world does.
    m_viewpointTour.reset();
    if (m_toolbar && !m_toolbar->Save())
        m_registry->LogWarning("Unable to save the toolbar layout");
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
    // A screen that cannot take the size asked for leaves the window as it was.
    if (m_frame && !m_frame->SetFullScreen(on, m_fullScreenWidth, m_fullScreenHeight))
        on = false;
    m_fullScreen = on;
    m_registry->fullScreen = on;
}

bool MainWindow::AttachRenderSurface(uintptr_t parentWindow) {
    const uintptr_t surface = parentWindow ? parentWindow : (m_frame ? m_frame->GetRenderWindow() : 0);
    if (!surface)
        return false;
    m_engineReference = m_registry->CreateModule(kModuleRenderEngine);
    m_engine = dynamic_cast<RenderEngineBase*>(m_engineReference.Get());
    if (!m_engine) {
        m_engineReference = nullptr;
        m_registry->LogError("No rendering module available!");
        m_registry->LogError("Render Object Factory haven't been initialized!");
        // The window cannot draw, so what went wrong shows in the console.
        WindowManager* manager = m_registry->GetWindowManager();
        if (manager && m_registry->WarningFlag())
            manager->ShowConsole(m_frame ? m_frame->GetNativeWindow() : nullptr);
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
    // The view takes touches as it is made; what the screen can follow is the system's to tell.
    if (const int touches = QueryMaximumTouches(); touches > 0)
        m_registry->GetSystemProperties().touchPoints = touches;
    // A screenshot or recording asked for before the first drawn frame reaches the engine too.
    m_recorder->SetRenderEngine(m_engine);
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

void MainWindow::Render(bool force) {
    ApplyIdleCursor();
    if (m_leftHeld || m_mouseInside)
        UpdatePointerCursor();
    OWindow::Render(force);
    if (m_viewpointTour)
        m_viewpointTour->UpdateTour();
    if (m_recorder && m_engine && m_engine->IsInitialized())
        m_recorder->ProcessFrame(m_engine);
}

void MainWindow::Activate(bool on) {
    (void)on;
    RefreshMarks();
}

void MainWindow::MakeRenderContextCurrent() {
    if (m_engine)
        m_engine->MakeCurrent();
}

void MainWindow::GetScreenSize(int& width, int& height) const {
    width = 0;
    height = 0;
    if (m_frame)
        m_frame->GetScreenSize(width, height);
}

void MainWindow::SetFrameTimer(int milliseconds, bool on) {
    (void)on;
    // Our own loop paces the frames of the stand-alone window; an embedded view is paced by its host's
    // timer, which takes the new period in place of the old.
    if (m_frame)
        return;
    if (PluginBase* host = m_registry->GetPlugin())
        host->SetWindowTimer(kFrameTimerId, FrameTimerMilliseconds(milliseconds));
}

void MainWindow::ProcessUIRequests() {
    const uint32_t requests = m_registry->pendingRequests;
    m_registry->pendingRequests = 0;
    if (requests & Registry::kRequestLoadWorld) {
        const std::string url = m_registry->pendingUrl;
        m_registry->pendingUrl.clear();
        if (!url.empty())
            LoadUrl(url, std::string(), std::string(), true, true, std::string());
    }
    // Both asked in one frame: each is weighed against the state the frame began with, so one toggle runs.
    const bool wasFullScreen = m_fullScreen;
    if (((requests & Registry::kRequestEnterFullScreen) && !wasFullScreen) ||
        ((requests & Registry::kRequestLeaveFullScreen) && wasFullScreen))
        SetFullScreen(!wasFullScreen);
    WindowManager* manager = m_registry->GetWindowManager();
    if (manager && (requests & Registry::kRequestQuit))
        manager->Quit();
    if (m_cursors) {
        if (requests & Registry::kRequestShowCursor) {
            m_cursors->SetHidden(false);
            m_cursorHidden = false;
        }
        if (requests & Registry::kRequestHideCursor) {
            m_cursors->SetHidden(true);
            m_cursorHidden = true;
        }
    }
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    if (manager) {
        if (requests & Registry::kRequestShowConsole)
            manager->ShowConsole(parent);
        if (requests & Registry::kRequestHideConsole)
            manager->HideConsole();
        if (requests & Registry::kRequestToggleConsole)
            ToggleConsole();
    }
    if ((requests & Registry::kRequestLoadCursorFiles) && m_cursors)
        if (RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot())
            m_cursors->LoadUserCursors(root->GetCursorFiles());
    if (manager && (requests & Registry::kRequestSetFrameRate))
        manager->SetMaxFrameRate(m_registry->requestedFrameRate);
}

void MainWindow::ReleaseWorldObjects() {
    m_viewpointTour.reset();
}

void MainWindow::WorldActivated(const std::string& title) {
    // The flight's temporary viewpoint belongs to the world that is going.
    m_viewpointTour.reset();
    m_titleText = title.empty() ? m_registry->GetDisplayName() : title;
    m_titleChanged = true;
    if (m_frame)
        m_frame->SetTitle(m_titleText);
    m_viewpointSignature.clear();
    RefreshViewpointMenu();
    RefreshMarks();
}

void MainWindow::ApplySceneSettings(const SceneSettings& settings) {
    const bool helpChanged = settings.customHelpMenuLabel != m_helpLabel || settings.customHelpMenuUrl != m_helpUrl;
    m_helpLabel = settings.customHelpMenuLabel;
    m_helpUrl = settings.customHelpMenuUrl;
    for (const std::string& name : settings.disabledMenus)
        m_menus->DisableMenu(name);
    if (m_menus->ApplyDisabledMenus() || helpChanged)
        RebuildMenus();
    // A world that names buttons to hide locks the toolbar until the next world, whether or not a name
    // matched a button.
    for (const std::string& label : settings.disabledToolbarButtons)
        m_toolbar->HideButtonByName(label);
    if (!settings.disabledToolbarButtons.empty()) {
        m_toolbar->Lock();
        RefreshToolbar();
    }
    if (settings.showToolbar && *settings.showToolbar != m_toolbarShown)
        ToggleToolbar();
    if (settings.showStatusBar && *settings.showStatusBar != m_statusBarShown)
        ToggleStatusBar();
}

void MainWindow::AfterFrame() {
    UpdateStatusBar();
    PollImport();
    PollLocation();
    if (m_updateChecker && m_updateChecker->IsFinished()) {
        UpdateInfo info;
        if (m_updateChecker->TakeResult(info))
            SetUpdateInfo(info.version, info.location);
        m_updateChecker.reset();
    }
    RefreshViewpointMenu();
    RefreshNavigationStates();
    RefreshMarks();
}

void MainWindow::UpdateStatusBar() {
    if (m_frameRateInterval > 1.0f) {
        m_frameRate = static_cast<float>(m_frameCount) / m_frameRateInterval;
        if (RenderEngineBase* engine = GetRenderEngine())
            engine->GetStatistics().frameRate = m_frameRate;
        char text[32];
        std::snprintf(text, sizeof(text), "FPS: %.2f", static_cast<double>(m_frameRate));
        SetStatusPart(0, text);
        m_frameCount = 0;
        m_frameRateInterval = 0.0f;
    }
    // Embedded, there is no status bar: the text is the host's to take.
    if (m_frame && m_registry->StatusChangedFlag()) {
        SetStatusPart(1, m_registry->GetStatusText());
        m_registry->StatusChangedFlag() = false;
    }
    // The warning indicator is always drawn; its picture and tooltip say whether the content warned.
    const int warnings = m_registry->WarningFlag() ? 1 : 0;
    if (m_frame && warnings != m_warningIndicator) {
        m_warningIndicator = warnings;
        m_frame->SetIndicator(platform::UiFrame::kIndicatorWarning, true,
                              warnings ? "Content has Warnings" : "No Warnings",
                              warnings ? "dialog-warning" : "dialog-information");
    }
}

void MainWindow::OnIndicator(int which) {
    if (which == platform::UiFrame::kIndicatorWarning)
        ToggleConsole();
    else
        ShowUpdateDialog();
}

void MainWindow::SetStatusPart(int part, const std::string& text) {
    std::string& current = m_statusParts[static_cast<size_t>(part)];
    if (current == text)
        return;
    current = text;
    if (m_frame)
        m_frame->SetStatusText(part, text);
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

} // namespace core
