#include "app/MainWindow.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "app/FileTypeRegistration.h"
#include "app/History.h"
#include "app/ImportCommand.h"
#include "app/MenuModel.h"
#include "app/ShellDialogs.h"
#include "app/ToolbarLayout.h"
#include "app/UpdateCheck.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/abstract/KeyDeviceSensorBase.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModuleBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/RenderStatistics.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointFileOpener.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "media/video/Recorder.h"
#include "media/video/VideoSettingsModel.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/ViewpointGroup.h"
#include "nodes/structure/WorldInfo.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "platform/gtk/UiRecordingDialog.h"
#include "runtime/Avatar.h"
#include "runtime/CursorArt.h"
#include "runtime/CursorManager.h"
#include "runtime/GestureDelivery.h"
#include "runtime/SceneActivation.h"
#include "runtime/KeyboardInteractor.h"
#include "runtime/MouseInteractor.h"
#include "runtime/SceneManager.h"
#include "runtime/TouchGestureAnalyzer.h"
#include "runtime/TouchGestureInteractor.h"
#include "runtime/ViewpointTour.h"
#include "services/Registry.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"
#include "services/util/FileUtils.h"
#include "services/util/HighResolutionTimer.h"
#include "services/util/ShellLink.h"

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

constexpr int kDefaultHistoryLength = 5;
// Names the recent-files submenu; no command has a negative id.
constexpr int kRecentSubmenu = -1;

constexpr int kUpdateTimeoutMs = 5000;

bool IsDescribedViewpoint(NodeBase* node) {
    const int type = node->GetNodeType();
    if (type != NodeTypeViewpoint && type != NodeTypeOrthoViewpoint && type != NodeTypeGeoViewpoint)
        return false;
    auto* viewpoint = dynamic_cast<ViewpointBase*>(node);
    return viewpoint && !viewpoint->GetDescriptionField().GetValue().empty();
}

// A group offers its viewpoints while it is displayed and the viewer is inside it (a group without a size
// has no inside and is always active).
ViewpointGroup* ActiveViewpointGroup(NodeBase* node) {
    if (node->GetNodeType() != NodeTypeViewpointGroup)
        return nullptr;
    auto* group = dynamic_cast<ViewpointGroup*>(node);
    if (!group || !group->GetDisplayedField().GetValue())
        return nullptr;
    const Vec3<float>& size = group->GetSizeField().GetValue();
    const bool unbounded = size.x == 0.0f && size.y == 0.0f && size.z == 0.0f;
    return unbounded || group->userInside ? group : nullptr;
}

void CollectDescribedViewpoints(const std::vector<NodeBase*>& list, std::vector<NodeBase*>& out) {
    for (NodeBase* node : list) {
        if (!node)
            continue;
        if (IsDescribedViewpoint(node))
            out.push_back(node);
        else if (ViewpointGroup* group = ActiveViewpointGroup(node))
            CollectDescribedViewpoints(group->GetViewpoints(), out);
    }
}

void BuildViewpointMenuNodes(const std::vector<NodeBase*>& list, const NodeBase* bound,
                             std::vector<ViewpointMenuNode>& out, std::string& signature) {
    for (NodeBase* node : list) {
        if (!node)
            continue;
        if (IsDescribedViewpoint(node)) {
            ViewpointMenuNode item;
            item.label = dynamic_cast<ViewpointBase*>(node)->GetDescriptionField().GetValue();
            item.bound = node == bound;
            signature += item.label + (item.bound ? "\x01*" : "\x01");
            out.push_back(std::move(item));
        } else if (ViewpointGroup* group = ActiveViewpointGroup(node)) {
            ViewpointMenuNode item;
            item.group = true;
            item.label = group->GetDescriptionField().GetValue();
            signature += "\x02" + item.label;
            BuildViewpointMenuNodes(group->GetViewpoints(), bound, item.children, signature);
            signature += "\x03";
            out.push_back(std::move(item));
        }
    }
}

// The Rendering menu's items by render mode: 0 smooth, 1 solid, 2 wireframe, 3 points.
constexpr int kRenderModeCommands[] = {kCmdRenderSmooth, kCmdRenderSolid, kCmdRenderWireframe, kCmdRenderPoints};

int RenderModeOfCommand(int id) {
    for (int mode = 0; mode < 4; ++mode)
        if (kRenderModeCommands[mode] == id)
            return mode;
    return 0;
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
    void HideCursor() override { m_frame.SetViewBlankCursor(); }

private:
    platform::UiFrame& m_frame;
};

} // namespace

