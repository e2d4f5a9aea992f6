#pragma once

#include <cstdint>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

class KeyboardInteractor;
class MouseInteractor;
class Registry;
class RenderEngineBase;
class RootNode;
class SceneManager;
struct SceneSettings;

// What every main window shares whatever its toolkit: drawing a frame through the render engine and
// putting a scene into the scene manager (the loading scene, a world from a URL or from scene text).
class OWindow {
public:
    explicit OWindow(Registry* registry);
    OWindow(const OWindow&) = delete;
    OWindow& operator=(const OWindow&) = delete;
    virtual ~OWindow();

    virtual bool Create(int x, int y, int width, int height, const std::string& title, bool fullScreen) = 0;
    virtual void CreateMenu() {}
    virtual void Close() = 0;
    virtual void SetFullScreen(bool on) = 0;
    virtual void AfterFrame() {}
    // Starts the render engine on the window's own view (parent 0) or on the host's window.
    virtual bool AttachRenderSurface(uintptr_t parentWindow) = 0;
    virtual void Render(bool force);
    virtual void Resize(int width, int height) = 0;
    virtual void Activate(bool on) = 0;
    virtual void MakeRenderContextCurrent() = 0;
    virtual bool OpenLoadingScene(const std::string& path) { return LoadLoadingScene(path); }
    virtual bool LoadUrl(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                         bool addToHistory, bool replaceWorld, const std::string& localFile) = 0;
    virtual bool LoadModelAsString(const std::string& text, const std::string& baseUrl,
                                   const std::string& typeName) = 0;
    virtual void ApplySettings();
    virtual int GetRecordingFrameRate() const { return 25; }
    virtual void GetScreenSize(int& width, int& height) const = 0;
    virtual void SetFrameTimer(int milliseconds, bool on) = 0;
    virtual void ProcessUIRequests() = 0;
    // A world became current: its title and META settings reach the window.
    virtual void WorldActivated(const std::string& title) { (void)title; }
    virtual void ApplySceneSettings(const SceneSettings& settings) { (void)settings; }
    // A replacing load ended with its world current; `readFailed` when its file could not be read whole.
    virtual void ReplacingLoadEnded(bool readFailed) { (void)readFailed; }
    // Asks the update server once, without delaying start-up.
    virtual void StartUpdateCheck() {}
    // Lets go of the nodes the window put into the worlds; at shutdown, before the scenes and the node
    // table are deleted.
    virtual void ReleaseWorldObjects() {}

    virtual bool LoadLoadingScene(const std::string& path);

    // True when the world (or a media scene for it) was loaded or, replacing, its loading started.
    bool LoadWorld(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                   bool logLoading, bool replaceWorld, const std::string& localFile);
    bool LoadSceneText(const std::string& text, const std::string& baseUrl, const std::string& typeName);
    // Makes a world that the frames promoted current for the user; true when there was one.
    bool ActivatePromotedWorld();

    void SetCollision(bool on);
    void SetGravity(bool on);
    void SetHeadlight(bool on);
    bool GetCollision() const;
    bool GetGravity() const;
    bool GetHeadlight() const;

    RenderEngineBase* GetRenderEngine() const { return m_renderEngine; }
    KeyboardInteractor* GetKeyboardInteractor() const { return m_keyboardInteractor; }
    void SetKeyboardInteractor(KeyboardInteractor* interactor) { m_keyboardInteractor = interactor; }
    void SetMouseInteractor(MouseInteractor* interactor) { m_mouseInteractor = interactor; }
    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    bool IsLoading() const { return m_loading; }
    float GetFrameRate() const { return m_frameRate; }

protected:
    // The loading scene shows at the slower pace until the world that is on its way is read.
    void AwaitWorld(SceneManager& scenes);
    void ActivateCurrentWorld();
    // Reads a world whose file is here into the root: the rest of LoadWorld.
    bool ReadWorld(RootNode& root, const std::string& url, const std::string& baseUrl,
                   const std::string& extensionHint, bool replace);
    // Whether a replacing load's world file is still downloading; false once it is here or failed.
    bool WorldFileOnItsWay();
    // Gives up a replacing load whose file is still downloading.
    void DropWorldOnItsWay();

    Registry* m_registry = nullptr;
    RenderEngineBase* m_renderEngine = nullptr;
    int m_width = 640;
    int m_height = 480;
    int m_x = 0;
    int m_y = 0;
    KeyboardInteractor* m_keyboardInteractor = nullptr;
    MouseInteractor* m_mouseInteractor = nullptr;
    bool m_titleChanged = false;
    std::string m_titleText;
    bool m_loading = false;
    bool m_separateSpecular = true;
    int m_frameCount = 0;
    float m_frameRateInterval = 0.0f;
    float m_frameRate = 0.0f;
    // The URL with its '#' viewpoint of the world a replacing load is reading.
    std::string m_pendingFragmentUrl;
    // A replacing load is being read by the frames.
    bool m_awaitingWorld = false;
    // A replacing load whose world file is downloading: what LoadWorld was given, and the hold on the
    // download (-1 while none).
    struct WorldOnItsWay {
        std::string url;
        std::string baseUrl;
        std::string extensionHint;
        int32_t hold = -1;
    };
    std::optional<WorldOnItsWay> m_worldOnItsWay;
};

} // namespace core
