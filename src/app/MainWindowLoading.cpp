#include "app/MainWindow.h"

#include <cstdio>

#include "app/History.h"
#include "app/LocationFetch.h"
#include "app/MainWindowInternal.h"
#include "app/ShellDialogs.h"
#include "app/MenuModel.h"
#include "app/ToolbarLayout.h"
#include "core/scene/RootNode.h"
#include "io/viewpoints/ViewpointFileOpener.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "platform/gtk/UiDialogs.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/CursorManager.h"
#include "runtime/SceneManager.h"
#include "services/Registry.h"
#include "services/media/FileDialogFilter.h"
#include "services/net/HttpAccess.h"
#include "services/net/UrlInfo.h"
#include "services/util/FileUtils.h"
#include "services/util/HighResolutionTimer.h"
#include "services/util/ShellLink.h"

// The main window's side of opening worlds: the open commands, the title and the recent-files history.
namespace core {

namespace {

// The address field takes at most this many characters.
constexpr int kOpenLocationMaxLength = 254;
// In pixels: the dialog can be dragged wider or narrower within these, never taller.
constexpr int kOpenLocationMinimumWidth = 100;
constexpr int kOpenLocationMaximumWidth = 1000;

bool LoadingWindowFileExists(const std::string& path) {
    double modified = 0.0;
    int32_t size = 0;
    return StatFile(path, modified, size);
}

// The Open Location warning, with why the address could not be had when that is known.
std::string UnableToLoadUrl(const std::string& url, const std::string& reason) {
    return "Unable to load url: " + UrlForMessages(url) + (reason.empty() ? std::string() : ": " + reason);
}

} // namespace

void MainWindow::RestoreSceneChanges() {
    m_registry->WarningFlag() = false;
    if (!m_toolbar->Save())
        m_registry->LogWarning("Unable to save the toolbar layout");
    if (m_toolbar->RestoreAfterScene())
        RefreshToolbar();
    // The items a world removed come back before the next world is read, in a bar built afresh: its Export
    // Viewpoints is enabled, as a new bar's is.
    if (m_menus->RestoreMenus()) {
        m_exportViewpointsGreyed = false;
        RebuildMenus();
    }
    if (m_cursors)
        m_cursors->SetWaitCursor();
    // Until the next world names itself, the window carries only the program's name: a load that fails
    // must not leave the previous world's title over what is shown.
    ShowTitle(m_registry->GetDisplayName());
}

bool MainWindow::LoadUrl(const std::string& requestedUrl, const std::string& requestedBase,
                         const std::string& extensionHint, bool addToHistory, bool replaceWorld,
                         const std::string& localFile) {
    // The newest choice wins over an address still on its way.
    m_locationFetch.reset();
    std::string url = requestedUrl;
    std::string baseUrl = requestedBase;
    // A viewpoint file brings its records and opens the world it names, relative to its own folder.
    if (ViewpointFileOpener::IsViewpointFileUrl(url)) {
        std::string worldUrl;
        if (!m_viewpointRecorder->LoadViewpointFile(url, worldUrl))
            return false;
        baseUrl = UrlInfo(url, baseUrl).GetBaseUrl();
        url = worldUrl;
        RefreshViewpointMenu();
    }
    RestoreSceneChanges();
    HighResolutionTimer timer;
    timer.Start();
    const bool loaded = LoadWorld(url, baseUrl, extensionHint, addToHistory, replaceWorld, localFile);
    if (!loaded) {
        ShowTitle(m_registry->GetDisplayName());
        return false;
    }
    // A new load ends what the last replacing one would still have entered in the history; a refused one
    // leaves the replacing load that is still under way its entry.
    m_historyOnActivation.clear();
    const double seconds = timer.GetElapsedMilliseconds() / 1000.0;
    if (seconds > 1.0) {
        char text[64];
        std::snprintf(text, sizeof(text), "INFO: FileLoading Time %f seconds.", seconds);
        m_registry->Log(text);
    }
    if (addToHistory) {
        // A replacing load is only started here: its world enters the history once it was read.
        if (ScenesOfWindow(m_registry)->GetPendingRoot())
            m_historyOnActivation = UrlInfo(url, baseUrl).GetUrl();
        else
            AddToHistory(UrlInfo(url, baseUrl).GetUrl());
    }
    RefreshMarks();
    return true;
}

void MainWindow::AddToHistory(const std::string& fullUrl) {
    if (!m_history)
        return;
    m_history->Add(fullUrl);
    if (!m_history->Save())
        m_registry->LogWarning("Unable to save the recent files: " + m_registry->GetRecentFilesPath());
    RefreshRecentMenu();
}

void MainWindow::ReplacingLoadEnded(bool readFailed) {
    m_locationBeingRead.reset();
    std::string entry;
    entry.swap(m_historyOnActivation);
    if (readFailed) {
        // What could be read stays on screen; the title and the warning mark say that it is not the world.
        ShowTitle(m_registry->GetDisplayName());
        m_registry->WarningFlag() = true;
        UpdateStatusBar();
        return;
    }
    if (!entry.empty())
        AddToHistory(entry);
}

void MainWindow::ShowTitle(const std::string& title) {
    m_titleText = title;
    m_titleChanged = true;
    if (m_frame)
        m_frame->SetTitle(m_titleText);
}

bool MainWindow::LoadModelAsString(const std::string& text, const std::string& baseUrl, const std::string& typeName) {
    RestoreSceneChanges();
    const bool loaded = LoadSceneText(text, baseUrl, typeName);
    if (!loaded)
        ShowTitle(m_registry->GetDisplayName());
    return loaded;
}

void MainWindow::RefreshRecentMenu() {
    if (m_frame && m_history)
        m_frame->SetSubmenuItems(MenuModel::kMenuRecent, MenuModel::BuildRecentItems(m_history->GetEntries()));
}

void MainWindow::OpenFile() {
    if (!m_frame)
        return;
    // The types the registered readers announce, as the embedding hosts' dialogs offer them.
    std::string path = platform::AskFileName(
        m_frame->GetNativeWindow(), false, "Open",
        SplitFileDialogFilter(BuildFileDialogFilter(m_registry->GetMediaTypes())));
    if (path.empty())
        return;
    // Shortcuts by their exact endings: a ".LNK" file is opened as itself.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".lnk") == 0)
        path = FollowShellLinks(path);
    else if (path.size() > 4 && path.compare(path.size() - 4, 4, ".url") == 0)
        path = ReadInternetShortcut(path);
    if (path.empty())
        return;
    DiscardRecordedViewpoints();
    LoadUrl(path, std::string(), std::string(), true, true, std::string());
}

void MainWindow::OpenLocation(const std::string& typed) {
    const std::string url = UrlDecode(typed);
    const UrlInfo info(url);
    if (!info.IsLocal()) {
        // The file is fetched before the world on screen is given up, as long as the server takes; the
        // load that follows reads the same copy.
        m_locationFetch = std::make_unique<LocationFetch>(m_registry, url);
        if (!PollLocation())
            SetStatusPart(1, "Loading " + UrlForMessages(url) + "...");
        return;
    }
    const std::string& local = info.GetLocalFile();
    const std::string path = local.empty() ? url : local;
    if (!path.empty() && LoadingWindowFileExists(path))
        LoadUrl(path, std::string(), std::string(), true, true, std::string());
    else
        m_registry->LogWarning(UnableToLoadUrl(url, std::string()));
}

bool MainWindow::PollLocation() {
    if (!m_locationFetch)
        return false;
    const LocationFetch::State state = m_locationFetch->Poll();
    if (state == LocationFetch::State::Waiting)
        return false;
    std::unique_ptr<LocationFetch> fetched = std::move(m_locationFetch);
    SetStatusPart(1, std::string());
    if (state == LocationFetch::State::Arrived) {
        LoadUrl(fetched->GetUrl(), std::string(), std::string(), true, true, std::string());
        // The frames read the world later: the copy stays held until then, so it is not fetched again.
        if (ScenesOfWindow(m_registry)->GetPendingRoot())
            m_locationBeingRead = std::move(fetched);
        return true;
    }
    m_registry->LogWarning(UnableToLoadUrl(fetched->GetUrl(), fetched->GetFailure()));
    return true;
}

void MainWindow::AskOpenLocation() {
    std::string text = OpenLocationDefault(platform::GetClipboardText());
    if (platform::AskText(m_frame ? m_frame->GetNativeWindow() : nullptr, "Open Location",
                          "Enter an Internet URL to Open:", text, kOpenLocationMaxLength, "Open",
                          kOpenLocationMinimumWidth, kOpenLocationMaximumWidth, true))
        OpenLocation(text);
}

} // namespace core