MainWindow::MainWindow(Registry* registry)
    : OWindow(registry), m_menus(std::make_unique<MenuModel>()), m_toolbar(std::make_unique<ToolbarLayout>(registry)),
      m_touchAnalyzer(std::make_unique<TouchGestureAnalyzer>()),
      m_recorderHost(std::make_unique<MainWindowRecorderHost>(*this, registry)),
      m_recorder(std::make_unique<Recorder>(registry, m_recorderHost.get())),
      m_recordingSettings(std::make_unique<VideoSettingsModel>()),
      m_viewpointRecorder(std::make_unique<ViewpointRecorder>(registry)) {
    m_toolbar->Load();
}

MainWindow::~MainWindow() {
    Close();
}

MenuState MainWindow::GetMenuState() const {
    MenuState state;
    const size_t modes = m_registry->GetNavigationTypeCount();
    for (size_t i = 0; i < modes; ++i)
        state.navigationModes.push_back(m_registry->GetNavigationTypeName(static_cast<int16_t>(i)));
    state.noneIndex = m_registry->GetNavigationTypeId("NONE");
    if (m_history)
        state.recentFiles = m_history->GetEntries();
    if (SceneBase* scene = m_registry->GetCurrentScene()) {
        std::string signature;
        BuildViewpointMenuNodes(scene->GetViewpoints(), scene->GetBoundViewpoint(), state.viewpoints, signature);
    }
    RecordedViewpointNames(state.recordedViewpoints, state.boundRecordedViewpoint);
    state.helpLabel = m_helpLabel;
    state.helpUrl = m_helpUrl;
    state.hasOwnWindow = m_frame != nullptr;
    return state;
}

void MainWindow::RebuildMenus() {
    if (!m_frame)
        return;
    m_frame->SetMenus(m_menus->BuildBar(GetMenuState()));
    m_frame->SetChecked(kCmdToolbar, m_toolbarShown);
    m_frame->SetChecked(kCmdStatusBar, m_statusBarShown);
    m_viewpointSignature.clear();
    RefreshViewpointMenu();
    RefreshMarks();
}

void MainWindow::RefreshViewpointMenu() {
    SceneBase* scene = m_registry->GetCurrentScene();
    std::vector<ViewpointMenuNode> nodes;
    std::string signature = "-";
    if (scene)
        BuildViewpointMenuNodes(scene->GetViewpoints(), scene->GetBoundViewpoint(), nodes, signature);
    std::vector<std::string> recorded;
    int boundRecorded = -1;
    RecordedViewpointNames(recorded, boundRecorded);
    signature += "\x04" + std::to_string(boundRecorded);
    for (const std::string& name : recorded)
        signature += "\x05" + name;
    if (signature == m_viewpointSignature)
        return;
    m_viewpointSignature = signature;
    if (!m_frame)
        return;
    const std::vector<UiMenuEntry> items = MenuModel::BuildViewpointsMenu(nodes, recorded, boundRecorded);
    m_frame->SetSubmenuItems(MenuModel::kMenuViewpoints, items);
}

void MainWindow::RefreshNavigationStates() {
    if (!m_frame)
        return;
    Avatar* avatar = CurrentAvatar(m_registry);
    const MenuState state = GetMenuState();
    NavigationInfoBase* info = nullptr;
    if (SceneBase* scene = m_registry->GetNavigationScene())
        info = scene->GetBoundNavigationInfo();
    std::vector<std::string> types;
    if (info)
        types = info->GetTypeField().GetValue();
    const std::vector<bool> enabled = MenuModel::NavigationEnabled(state.navigationModes, avatar && info, types);
    for (size_t i = 0; i < enabled.size() && i <= static_cast<size_t>(kCmdNavigationModeLast - kCmdNavigationModeFirst); ++i)
        m_frame->SetEnabled(kCmdNavigationModeFirst + static_cast<int>(i), enabled[i]);
}

void MainWindow::RefreshToolbar() {
    if (!m_frame)
        return;
    m_frame->SetToolbar(m_toolbar->Buttons(), m_toolbar->ShowText(), m_toolbar->ShowIcons());
    RefreshMarks();
}

void MainWindow::OnMenuOpening(int id) {
    if (id == MenuModel::kMenuNavigation)
        RefreshNavigationStates();
    RefreshMarks();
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
        bool enabled = true;
        m_registry->GetSetting("config/interface/enableRightClickMenu", enabled);
        if (SceneBase* scene = m_registry->GetNavigationScene())
            if (NavigationInfoBase* info = scene->GetBoundNavigationInfo())
                enabled = enabled && info->GetEnableRightClickMenuField().GetValue();
        if (m_frame && enabled)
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
    m_frame = platform::UiFrame::Create(m_titleText, x == kUseDefault ? -1 : x, y == kUseDefault ? -1 : y,
                                        width == kUseDefault ? -1 : width, height == kUseDefault ? -1 : height,
                                        m_menus->BuildBar(GetMenuState()), m_toolbar->Buttons(), std::move(handlers));
    if (!m_frame)
        return false;
    m_cursorDevice = std::make_unique<MainWindowCursorDevice>(*m_frame);
    m_cursors = std::make_unique<CursorManager>(*m_cursorDevice);
    m_cursors->LoadCursors();
    m_cursors->SetDefaultCursor();
    RefreshToolbar();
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
    RebuildMenus();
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
    OWindow::Render(force);
    if (m_viewpointTour)
        m_viewpointTour->UpdateTour();
    if (m_recorder && m_engine && m_engine->IsInitialized())
        m_recorder->ProcessFrame(m_engine);
}

