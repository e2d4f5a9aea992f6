#pragma once

#include "core/module/BrowserContext.h"
#include "core/module/PhysicsEngineBase.h"
#include "core/module/SPtr.h"
#include "core/scene/AvatarBase.h"
#include "services/media/MediaType.h"
#include "services/net/LinkGate.h"
#include "services/settings/RegistryValue.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace core {

class BrowserEventListenerBase;
class ContentHandlerBase;
class DownloadManager;
class InteractorBase;
class Key;
class NodeBase;
class NodeFactoryInitializer;
class NodeField;
class NodeTable;
class PluginBase;
class RenderEngineBase;
class ResourceFetcher;
class RootNode;
class SceneBase;
class SceneLoaderBase;
class SceneManagerBase;
class SystemProperties;
struct UrlEntry;
class WindowManager;

// The browser context of one application object: settings, log, clock, flags, collaborators.
class Registry : public BrowserContext {
public:
    // Makes a new module for the browser context; may yield null (a device that does not start).
    using ModuleFactory = std::function<ModuleBase*(Registry*)>;

    Registry();
    ~Registry() override;
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    // The registry behind a browser context, for code above the scene graph that needs more than the
    // context's interface; null for a context of another kind.
    static Registry* From(BrowserContext* context);

    // --- Settings tree ---------------------------------------------------------------------
    Key* AddKey(const std::string& name);
    Key* FindKey(const std::string& path) const;
    // Both need a path with at least one '/' below a root key ("config/interface/maxFPS").
    RegistryValueBase* FindValue(const std::string& path) const;
    RegistryValueBase* GetOrCreateValue(const std::string& path, int typeCode);

    // Reader pattern in one call: leaves `value` (the caller's default) alone when the
    // setting is missing or has another type.
    template <class T> bool GetSetting(const std::string& path, T& value) const {
        return GetRegistryValue<T>(FindValue(path), value);
    }
    bool GetSetting(const std::string& path, bool& value) const override {
        return GetSetting<bool>(path, value);
    }
    bool GetSetting(const std::string& path, int& value) const override {
        return GetSetting<int>(path, value);
    }
    // Writer pattern without saving: creates the value by type and stores it; false when the
    // path names a value of another type.
    template <class T> bool SetSetting(const std::string& path, const T& value) {
        return SetRegistryValue<T>(GetOrCreateValue(path, RegistryTypeOf<T>::value), value);
    }

    // --- Options file ----------------------------------------------------------------------
    // Stores the path that WriteOptionsFile writes to and re-reads the cached switches.
    void SetConfigFile(const std::string& path);
    const std::string& GetConfigFile() const { return m_configFile; }
    // Writes the "config" tree; false (and logged) when the file cannot be written.
    bool WriteOptionsFile();

    // --- Log -------------------------------------------------------------------------------
    void LogContent(const std::string& message) override;
    void LogInfo(const std::string& message) override;
    void LogPerformance(const std::string& message) override;
    void LogWarning(const std::string& message) override;
    void LogError(const std::string& message) override;
    // An uncategorised line.
    void Log(const std::string& message) override;
    void LogLine(const std::string& text);
    // Continues the current line.
    void LogText(const std::string& text);
    // Whether log text is also written to the debugger output (standard error); on unless a program that
    // prints the log itself turns it off.
    void SetDebugOutput(bool on) { m_debugOutput = on; }
    // Appends to the log text with every LF written as CR LF; callers hold the log mutex.
    virtual void AppendLog(const std::string& text);

    std::mutex& GetLogMutex() { return m_logMutex; }
    // The log text so far, taken and emptied under the log mutex (the console's refresh).
    std::string TakeLogText();
    std::string GetLogText();

    std::atomic<bool>& LogChangedFlag() { return m_logChanged; }
    std::atomic<bool>& WarningFlag() { return m_warning; }
    std::atomic<bool>& UiUpdateFlag() { return m_uiUpdate; }

    // --- Cached switches -------------------------------------------------------------------
    void ReadInterfaceSettings();
    bool GetAutoCenterOfRotation() const { return m_autoCenterOfRotation; }
    bool GetStrictConformance() const override { return m_strictConformance; }
    bool GetContentWarnings() const override { return m_contentWarnings; }
    bool GetContentInfo() const override { return m_contentInfo; }
    bool GetPerformanceWarnings() const { return m_performanceWarnings; }
    bool GetWaitForResources() const { return m_waitForResources; }

