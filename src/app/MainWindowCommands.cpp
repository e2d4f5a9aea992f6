#include "app/MainWindow.h"

#include <cerrno>
#include <memory>
#include <string>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "app/FileTypeRegistration.h"
#include "app/History.h"
#include "app/ImportCommand.h"
#include "app/MainWindowInternal.h"
#include "app/ShellDialogs.h"
#include "app/UpdateCheck.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/PluginBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/RenderStatistics.h"
#include "core/profiles/ProviderUrl.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "media/video/Recorder.h"
#include "nodes/structure/WorldInfo.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/Avatar.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"

namespace core {

namespace {

using namespace core::ui;

constexpr int kUpdateTimeoutMs = 5000;

// The Rendering menu's items by render mode: 0 smooth, 1 solid, 2 wireframe, 3 points.
constexpr int kRenderModeCommands[] = {kCmdRenderSmooth, kCmdRenderSolid, kCmdRenderWireframe, kCmdRenderPoints};

// Inside an embedding host's page the small dialogs say whose they are.
std::string SmallDialogCaption(const Registry& registry, const std::string& caption) {
    return registry.GetPlugin() ? registry.GetDisplayName() + " " + caption : caption;
}

int RenderModeOfCommand(int id) {
    for (int mode = 0; mode < 4; ++mode)
        if (kRenderModeCommands[mode] == id)
            return mode;
    return 0;
}

} // namespace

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
    platform::UiUpdateDialog dialog;
    dialog.versionText = "Current version: " + m_registry->GetVersionText() + "\nNew version: " + m_updateVersion;
    std::string saved;
    dialog.update = [this, &saved](void* window, const std::function<void(int)>& setProgress) {
        // The bar runs from 50 to 100 while the data arrives.
        for (;;) {
            const UpdateDownload download =
                DownloadUpdate(m_updateLocation, [&setProgress](int percent) { setProgress(50 + percent / 2); }, nullptr);
            if (!download.path.empty()) {
                setProgress(100);
                saved = download.path;
                return;
            }
            const bool downloadFailed = download.error == "There were problems during download.";
            const std::string text = downloadFailed ? download.error : download.error + "It may help to download it again.";
            if (!platform::AskRetryCancel(window, "Kelvra Error", text))
                return;
        }
    };
    platform::RunUpdateDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, dialog);
    // A downloaded installer is never started here: the user decides what to do with it.
    if (!saved.empty())
        platform::ShowMessageBox("The update was saved as:\n" + saved, "Kelvra Live Update", false);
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
    if (!platform::RunStepDialog(m_frame ? m_frame->GetNativeWindow() : nullptr,
                                 SmallDialogCaption(*m_registry, "Navigation Speed"), dialog))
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
    platform::ShowWorldInformationDialog(m_frame ? m_frame->GetNativeWindow() : nullptr,
                                         SmallDialogCaption(*m_registry, "World Information"),
                                         {title, WorldInformationInfoText(info), WorldInformationFileName(url)});
}

void MainWindow::ShowAbout() {
    platform::UiAboutBox about;
    about.nameAndVersion = m_registry->GetDisplayName() + " " + m_registry->GetVersionText();
    about.notice = "Copyright (c) Kelvra. All rights reserved.";
    about.homePage = kProviderUrl;
    m_registry->GetSetting("config/interface/homePageUrl", about.homePage);
    about.supportAddress = "support@kelvra.com";
    m_registry->GetSetting("config/interface/supportMailAddress", about.supportAddress);
    about.supportSubject = m_registry->GetDisplayName();
    about.credits = m_registry->GetCreditsText();
    about.openLink = [](const std::string& url) { NavigateToUrl(url, "_blank"); };
    platform::ShowAboutDialog(m_frame ? m_frame->GetNativeWindow() : nullptr, about);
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
    if (!UrlInfo(target).Exists())
        m_registry->LogWarning("\"" + target + "\" can not be found");
    else
        OpenInNewBrowserWindow(target);
}

void MainWindow::ShowUserManual() {
    std::string manual;
    m_registry->GetSetting("config/interface/userManualUrl", manual);
    if (manual.empty())
        platform::ShowMessageBox("No address is set for the online user manual (the setting "
                                 "config/interface/userManualUrl is empty).",
                                 "Online User Manual", false);
    else
        OpenInNewBrowserWindow(manual);
}

void MainWindow::OpenInNewBrowserWindow(const std::string& url) {
    // Inside a host's page the page's browser opens it.
    if (PluginBase* plugin = m_registry->GetPlugin())
        plugin->Navigate(url, "_blank");
    else
        NavigateToUrl(url, "_blank");
}

bool MainWindow::StartImport(const Importer& importer, const std::string& input) {
    const std::string output = input + importer.suffix;
    const std::vector<std::string> arguments = ImportArguments(importer.commandLine, input, output);
    CancelImport();
    m_converter = std::make_unique<ConverterProcess>();
    const int error = arguments.empty() ? EINVAL : m_converter->Start(arguments, FindTerminalEmulator());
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

void MainWindow::OnCommand(int id) {
    WindowManager* manager = m_registry->GetWindowManager();
    Avatar* avatar = CurrentAvatar(m_registry);
    SceneManager* scenes = ScenesOfWindow(m_registry);
    void* parent = m_frame ? m_frame->GetNativeWindow() : nullptr;
    if (id >= kCmdRecentFirst && id <= kCmdRecentLast) {
        const size_t index = static_cast<size_t>(id - kCmdRecentFirst);
        if (m_history && index < m_history->GetEntries().size()) {
            const std::string url = m_history->GetEntries()[index];
            DiscardRecordedViewpoints(false);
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
        // As the close box: unsaved recorded viewpoints are offered for saving before the window goes.
        HandleRenderMessage(kMsgClose, 0, 0, 0);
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
        ShowAbout();
        break;
    case kCmdWorldInfo:
        ShowWorldInformation();
        break;
    case kCmdSystemInfo:
        platform::ShowTextDialog(parent, SmallDialogCaption(*m_registry, "System Information"),
                                 m_registry->GetSystemInformationText());
        break;
    case kCmdSceneHelp:
        ShowSceneHelp();
        break;
    case kCmdManual:
        ShowUserManual();
        break;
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
    if (scenes->GetCurrentRoot() == scenes->GetLoadingRoot())
        return;
    // The second filter writes the same VRML text with the long arrays in the binary side file.
    enum { kVrmlFilter, kBinaryVrmlFilter, kX3dFilter };
    int filter = kVrmlFilter;
    std::string path;
    if (m_nextExportChoice) {
        std::tie(path, filter) = *m_nextExportChoice;
        m_nextExportChoice.reset();
    } else if (m_frame) {
        path = platform::AskFileName(m_frame->GetNativeWindow(), true, "Export",
                                     {{"VRML Files (*.wrl;*.vrml)", "*.wrl;*.vrml"},
                                      {"Binary VRML Files (*.wrl + *.dat)", "*.wrl;*.vrml"},
                                      {"X3D Files (*.x3d)", "*.x3d"}},
                                     &filter);
    }
    if (path.empty())
        return;
    if (path.find('.', path.rfind('/') + 1) == std::string::npos)
        path += filter == kX3dFilter ? ".x3d" : ".wrl";
    const bool exported = ExportWorld(path, filter == kBinaryVrmlFilter);
    // A window without a frame of its own has the log alone.
    if (!m_frame)
        return;
    if (exported)
        platform::ShowMessageBox("Exported file: " + path + " successfully!", "Export complete", false);
    else
        platform::ShowMessageBox("The file " + path + " could not be exported.", "Export", true);
}

} // namespace core