int MainWindow::GetRecordingFrameRate() const {
    return m_recorder->GetStepFrameRate();
}

void MainWindow::MarkRecordingState() {
    if (!m_frame)
        return;
    const bool recording = m_recorder->IsCapturing() && !m_recorder->IsSnapshotPending();
    const bool paused = m_recorder->IsPaused();
    m_frame->SetChecked(kCmdRecord, recording);
    m_frame->SetChecked(kCmdPause, paused);
    m_frame->SetChecked(kCmdStop, !recording && !paused);
}

bool MainWindow::ResizeForRecording(int width, int height) {
    return m_frame && m_frame->ResizeView(width, height);
}

void MainWindow::OnRecordingCommand(int id) {
    if (id == kCmdRecord && !m_recorder->IsPaused()) {
        if (m_recorder->Start() && m_recorder->resizePlayerWindow)
            ResizeForRecording(m_recorder->width, m_recorder->height);
    } else if (id == kCmdStop)
        m_recorder->Stop();
    else if (id == kCmdPause)
        m_recorder->TogglePause();
    // The marks follow the recorder: a refused command (whose button the toolkit already toggled) shows the
    // state as it was.
    MarkRecordingState();
}

bool MainWindow::ShowRecordingSettings() {
    VideoSettingsModel& model = *m_recordingSettings;
    model.Open(*m_recorder);
    platform::UiRecordingDialog dialog;
    for (const auto& size : VideoSettingsModel::Sizes())
        dialog.sizes.emplace_back(size.name);
    for (const char* type : VideoSettingsModel::OutputTypes())
        dialog.types.emplace_back(type);
    dialog.codecs = VideoSettingsModel::AviCodecs();
    // The settings the dialog shows just as the model keeps them, paired for copying either way.
    const auto pairPlain = [&model](auto& v, auto&& copy) {
        copy(v.size, model.shownSize);
        copy(v.width, model.widthText);
        copy(v.height, model.heightText);
        copy(v.frameRate, model.frameRateText);
        copy(v.bitrate, model.bitrateText);
        copy(v.useSpecifiedSize, model.useSpecifiedSize);
        copy(v.resizePlayerWindow, model.resizePlayerWindow);
    };
    const auto show = [&](platform::UiRecordingValues& v) {
        pairPlain(v, [](auto& shown, const auto& kept) { shown = kept; });
        v.outputType = model.outputType;
        v.useJpeg = model.useJpeg;
        const auto codec = std::find(dialog.codecs.begin(), dialog.codecs.end(), model.codec);
        v.codec = codec == dialog.codecs.end() ? 0 : static_cast<int>(codec - dialog.codecs.begin());
        const VideoSettingsModel::Controls controls = model.GetControls();
        v.bitrateEnabled = controls.bitrate;
        v.codecEnabled = controls.codec;
        v.imageTypeEnabled = controls.imageType;
        v.qualityEnabled = controls.quality;
        v.destination = controls.destination;
        v.qualityText = controls.qualityText;
        v.qualityPosition = controls.qualityPosition;
    };
    const auto take = [&](const platform::UiRecordingValues& v) {
        pairPlain(v, [](const auto& shown, auto& kept) { kept = shown; });
        model.SelectOutputType(v.outputType);
        model.ChooseJpeg(v.useJpeg);
        if (v.codec >= 0 && static_cast<size_t>(v.codec) < dialog.codecs.size())
            model.codec = dialog.codecs[static_cast<size_t>(v.codec)];
    };
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    dialog.action = [&](platform::UiRecordingValues& v, platform::UiRecordingDialog::Action what) {
        take(v);
        switch (what) {
        case platform::UiRecordingDialog::kSizeChosen:
            model.SelectSize(v.size);
            break;
        case platform::UiRecordingDialog::kQualityMoved:
            if (model.useJpeg)
                model.MoveQuality(v.qualityPosition);
            break;
        case platform::UiRecordingDialog::kBrowse:
            if (model.outputType == Recorder::kNumberedStills)
                model.SetDestination(platform::AskFolderName(parent, model.DestinationTitle()));
            else if (model.outputType == Recorder::kWmvVideo)
                model.SetDestination(platform::AskFileName(parent, true, model.DestinationTitle(),
                                                           {{"WMV video Files (*.wmv)", "*.wmv"}}));
            else
                model.SetDestination(platform::AskFileName(parent, true, model.DestinationTitle(),
                                                           {{"AVI video Files (*.avi)", "*.avi"}}));
            break;
        case platform::UiRecordingDialog::kDefault:
            model.Default(*m_recorder);
            break;
        default:
            break;
        }
        show(v);
    };
    dialog.accept = [&](platform::UiRecordingValues& v) {
        take(v);
        return model.Accept(*m_recorder);
    };
    platform::UiRecordingValues values;
    show(values);
    return platform::RunRecordingDialog(parent, dialog, values);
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
        if (requests & Registry::kRequestSetFrameRate)
            manager->SetMaxFrameRate(m_registry->requestedFrameRate);
    }
    if (requests & Registry::kRequestLoadWorld) {
        const std::string url = m_registry->pendingUrl;
        m_registry->pendingUrl.clear();
        if (!url.empty())
            LoadUrl(url, std::string(), std::string(), true, true, std::string());
    }
    if (m_cursors) {
        if (requests & Registry::kRequestShowCursor)
            m_cursors->SetHidden(false);
        if (requests & Registry::kRequestHideCursor)
            m_cursors->SetHidden(true);
    }
    if ((requests & Registry::kRequestLoadCursorFiles) && m_cursors)
        if (RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot())
            m_cursors->LoadUserCursors(root->GetCursorFiles());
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
    bool hidden = false;
    for (const std::string& label : settings.disabledToolbarButtons)
        hidden = m_toolbar->HideButtonByName(label) || hidden;
    if (hidden)
        RefreshToolbar();
    if (settings.showToolbar && *settings.showToolbar != m_toolbarShown)
        ToggleToolbar();
    if (settings.showStatusBar && *settings.showStatusBar != m_statusBarShown)
        ToggleStatusBar();
}