    // --- Names and texts -------------------------------------------------------------------
    const std::string& GetInstallFolder() const { return m_installFolder; }
    void SetInstallFolder(const std::string& folder) { m_installFolder = folder; }
    const std::string& GetRecentFilesPath() const { return m_recentFilesPath; }
    void SetRecentFilesPath(const std::string& path) { m_recentFilesPath = path; }
    const std::string& GetDisplayName() const { return m_displayName; }
    void SetDisplayName(const std::string& name) { m_displayName = name; }
    const std::string& GetVersionText() const { return m_versionText; }
    void SetVersionText(const std::string& text) { m_versionText = text; }
    const std::string& GetCreditsText() const { return m_creditsText; }
    void SetCreditsText(const std::string& text) { m_creditsText = text; }
    const std::string& GetSystemInformationText() const { return m_systemInformation; }
    void SetSystemInformationText(const std::string& text) { m_systemInformation = text; }
    // Rebuilds the system-information text from the machine's probes and fills the record; the
    // screen section comes from the desktop when a display is open, else from the record.
    void BuildSystemInformation();
    SystemProperties& GetSystemProperties() { return *m_systemProperties; }
    const std::string& GetStatusText() const { return m_statusText; }
    void SetStatusText(const std::string& text);
    bool& StatusChangedFlag() { return m_statusChanged; }

    // --- Clock (seconds) -------------------------------------------------------------------
    double GetTimeOffset() const override { return m_timeOffset.load(); }
    void SetTimeOffset(double offset) override { m_timeOffset.store(offset); }
    double GetEventTime() const override { return m_eventTime; }
    void SetEventTime(double time) { m_eventTime = time; }
    float GetFrameTime() const override { return m_frameTime; }
    void SetFrameTime(float time) { m_frameTime = time; }

    // --- Compatibility version -------------------------------------------------------------
    float GetCompatibilityVersion() const override;
    void SetCompatibilityVersion(float version);
    void ResetCompatibilityVersion();

    // --- Navigation types ------------------------------------------------------------------
    int16_t GetNavigationTypeId(const std::string& name) const override;
    int16_t RegisterNavigationType(const std::string& name, bool collision, bool gravity, bool objectFocus);
    // Empties the mode table (a settings profile replaces the built-in modes).
    void ClearNavigationTypes();
    size_t GetNavigationTypeCount() const { return m_navigationNames.size(); }
    const std::string& GetNavigationTypeName(int16_t id) const {
        return m_navigationNames[static_cast<size_t>(id)];
    }
    bool GetNavigationTypeCollision(int16_t id) const {
        return m_navigationCollision[static_cast<size_t>(id)];
    }
    bool GetNavigationTypeGravity(int16_t id) const { return m_navigationGravity[static_cast<size_t>(id)]; }
    bool GetNavigationTypeObjectFocus(int16_t id) const {
        return m_navigationObjectFocus[static_cast<size_t>(id)];
    }

    // --- Collaborators (owned by the application unless stated) -----------------------------
    SceneManagerBase* GetSceneManager() const override { return m_sceneManager; }
    void SetSceneManager(SceneManagerBase* manager) { m_sceneManager = manager; }
    DownloadManager* GetDownloadManager() const { return m_downloadManager; }
    void SetDownloadManager(DownloadManager* manager) { m_downloadManager = manager; }
    // The download manager, seen as the scene graph fetches through it.
    ResourceFetcher* GetResourceFetcher() const override;
    WindowManager* GetWindowManager() const { return m_windowManager; }
    void SetWindowManager(WindowManager* manager) { m_windowManager = manager; }
    // The render engine of the main window, set by that window; scene META statements steer it.
    RenderEngineBase* GetMainRenderEngine() const { return m_mainRenderEngine; }
    void SetMainRenderEngine(RenderEngineBase* engine) { m_mainRenderEngine = engine; }
    NodeTable* GetNodeTable() const override { return m_nodeTable; }
    void SetNodeTable(NodeTable* table) { m_nodeTable = table; }
    // The maker of every new scene's avatar, registered by the runtime; an empty one removes it.
    void SetAvatarFactory(AvatarFactory factory) { m_avatarFactory = std::move(factory); }
    // A new scene's avatar; null while no maker is registered (a browser without navigation).
    std::unique_ptr<AvatarBase> CreateAvatar(RootNode* root, SceneBase* scene) const override;
    NodeFactoryInitializer* GetNodeFactoryInitializer() const { return m_nodeFactoryInitializer; }
    void SetNodeFactoryInitializer(NodeFactoryInitializer* initializer) {
        m_nodeFactoryInitializer = initializer;
    }
    void* GetJavaConnection() const { return m_javaConnection; }
    void SetJavaConnection(void* connection) { m_javaConnection = connection; }
    SceneBase* GetCurrentScene() const override { return m_currentScene; }
    void SetCurrentScene(SceneBase* scene) override { m_currentScene = scene; }
    SceneBase* GetNavigationScene() const override { return m_navigationScene; }
    void SetNavigationScene(SceneBase* scene) override { m_navigationScene = scene; }
    void ForgetScene(SceneBase* scene) override {
        if (pointerScene == scene)
            pointerScene = nullptr;
        if (pointerNavigableScene == scene)
            pointerNavigableScene = nullptr;
    }
    // The embedding host's interface, owned: a new one replaces (and deletes) the one held; null when
    // running stand-alone.
    void SetPlugin(PluginBase* plugin);
    PluginBase* GetPlugin() const { return m_plugin.get(); }
    // The folders of the installed fonts, read once at construction.
    const std::vector<std::string>& GetInstalledFontFolders() const { return m_fontFolders; }

