#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "app/OWindow.h"
#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"

namespace platform {
class UiFrame;
struct UiMenuEntry;
struct UiMessage;
struct UiTouchPoint;
} // namespace platform

namespace core {

class CursorDevice;
class CursorManager;
class ConverterProcess;
class History;
class LocationFetch;
class MenuModel;
class NodeBase;
class Recorder;
class RecorderHost;
class RenderEngineBase;
class VideoSettingsModel;
class TouchGestureAnalyzer;
class TouchGestureInteractor;
class ToolbarLayout;
class UpdateChecker;
class ViewpointRecorder;
class ViewpointTour;
struct Importer;
struct MenuState;

// The program's main window: a toolkit frame with menu bar, toolbar and status bar around the 3D view,
// its commands and shortcuts, and the input of the view passed to the interactors and key sensors.
class MainWindow : public OWindow {
public:
    explicit MainWindow(Registry* registry);
    ~MainWindow() override;

    bool Create(int x, int y, int width, int height, const std::string& title, bool fullScreen) override;
    void CreateMenu() override;
    void Close() override;
    void SetFullScreen(bool on) override;
    bool AttachRenderSurface(uintptr_t parentWindow) override;
    void Resize(int width, int height) override;
    // Draws the frame, then hands it to the recorder.
    void Render(bool force) override;
    // The recorder's frame rate: the frame loop's fixed step while a recording runs.
    int GetRecordingFrameRate() const override;
    void Activate(bool on) override;
    void MakeRenderContextCurrent() override;
    bool LoadUrl(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                 bool addToHistory, bool replaceWorld, const std::string& localFile) override;
    bool LoadModelAsString(const std::string& text, const std::string& baseUrl, const std::string& typeName) override;
    void GetScreenSize(int& width, int& height) const override;
    void SetFrameTimer(int milliseconds, bool on) override;
    void ProcessUIRequests() override;
    void WorldActivated(const std::string& title) override;
    void ReplacingLoadEnded(bool readFailed) override;
    void ApplySceneSettings(const SceneSettings& settings) override;
    // Also gives the recent-files list its configured length.
    void ApplySettings() override;
    void StartUpdateCheck() override;
    void ReleaseWorldObjects() override;
    void AfterFrame() override;

    // The window procedure of the 3D view; `handled` tells whether the window consumed the message.
    intptr_t HandleRenderMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, int modifiers);
    bool WasMessageHandled() const { return m_handled; }
    // Runs one command id as its menu item, toolbar button or shortcut would.
    virtual void OnCommand(int id);
    // The command id a key with the modifier state (1 Shift, 2 Ctrl, 4 Alt) stands for; 0 for none.
    static int ShortcutCommand(int key, int modifiers);

    // What the menus show now, and the menus themselves (removals a world asked for included).
    MenuState GetMenuState() const;
    const MenuModel& GetMenus() const { return *m_menus; }
    const ToolbarLayout& GetToolbar() const { return *m_toolbar; }
    // The described viewpoints of the current scene in menu order (groups shown and active walked in place).
    std::vector<NodeBase*> CollectViewpoints() const;
    void BindViewpoint(NodeBase* viewpoint);
    void GoToFirstViewpoint();
    void GoToLastViewpoint();
    void GoToPreviousViewpoint();
    void GoToNextViewpoint();
    // Loads an address typed into Open Location: a missing local file or an unreachable server is only
    // warned about.
    void OpenLocation(const std::string& typed);
    // Loads the Open Location address whose file arrived, or warns of one that failed; true when the wait
    // ended.
    bool PollLocation();

    // The update server's answer reached the window: the status bar offers the update.
    void SetUpdateInfo(const std::string& version, const std::string& location);
    bool IsUpdateAvailable() const { return !m_updateVersion.empty(); }
    const std::string& GetUpdateVersion() const { return m_updateVersion; }
    // Waits for a running update check and takes its answer (tests; the frames take it otherwise).
    void FinishUpdateCheck();

    // Starts the converter on a chosen file; the output is loaded when it ends. False (and logged) when it
    // could not be started.
    bool StartImport(const Importer& importer, const std::string& input);
    bool IsImporting() const;
    void CancelImport();
    // Takes a finished conversion and loads its output; true when one finished.
    bool PollImport();

    // Registers the program for the VRML and/or X3D files in the user's desktop folders; false (and
    // reported) on failure.
    bool RegisterFileTypes(bool vrml, bool x3d);
    platform::UiFrame* GetFrame() const { return m_frame.get(); }

    // Writes the current world with the writer the path's extension names; false (and logged) when no
    // writer takes it or the writer reports a failure.
    bool ExportWorld(const std::string& path, bool sideFile);