void MainWindow::AfterFrame() {
    UpdateStatusBar();
    PollImport();
    if (m_updateChecker && m_updateChecker->IsFinished()) {
        UpdateInfo info;
        if (m_updateChecker->TakeResult(info))
            SetUpdateInfo(info.version, info.location);
        m_updateChecker.reset();
    }
    RefreshViewpointMenu();
    RefreshMarks();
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
    // Embedded, there is no status bar: the text is the host's to take.
    if (m_frame && m_registry->StatusChangedFlag()) {
        SetStatusPart(1, m_registry->GetStatusText());
        m_registry->StatusChangedFlag() = false;
    }
    const bool warnings = m_registry->WarningFlag();
    SetStatusPart(2, warnings ? "Warnings" : "");
    if (m_frame)
        m_frame->SetIndicator(platform::UiFrame::kIndicatorWarning, warnings,
                              warnings ? "Content has Warnings" : "No Warnings");
}

void MainWindow::SetUpdateInfo(const std::string& version, const std::string& location) {
    m_updateVersion = version;
    m_updateLocation = location;
    if (m_frame)
        m_frame->SetIndicator(platform::UiFrame::kIndicatorUpdate, !version.empty(), "Update available");
}

void MainWindow::StartUpdateCheck() {
    std::string server;
    m_registry->GetSetting("config/network/updateServer", server);
    if (server.empty() || m_updateChecker)
        return;
    const std::string& versionText = m_registry->GetVersionText();
    const std::string request = UpdateRequestUrl(server, versionText.substr(0, versionText.find(' ')));
    if (!IsTrustedUpdateUrl(request)) {
        m_registry->LogWarning("The update server is not asked over an insecure connection: " + server);
        return;
    }
    m_updateChecker = std::make_unique<UpdateChecker>(request, kUpdateTimeoutMs);
    m_updateChecker->Launch();
}

void MainWindow::FinishUpdateCheck() {
    if (!m_updateChecker)
        return;
    m_updateChecker->Wait();
    UpdateInfo info;
    if (m_updateChecker->TakeResult(info))
        SetUpdateInfo(info.version, info.location);
    m_updateChecker.reset();
}