    // --- Modules and media types ------------------------------------------------------------
    // Appends a factory; factories are asked in registration order. A media module whose code is
    // opened only when first made names its media types here, so that listing them makes none.
    using MediaTypeLister = std::function<void(std::vector<MediaType>&)>;
    void RegisterModule(uint32_t kind, ModuleFactory factory, MediaTypeLister mediaTypes = {});
    // A new module (owned by the caller, reference count 0) from the first factory of exactly
    // that kind; null when there is none or it yields none.
    ModuleBase* CreateModule(uint32_t kind) override;
    // The first content handler of the kind that accepts the file, resolving ".lnk" shell links
    // first; handlers that decline are deleted. Null when none accepts.
    ContentHandlerBase* CreateLoader(uint32_t kind, const std::string& pathOrUrl,
                                     const std::string& extensionHint) override;
    // --- Scene loading ----------------------------------------------------------------------
    // The scene loading of the scene readers, owned; installed by their registration. Without one
    // every load below answers false.
    void SetSceneLoader(std::unique_ptr<SceneLoaderBase> loader);
    SceneLoaderBase* GetSceneLoader() const override { return m_sceneLoader.get(); }
    // Fetches the URL and reads it into the node holder; with deferred on a scene root only the
    // world URL is recorded (load state 0) and the parse comes in a later frame.
    bool LoadSceneFromUrl(const std::string& url, NodeField* holder, const std::string& baseUrl,
                          const std::string& extensionHint, bool deferred);
    // One entry of an Inline's or GeoLOD's URL list; false for an empty URL or a failed fetch.
    bool LoadSceneFromUrlList(UrlEntry& entry, int baseIndex, NodeField* holder,
                              const std::string& extensionHint);
    // Scene text of the type "vrml" or "x3d" (the type is the readers' extension hint).
    bool CreateSceneFromString(const std::string& text, NodeField* holder, const std::string& baseUrl,
                               const std::string& type, bool report);
    // Media files that no scene reader takes, shown through a generated scene parsed into the holder.
    // Each answers false, with nothing added, when the file is not of its kind; else what the parse
    // of its scene answered.
    bool ShowImageFile(const std::string& url, const std::string& baseUrl, NodeField* holder);
    bool ShowMovieFile(const std::string& url, const std::string& baseUrl, NodeField* holder);
    bool ShowAudioFile(const std::string& url, const std::string& baseUrl, NodeField* holder,
                       const std::string& extensionHint);
    bool ShowCubeMapFile(const std::string& url, const std::string& baseUrl, NodeField* holder);
    bool ShowTexture3DFile(const std::string& url, const std::string& baseUrl, NodeField* holder);
    // What opening a world does with a file no scene reader took: the viewers above in turn (image,
    // movie, audio, cube map, volume) until one takes it.
    bool ShowMediaFile(const std::string& url, const std::string& baseUrl, NodeField* holder,
                       const std::string& extensionHint);

    // Rebuilds the media-type list from the image, sound, movie and scene handlers.
    void CollectMediaTypes();
    // "picture", "movie" or "sound" for a name whose extension a media reader lists, else null.
    const char* MediaKindOfName(const std::string& name);
    void AddMediaType(const MediaType& type) { m_mediaTypes.push_back(type); }
    const std::vector<MediaType>& GetMediaTypes() const { return m_mediaTypes; }

    // The physics engine, made on first need by the first collection node.
    PhysicsEngineBase* GetPhysicsEngine() const { return m_physicsEngine.Get(); }
    void SetPhysicsEngine(PhysicsEngineBase* engine) { m_physicsEngine = engine; }
    // The physics engine, created through the factory of kind 16 when there is none yet.
    PhysicsEngineBase* GetOrCreatePhysicsEngine();

    // --- Lists -----------------------------------------------------------------------------
    std::vector<BrowserEventListenerBase*>& GetBrowserListeners() { return m_browserListeners; }
    // Tells every listener, in the order added (0: a world was loaded or made current).
    void NotifyBrowserListeners(int eventId);
    std::vector<InteractorBase*>& GetInteractors() { return m_interactors; }
    void AddInteractor(InteractorBase* interactor) override;
    void RemoveInteractor(InteractorBase* interactor) override;
    // One frame of every interactor, in registration order.
    void UpdateInteractors();
    // Every interactor re-reads its navigation profile, in registration order.
    void ReloadInteractorProfiles();