    // The recorder of the Recording menu (screenshot, record, pause, stop and their settings).
    Recorder* GetRecorder() const { return m_recorder.get(); }
    // The name the next screenshot saves to instead of asking (used once).
    void SetScreenshotFileName(const std::string& path) { m_nextScreenshotPath = path; }
    // The screenshot's save dialog; empty when cancelled.
    std::string AskScreenshotFileName();
    // The name the screenshot dialog gave with the filter in use (0 JPEG, 1 TGA): a name without any dot
    // takes the filter's extension.
    static std::string ScreenshotFileNameFor(const std::string& chosen, int filter);
    // Resizes the frame so that the 3D view is exactly width x height; false when it could not be made so.
    bool ResizeForRecording(int width, int height);

    // Records the current view under a name the user gives (the name dialog); false when there is no view
    // to record or the dialog was cancelled.
    bool NewViewpoint();
    // The name the next New Viewpoint takes instead of asking (used once).
    void SetNextViewpointName(const std::string& name) { m_nextViewpointName = name; }
    // The update dialog, opened by the status bar's update indicator; nothing before an update was found.
    void ShowUpdateDialog();
    // The export dialog's answer given ahead: the typed path and the chosen filter (0 VRML, 1 VRML with the
    // binary side file, 2 X3D).
    void SetNextExportChoice(const std::string& path, int filter) { m_nextExportChoice = {path, filter}; }
    const ViewpointRecorder& GetViewpointRecorder() const { return *m_viewpointRecorder; }
    // Flies to the user's recorded viewpoint; nothing for an index out of range.
    void GoToRecordedViewpoint(int index);
    // Flies over the recorded viewpoints one after the other; nothing without records.
    void StartViewpointTour();
    // Writes the recorded viewpoints to the path by its exact ending: ".kvf" a viewpoint file, ".wrl" a VRML
    // world of viewpoints; false (nothing written) for any other ending.
    bool SaveRecordedViewpoints(const std::string& path);
    // The name the save dialog gave with the filter in use (0 viewpoint file, 1 VRML): a name without any dot
    // takes the filter's extension.
    static std::string ViewpointFileNameFor(const std::string& chosen, int filter);
    // The save dialog for the recorded viewpoints; false when cancelled or nothing was written.
    bool ExportViewpoints();
    // Before the recorded viewpoints are discarded: unsaved ones are offered for saving first. Then they
    // are cleared. True when the question was asked.
    // Opening a recent file keeps Export Viewpoints as it is (`greyExport` false).
    bool DiscardRecordedViewpoints(bool greyExport = true);
    // The answers the next save question and save dialog take instead of asking (used once; tests).
    void SetSaveViewpointsAnswer(bool yes) { m_nextSaveViewpointsAnswer = yes; }
    void SetViewpointExportFileName(const std::string& path) { m_nextViewpointExportPath = path; }
    // Whether the render engine draws its statistics (the Statistics item toggles it).
    bool IsStatisticsShown() const;
    // The Rendering menu's item for a render mode (0 smooth, 1 solid, 2 wireframe, 3 points).
    static int RenderModeCommand(int mode);

    bool IsFullScreen() const { return m_fullScreen; }
    // The recently opened worlds; null before Create or CreateMenu.
    const History* GetHistory() const { return m_history.get(); }
    bool HasFrame() const { return m_frame != nullptr; }
    const std::string& GetTitle() const { return m_titleText; }
    // The status bar's texts (the frame rate, the status text, the warning mark).
    const std::string& GetStatusPart(int part) const { return m_statusParts[static_cast<size_t>(part) % 3]; }
    // Gestures that navigate go to this interactor; the gesture sensors get every touch batch anyway.
    void SetTouchInteractor(TouchGestureInteractor* interactor) { m_touchInteractor = interactor; }
    // Files dropped on the view at a point of it: a DropSensor there takes them, or the first is opened.
    void OnFilesDropped(const std::vector<std::string>& paths, int x, int y);
    // One change of the touches on the view (all contacts down, a lifted one marked up).
    void OnTouch(const std::vector<platform::UiTouchPoint>& contacts, uint32_t timeMs);
    // The cursor manager of the view; null without a frame.
    CursorManager* GetCursorManager() const { return m_cursors.get(); }

private:
    void OnInput(const platform::UiMessage& message);
    // Record, Pause and Stop: the recorder's answer sets the items' marks and the buttons.
    void OnRecordingCommand(int id);
    void MarkRecordingState();
    // The "Recording Settings" dialog; true when it ended with OK.
    bool ShowRecordingSettings();
    void RebuildMenus();
    // Reads the recent files once, before the first menu that lists them is built.
    void LoadHistory();
    // Rebuilds the Viewpoints menu when what it shows changed; with `menuIsCurrent` the bar was just
    // built from the same state and only what it shows is kept.
    void RefreshViewpointMenu(bool menuIsCurrent = false);
    void RefreshNavigationStates();
    void RefreshToolbar();
    void RestoreSceneChanges();
    void OnMenuOpening(int id);
    void OnIndicator(int which);
    void AskOpenLocation();
    void ShowSpeedDialog();
    void ShowWorldInformation();
    // The About box; its home page and support address are the settings "config/interface/homePageUrl" and
    // "config/interface/supportMailAddress".
    void ShowAbout();
    void ShowSceneHelp();
    // The address of the setting "config/interface/userManualUrl"; when it is empty, a box says so.
    void ShowUserManual();
    // Through the host's page when the window lives in one, else through the desktop.
    void OpenInNewBrowserWindow(const std::string& url);
    void AskImport();
    void SetToolbarStyle(int command);
    void ToggleToolbar();
    void CustomizeToolbar();
    void ToggleStatusBar();
    void RequestClose();
    void UpdateStatusBar();
    void ApplyIdleCursor();
    void SetStatusPart(int part, const std::string& text);
    void RefreshMarks();
    void ToggleConsole();
    void OpenFile();
    void RefreshRecentMenu();
    void AddToHistory(const std::string& fullUrl);
    void ShowTitle(const std::string& title);
    void AskExport();
    void UpdatePointerCursor();
    void RecordedViewpointNames(std::vector<std::string>& names, int& bound) const;
    // The recorded viewpoint the view shows now, -1 when it shows none.
    int ShownRecordedViewpoint() const;