void MainWindow::ShowUpdateDialog() {
    if (m_updateVersion.empty())
        return;
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    const std::string text = "There is an update available.\n\nCurrent version: " + m_registry->GetVersionText() +
                             "\nNew version: " + m_updateVersion + "\n\nDownload it now?";
    if (!platform::AskYesNo(parent, "Kelvra Live Update", text))
        return;
    for (;;) {
        SetStatusPart(1, "Downloading update...");
        const UpdateDownload download = DownloadUpdate(
            m_updateLocation, [](int) { platform::DispatchAllUiEvents(); }, nullptr);
        SetStatusPart(1, std::string());
        if (!download.path.empty()) {
            // A downloaded installer is never started here: the user decides what to do with it.
            platform::ShowMessageBox("The update was saved as:\n" + download.path, "Kelvra Live Update", false);
            return;
        }
        if (!platform::AskYesNo(parent, "Kelvra Error", download.error + "It may help to download it again. Retry?"))
            return;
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
    MarkRecordingState();
    if (WindowManager* manager = m_registry->GetWindowManager()) {
        m_frame->SetChecked(kCmdConsole, manager->IsConsoleVisible());
        m_frame->SetChecked(kCmdOptions, manager->IsOptionsVisible());
    }
    m_frame->SetChecked(kCmdStatistics, IsStatisticsShown());
    const SceneBase* scene = m_registry->GetCurrentScene();
    const int renderMode = scene ? scene->GetRenderMode() : 0;
    for (int mode = 0; mode < 4; ++mode)
        m_frame->SetChecked(RenderModeCommand(mode), mode == renderMode);
}

int MainWindow::ShortcutCommand(int key, int modifiers) {
    return MenuModel::ShortcutCommand(key, modifiers);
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

std::vector<NodeBase*> MainWindow::CollectViewpoints() const {
    std::vector<NodeBase*> list;
    if (SceneBase* scene = m_registry->GetCurrentScene())
        CollectDescribedViewpoints(scene->GetViewpoints(), list);
    return list;
}

void MainWindow::BindViewpoint(NodeBase* viewpoint) {
    if (!viewpoint)
        return;
    SceneBase* navigable = m_registry->GetNavigationScene();
    if (navigable && navigable == m_registry->GetCurrentScene())
        if (AvatarBase* avatar = navigable->GetAvatar())
            avatar->m_animateNextBind = true;
    SceneBase* scene = m_registry->GetCurrentScene();
    if (NodeBase* owner = scene ? scene->GetOwnerNode() : nullptr)
        owner->RequestBind(viewpoint, false);
}

void MainWindow::GoToFirstViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    if (!list.empty())
        BindViewpoint(list.front());
}

void MainWindow::GoToLastViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    if (!list.empty())
        BindViewpoint(list.back());
}

void MainWindow::GoToPreviousViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    SceneBase* scene = m_registry->GetCurrentScene();
    if (list.empty() || !scene)
        return;
    const auto found = std::find(list.begin(), list.end(), scene->GetBoundViewpoint());
    if (found == list.end())
        return;
    BindViewpoint(found == list.begin() ? list.back() : *(found - 1));
}

void MainWindow::GoToNextViewpoint() {
    const std::vector<NodeBase*> list = CollectViewpoints();
    SceneBase* scene = m_registry->GetCurrentScene();
    if (list.empty() || !scene)
        return;
    const auto found = std::find(list.begin(), list.end(), scene->GetBoundViewpoint());
    if (found == list.end())
        return;
    BindViewpoint(found + 1 == list.end() ? list.front() : *(found + 1));
}

void MainWindow::ShowSpeedDialog() {
    Avatar* avatar = CurrentAvatar(m_registry);
    SpeedDialogModel model(avatar ? &avatar->speedFactor : nullptr, avatar ? &avatar->rotationSpeedFactor : nullptr,
                           avatar ? avatar->speed : 1.0f);
    platform::UiStepDialog dialog;
    dialog.rowLabels = {"Movement Speed", "Rotation Speed"};
    dialog.valueText = [&model](int row) { return model.Text(row); };
    dialog.step = [&model](int row, bool up) { model.Step(row, up); };
    dialog.reset = [&model] { model.Reset(); };
    if (!platform::RunStepDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, "Navigation Speed", dialog))
        model.Cancel();
}

void MainWindow::ShowWorldInformation() {
    std::string url, title;
    std::vector<std::string> info;
    if (RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot()) {
        url = root->GetWorldUrl();
        if (auto* worldInfo = dynamic_cast<WorldInfo*>(root->GetWorldInfo())) {
            title = worldInfo->title.GetValue();
            info = worldInfo->info.GetValue();
        }
    }
    platform::ShowTextDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, "World Information",
                             WorldInformationText(url, title, info));
}

void MainWindow::ShowSceneHelp() {
    if (m_helpUrl.empty())
        return;
    std::string target = m_helpUrl;
    const UrlInfo help(m_helpUrl);
    if (help.GetScheme().empty() && m_helpUrl.rfind("file:", 0) != 0) {
        const RootNode* root = ScenesOfWindow(m_registry)->GetCurrentRoot();
        const UrlInfo world(root ? root->GetWorldUrl() : std::string());
        target = "file://" + world.GetHost() + world.GetDirectory() + "/" + m_helpUrl;
    }
    if (UrlInfo(target).Exists())
        NavigateToUrl(target, "_blank");
    else
        m_registry->LogWarning("\"" + target + "\" can not be found");
}

bool MainWindow::StartImport(const Importer& importer, const std::string& input) {
    const std::string output = input + importer.suffix;
    const std::vector<std::string> arguments = ImportArguments(importer.commandLine, input, output);
    CancelImport();
    m_converter = std::make_unique<ConverterProcess>();
    const int error = arguments.empty() ? EINVAL : m_converter->Start(arguments);
    if (error != 0) {
        m_converter.reset();
        m_registry->Log("Could not start conversion process" + std::to_string(error));
        return false;
    }
    m_importOutput = output;
    SetStatusPart(1, "Converting " + input + "...");
    return true;
}