    // --- Flags and requests ----------------------------------------------------------------
    bool standalone = true;
    bool newWorldPending = false;
    bool focusLost = false;
    bool fullScreen = false;
    uint8_t modifierKeys = 0;
    int sensorUnderPointer = -1;
    // The scene under the pointer, as the picking module last found it (the cursor's), and the last
    // navigable one (the default scene of scripts' ray casts).
    SceneBase* pointerScene = nullptr;
    SceneBase* pointerNavigableScene = nullptr;
    bool viewChanged = true;
    // Navigation moved a camera in this frame (the render engine's adaptive quality reads it).
    bool cameraMoved = false;
    bool sceneChanged = true;
    void MarkSceneChanged() override { sceneChanged = true; }
    uint32_t pendingRequests = 0;
    std::string pendingUrl;
    // What scripts may hand to other programs before the user acts again.
    LinkGate linkGate;
    // The frame rate limit a world's script asked for, with kRequestSetFrameRate.
    int requestedFrameRate = 0;
    // The frame rate limit in force: the window's, or the one a script asked for since; 0 before either.
    int maxFrameRate = 0;
    // A node the scene access asked to make the new world; the registry holds a reference.
    NodeBase* GetPendingNode() const { return m_pendingNode.Get(); }
    void SetPendingNode(NodeBase* node);

    enum Request : uint32_t {
        kRequestEnterFullScreen = 0x1,
        kRequestLeaveFullScreen = 0x2,
        kRequestQuit = 0x4,
        kRequestShowCursor = 0x8,
        kRequestHideCursor = 0x10,
        kRequestShowConsole = 0x20,
        kRequestHideConsole = 0x40,
        kRequestToggleConsole = 0x80,
        kRequestLoadCursorFiles = 0x100,
        kRequestRefreshToolbar = 0x200,
        kRequestRebuildMenu = 0x400,
        kRequestSetFrameRate = 0x800,
        // pendingUrl is loaded as the new world.
        kRequestLoadWorld = 0x1000,
    };

private:
    void _LogCategory(const char* prefix, const std::string& message, bool raiseWarning);

    std::vector<std::unique_ptr<Key>> m_rootKeys;
    std::string m_configFile;
    std::string m_recentFilesPath;

    bool m_autoCenterOfRotation = false;
    bool m_strictConformance = false;
    bool m_contentWarnings = false;
    bool m_contentInfo = false;
    bool m_performanceWarnings = false;
    bool m_waitForResources = true;

    std::string m_logText;
    std::mutex m_logMutex;
    bool m_debugOutput = true;
    std::atomic<bool> m_logChanged{false};
    std::atomic<bool> m_warning{false};
    std::atomic<bool> m_uiUpdate{false};

    std::string m_installFolder;
    std::string m_displayName;
    std::string m_versionText;
    std::string m_creditsText;
    std::string m_systemInformation;
    std::string m_statusText;
    bool m_statusChanged = false;

    std::atomic<double> m_timeOffset{0.0};
    double m_eventTime = 0.0;
    float m_frameTime = 0.0f;

    mutable std::mutex m_compatibilityMutex;
    float m_compatibilityVersion;

    mutable std::mutex m_navigationMutex;
    std::map<std::string, int16_t> m_navigationIds;
    std::vector<std::string> m_navigationNames;
    std::vector<bool> m_navigationCollision;
    std::vector<bool> m_navigationGravity;
    std::vector<bool> m_navigationObjectFocus;

    SceneManagerBase* m_sceneManager = nullptr;
    DownloadManager* m_downloadManager = nullptr;
    WindowManager* m_windowManager = nullptr;
    RenderEngineBase* m_mainRenderEngine = nullptr;
    NodeTable* m_nodeTable = nullptr;
    NodeFactoryInitializer* m_nodeFactoryInitializer = nullptr;
    AvatarFactory m_avatarFactory;
    void* m_javaConnection = nullptr;
    SceneBase* m_currentScene = nullptr;
    SceneBase* m_navigationScene = nullptr;

    struct FactoryEntry {
        uint32_t kind;
        ModuleFactory create;
        MediaTypeLister mediaTypes;
    };
    std::vector<FactoryEntry> m_factories;
    std::unique_ptr<SystemProperties> m_systemProperties;
    std::unique_ptr<PluginBase> m_plugin;
    std::unique_ptr<SceneLoaderBase> m_sceneLoader;
    std::vector<std::string> m_fontFolders;
    std::vector<MediaType> m_mediaTypes;
    SPtr<PhysicsEngineBase> m_physicsEngine;
    SPtr<NodeBase> m_pendingNode;

    std::vector<BrowserEventListenerBase*> m_browserListeners;
    std::vector<InteractorBase*> m_interactors;
};

} // namespace core