    std::unique_ptr<platform::UiFrame> m_frame;
    std::unique_ptr<History> m_history;
    std::unique_ptr<MenuModel> m_menus;
    std::unique_ptr<ToolbarLayout> m_toolbar;
    std::unique_ptr<UpdateChecker> m_updateChecker;
    std::unique_ptr<ConverterProcess> m_converter;
    // The Open Location address whose file is on its way, and the one whose world the frames are reading.
    std::unique_ptr<LocationFetch> m_locationFetch;
    std::unique_ptr<LocationFetch> m_locationBeingRead;
    std::string m_importOutput;
    // The URL of a replacing load in progress, entered in the history when its world was read.
    std::string m_historyOnActivation;
    std::string m_updateVersion;
    std::string m_updateLocation;
    std::string m_helpLabel;
    std::string m_helpUrl;
    // What the Viewpoints menu was last built from, to rebuild it only when that changes.
    std::string m_viewpointSignature;
    bool m_exportViewpointsGreyed = false;
    // The warning indicator's last state: -1 before it was first set, else whether it showed warnings.
    int m_warningIndicator = -1;
    // The navigation modes last shown as allowed.
    std::vector<bool> m_navigationEnabled;
    bool m_toolbarShown = true;
    bool m_statusBarShown = true;
    // The reference is held through the module base: the engine's own Release() (its GL teardown) hides
    // the reference count's, so a holder typed as the engine would never let it go.
    SPtr<ModuleBase> m_engineReference;
    RenderEngineBase* m_engine = nullptr;
    bool m_fullScreen = false;
    // The screen size full screen asks for; 0 or less keeps the screen's own.
    int m_fullScreenWidth = -1;
    int m_fullScreenHeight = -1;
    // Read once, with the window: whether a right click on the view may show the menu at all.
    bool m_rightClickMenuEnabled = true;
    bool m_handled = false;
    std::string m_nextScreenshotPath;
    std::string m_statusParts[3];
    // Made over the frame and gone before it.
    std::unique_ptr<CursorDevice> m_cursorDevice;
    std::unique_ptr<CursorManager> m_cursors;
    bool m_leftHeld = false;
    // Full screen hides an idle pointer over the view: what the rule reads. A pointer hidden by the rule or
    // by a world's request shows again at the next frame outside full screen, or after a movement.
    bool m_mouseInside = false;
    double m_lastActivity = 0.0;
    bool m_cursorHidden = false;
    std::unique_ptr<TouchGestureAnalyzer> m_touchAnalyzer;
    std::unique_ptr<RecorderHost> m_recorderHost;
    std::unique_ptr<Recorder> m_recorder;
    std::unique_ptr<VideoSettingsModel> m_recordingSettings;
    TouchGestureInteractor* m_touchInteractor = nullptr;
    uint32_t m_lastTouchTime = 0;
    bool m_touchSeen = false;
    std::unique_ptr<ViewpointRecorder> m_viewpointRecorder;
    // Made on the first flight to a recorded viewpoint; refers to the recorder, so it is declared after it.
    std::unique_ptr<ViewpointTour> m_viewpointTour;
    std::optional<std::string> m_nextViewpointName;
    std::optional<std::pair<std::string, int>> m_nextExportChoice;
    std::optional<bool> m_nextSaveViewpointsAnswer;
    std::optional<std::string> m_nextViewpointExportPath;
};

} // namespace core