bool MainWindow::IsImporting() const {
    return m_converter && m_converter->IsRunning();
}

void MainWindow::CancelImport() {
    if (!m_converter)
        return;
    m_converter->Cancel();
    m_converter.reset();
    m_importOutput.clear();
    SetStatusPart(1, std::string());
}

bool MainWindow::PollImport() {
    int exitCode = 0;
    if (!m_converter || !m_converter->Poll(exitCode))
        return false;
    m_converter.reset();
    SetStatusPart(1, std::string());
    const std::string output = std::move(m_importOutput);
    m_importOutput.clear();
    LoadUrl(output, std::string(), std::string(), true, true, std::string());
    return true;
}

void MainWindow::AskImport() {
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    if (IsImporting()) {
        if (platform::AskYesNo(parent, "Import", "A file is being converted. Stop the conversion?"))
            CancelImport();
        return;
    }
    const std::vector<Importer> importers = ReadImporters(*m_registry);
    if (importers.empty()) {
        platform::ShowMessageBox("No file importers defined!", "Import", true);
        return;
    }
    std::vector<std::pair<std::string, std::string>> filters;
    for (const Importer& importer : importers)
        filters.emplace_back(importer.filterName, importer.filter);
    int chosen = 0;
    const std::string path = platform::AskFileName(parent, false, "Import", filters, &chosen);
    if (!path.empty() && chosen >= 0 && static_cast<size_t>(chosen) < importers.size())
        StartImport(importers[static_cast<size_t>(chosen)], path);
}

bool MainWindow::RegisterFileTypes(bool vrml, bool x3d) {
    std::string error;
    if (RegisterPlayerFileTypes(*m_registry, vrml, x3d, error))
        return true;
    platform::ShowMessageBox("The file types could not be registered.\n" + error, "Kelvra Error", true);
    return false;
}

void MainWindow::SetToolbarStyle(int command) {
    if (m_toolbar->IsLocked())
        return;
    if (command == kCmdResetToolbar)
        m_toolbar->ResetToDefaults();
    else
        m_toolbar->SetTextAndIcons(command != kCmdToolbarIcons, command != kCmdToolbarText);
    RefreshToolbar();
}

void MainWindow::CustomizeToolbar() {
    if (m_toolbar->IsLocked())
        return;
    platform::UiListCustomizer customizer;
    ToolbarLayout& layout = *m_toolbar;
    customizer.pool = [&layout] { return layout.Addable(); };
    customizer.list = [&layout] { return layout.Labels(); };
    customizer.add = [&layout](int poolRow, int before) {
        return poolRow >= 0 && before >= 0 && layout.Insert(static_cast<size_t>(poolRow), static_cast<size_t>(before));
    };
    customizer.remove = [&layout](int row) { return row >= 0 && layout.Remove(static_cast<size_t>(row)); };
    customizer.move = [&layout](int row, int delta) { return row >= 0 && layout.Move(static_cast<size_t>(row), delta); };
    customizer.reset = [&layout] { layout.ResetToDefaults(); };
    customizer.changed = [this] { RefreshToolbar(); };
    platform::RunListCustomizeDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, "Customize Toolbar",
                                     "Available toolbar buttons:", "Current toolbar buttons:", customizer);
    RefreshToolbar();
    if (!m_toolbar->Save())
        m_registry->LogWarning("Unable to save the toolbar layout");
}

void MainWindow::ToggleToolbar() {
    m_toolbarShown = !m_toolbarShown;
    if (m_frame) {
        m_frame->SetChecked(kCmdToolbar, m_toolbarShown);
        m_frame->ShowToolbar(m_toolbarShown);
    }
}

void MainWindow::ToggleStatusBar() {
    m_statusBarShown = !m_statusBarShown;
    if (m_frame) {
        m_frame->SetChecked(kCmdStatusBar, m_statusBarShown);
        m_frame->ShowStatusBar(m_statusBarShown);
    }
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
            DiscardRecordedViewpoints();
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
    if (id >= kCmdRecordedViewpointFirst && id <= kCmdRecordedViewpointLast) {
        GoToRecordedViewpoint(id - kCmdRecordedViewpointFirst);
        return;
    }
    if (id >= kCmdViewpointFirst && id <= kCmdViewpointLast) {
        const std::vector<NodeBase*> list = CollectViewpoints();
        const size_t index = static_cast<size_t>(id - kCmdViewpointFirst);
        if (index < list.size())
            BindViewpoint(list[index]);
        return;
    }
    switch (id) {
    case kCmdOpen:
        OpenFile();
        break;
    case kCmdOpenLocation:
        DiscardRecordedViewpoints();
        AskOpenLocation();
        break;
    case kCmdReload:
        DiscardRecordedViewpoints();
        if (RootNode* root = scenes->GetCurrentRoot(); root && !root->GetWorldUrl().empty())
            LoadUrl(root->GetWorldUrl(), std::string(), std::string(), true, true, std::string());
        break;
    case kCmdExit:
        RequestClose();
        break;
    case kCmdImport:
        AskImport();
        break;
    case kCmdExport:
        AskExport();
        break;
    case kCmdToolbar:
        ToggleToolbar();
        break;
    case kCmdStatusBar:
        ToggleStatusBar();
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
    case kCmdNavigationSpeed:
        ShowSpeedDialog();
        break;
    case kCmdSpeedUp:
        if (avatar)
            avatar->speedFactor *= 2.0f;
        break;
    case kCmdSpeedDown:
        if (avatar)
            avatar->speedFactor /= 2.0f;
        break;
    case kCmdConsole:
        ToggleConsole();
        break;
    case kCmdOptions:
        if (manager) {
            if (manager->IsOptionsVisible())
                manager->HideOptions();
            else
                manager->ShowOptions(parent);
        }
        break;
    case kCmdCustomizeToolbar:
        CustomizeToolbar();
        break;
    case kCmdResetToolbar:
    case kCmdToolbarText:
    case kCmdToolbarIcons:
    case kCmdToolbarTextAndIcons:
        SetToolbarStyle(id);
        break;
    case kCmdScreenshot:
        // The recorder captures the next drawn frame and asks for the file name then.
        m_recorder->TakeSnapshot();
        break;
    case kCmdRecord:
    case kCmdStop:
    case kCmdPause:
        OnRecordingCommand(id);
        break;
    case kCmdRecordingSettings:
        if (ShowRecordingSettings() && m_recorder->resizePlayerWindow)
            ResizeForRecording(m_recorder->width, m_recorder->height);
        break;
    case kCmdAbout:
        platform::ShowTextDialog(parent, "About",
                                 m_registry->GetDisplayName() + " " + m_registry->GetVersionText() + "\n\n" +
                                     m_registry->GetCreditsText());
        break;
    case kCmdWorldInfo:
        ShowWorldInformation();
        break;
    case kCmdSystemInfo:
        platform::ShowTextDialog(parent, "System Information", m_registry->GetSystemInformationText());
        break;
    case kCmdSceneHelp:
        ShowSceneHelp();
        break;
    case kCmdManual: {
        std::string manual;
        m_registry->GetSetting("config/interface/userManualUrl", manual);
        if (!manual.empty())
            NavigateToUrl(manual, "_blank");
        break;
    }
    case kCmdFirstViewpoint:
        GoToFirstViewpoint();
        break;
    case kCmdRenderSmooth:
    case kCmdRenderSolid:
    case kCmdRenderWireframe:
    case kCmdRenderPoints:
        if (SceneBase* scene = m_registry->GetCurrentScene())
            scene->SetRenderMode(RenderModeOfCommand(id));
        break;
    case kCmdStatistics:
        if (m_engine) {
            RenderStatistics& statistics = m_engine->GetStatistics();
            statistics.enabled = !statistics.enabled;
            // An old text would stand until the next hundred frames.
            statistics.text.clear();
        }
        break;
    case kCmdNewViewpoint:
        NewViewpoint();
        break;
    case kCmdExportViewpoints:
        ExportViewpoints();
        break;
    case kCmdViewpointTour:
        StartViewpointTour();
        break;
    case kCmdPreviousViewpoint:
        GoToPreviousViewpoint();
        break;
    case kCmdNextViewpoint:
        GoToNextViewpoint();
        break;
    case kCmdLastViewpoint:
        GoToLastViewpoint();
        break;
    default:
        break;
    }
    RefreshMarks();
}

int MainWindow::RenderModeCommand(int mode) {
    return mode >= 0 && mode < 4 ? kRenderModeCommands[mode] : kCmdRenderSmooth;
}

bool MainWindow::IsStatisticsShown() const {
    return m_engine && m_engine->GetStatistics().enabled;
}

void MainWindow::RecordedViewpointNames(std::vector<std::string>& names, int& bound) const {
    names.clear();
    bound = -1;
    for (size_t i = 0; i < m_viewpointRecorder->GetCount(); ++i)
        names.push_back(m_viewpointRecorder->GetViewpoint(i).description);
    if (!m_viewpointTour || !m_viewpointTour->GetTourViewpoint())
        return;
    const SceneBase* scene = m_registry->GetNavigationScene();
    const int32_t current = m_viewpointRecorder->GetCurrent();
    if (scene && scene->GetBoundViewpoint() == static_cast<NodeBase*>(m_viewpointTour->GetTourViewpoint()) &&
        current >= 0 && static_cast<size_t>(current) < names.size())
        bound = current;
}

bool MainWindow::NewViewpoint() {
    std::unique_ptr<RecordedViewpoint> record = m_viewpointRecorder->CaptureViewpoint();
    if (!record)
        return false;
    std::string name = RecordedViewpoint::kDefaultDescription;
    if (m_nextViewpointName) {
        name = *m_nextViewpointName;
        m_nextViewpointName.reset();
    } else if (!platform::AskText(m_frame ? m_frame->GetNativeWindow() : nullptr, "Viewpoint name",
                                  "Viewpoint Name", name, kViewpointNameMaxLength)) {
        return false;
    }
    record->description = ViewpointNameFromEntry(name);
    m_viewpointRecorder->AddViewpoint(std::move(record));
    RefreshViewpointMenu();
    return true;
}

void MainWindow::GoToRecordedViewpoint(int index) {
    if (index < 0 || static_cast<size_t>(index) >= m_viewpointRecorder->GetCount())
        return;
    if (!m_viewpointTour)
        m_viewpointTour = std::make_unique<ViewpointTour>(m_registry, *m_viewpointRecorder);
    m_viewpointTour->GoToViewpoint(index);
    RefreshViewpointMenu();
}

void MainWindow::StartViewpointTour() {
    if (m_viewpointRecorder->GetCount() == 0)
        return;
    if (!m_viewpointTour)
        m_viewpointTour = std::make_unique<ViewpointTour>(m_registry, *m_viewpointRecorder);
    m_viewpointTour->StartTour();
    RefreshViewpointMenu();
}

std::string MainWindow::ViewpointFileNameFor(const std::string& chosen, int filter) {
    if (chosen.find('.') != std::string::npos)
        return chosen;
    return chosen + (filter == 1 ? ".wrl" : ".kvf");
}

bool MainWindow::SaveRecordedViewpoints(const std::string& path) {
    const auto endsWith = [&path](const char* ending) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, ending) == 0;
    };
    if (endsWith(".kvf"))
        return m_viewpointRecorder->SaveViewpointFile(path);
    if (endsWith(".wrl"))
        return m_viewpointRecorder->ExportVrml(path);
    return false;
}

bool MainWindow::ExportViewpoints() {
    std::string chosen;
    int filter = 0;
    if (m_nextViewpointExportPath) {
        chosen = *m_nextViewpointExportPath;
        m_nextViewpointExportPath.reset();
    } else {
        chosen = platform::AskFileName(m_frame ? m_frame->GetNativeWindow() : nullptr, true,
                                       "Select viewpoint file name...",
                                       {{"Kelvra Viewpoint File (*.kvf)", "*.kvf"},
                                        {"VRML Viewpoint File (*.wrl)", "*.wrl"}},
                                       &filter);
    }
    if (chosen.empty())
        return false;
    return SaveRecordedViewpoints(ViewpointFileNameFor(chosen, filter));
}

bool MainWindow::DiscardRecordedViewpoints() {
    bool asked = false;
    if (m_viewpointRecorder->GetCount() > 0 && m_viewpointRecorder->IsModified()) {
        asked = true;
        bool save = false;
        if (m_nextSaveViewpointsAnswer) {
            save = *m_nextSaveViewpointsAnswer;
            m_nextSaveViewpointsAnswer.reset();
        } else {
            save = platform::AskYesNo(m_frame ? m_frame->GetNativeWindow() : nullptr, "Save Viewpoints",
                                      "Your custom viewpoints will be deleted. Do you want to save before "
                                      "continuing?");
        }
        if (save)
            ExportViewpoints();
    }
    // The tour's temporary viewpoint leaves the scene with the records it shows, and a running tour ends.
    if (m_viewpointTour)
        m_viewpointTour->Clear();
    m_viewpointTour.reset();
    m_viewpointRecorder->Clear();
    RefreshViewpointMenu();
    return asked;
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

std::string MainWindow::ScreenshotFileNameFor(const std::string& chosen, int filter) {
    // A dot in a folder's name does not count.
    if (chosen.empty() || chosen.find('.', chosen.rfind('/') + 1) != std::string::npos)
        return chosen;
    return chosen + (filter == 1 ? ".tga" : ".jpg");
}

std::string MainWindow::AskScreenshotFileName() {
    if (!m_nextScreenshotPath.empty()) {
        std::string path;
        path.swap(m_nextScreenshotPath);
        return path;
    }
    if (!m_frame)
        return {};
    int filter = 0;
    const std::string path =
        platform::AskFileName(m_frame->GetNativeWindow(), true, "Select image file name...",
                              {{"JPEG image Files (*.jpg)", "*.jpg"}, {"TGA image Files (*.tga)", "*.tga"}}, &filter);
    return ScreenshotFileNameFor(path, filter);
}

} // namespace core
