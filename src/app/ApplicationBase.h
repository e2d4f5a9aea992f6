#pragma once

#include <cstdint>
#include <string>

// The application object as its hosts see it. The launcher and the engine compile this one header, so
// the order of the virtual operations below is the contract between them: never reorder them, and add
// new ones only at the end.
namespace core {

class DownloadManager;
class Key;
class KeyboardInteractor;
class MainWindow;
class NodeFactoryInitializer;
class NodeTable;
class OWindow;
class PluginBase;
class Registry;
class RootNode;
class SceneManager;
class WindowManager;

class ApplicationBase {
public:
    // Whether the window starts in full screen when the settings do not say.
    static constexpr bool kStartFullscreenByDefault = false;

    ApplicationBase(const std::string& displayName, const std::string& versionText);
    ApplicationBase(const ApplicationBase&) = delete;
    ApplicationBase& operator=(const ApplicationBase&) = delete;
    virtual ~ApplicationBase();

    // The configuration path is relative to the install folder and to the per-user folder; an empty
    // install folder means the folder of the running program.
    virtual bool Initialize(bool standalone, void* moduleInstance, int showCommand,
                            const std::string& configurationPath, const std::string& installFolder) = 0;
    virtual bool Start(int allowIntro, bool unused) = 0;
    virtual void Run();
    virtual void Shutdown() = 0;
    // Without a parent: a top-level window at the saved geometry (ui::kUseDefault leaves a value to
    // the window manager). With one: the parent becomes the render surface.
    virtual bool CreateMainWindow(uintptr_t parentWindow, int x, int y, int width, int height);
    virtual bool LoadUrl(const std::string& url, const std::string& baseUrl, const std::string& extensionHint,
                         bool addToHistory, bool replaceWorld, const std::string& localFile);
    virtual bool LoadModelAsString(const std::string& text, const std::string& baseUrl, const std::string& typeName);
    virtual Registry* GetRegistry();
    virtual void AddRegistryKey(const std::string& name);
    // typeName "Bool", "Char", "Int", "Float" or "String"; value points to a bool, char, int32_t, float
    // or std::string.
    virtual void SetRegistryValue(const std::string& typeName, const std::string& keyPath, const void* value);
    virtual bool SetRegistryInt(const std::string& keyPath, const std::string& valueName, int value);
    virtual bool SetRegistryString(const std::string& keyPath, const std::string& valueName, const std::string& value);
    virtual Key* GetRegistryKey(const std::string& keyPath);
    virtual void UpdateFrame();
    virtual intptr_t WindowProc(uintptr_t window, uint32_t message, uintptr_t wParam, intptr_t lParam, bool* handled);
    virtual float GetFrameTime();
    virtual void SetPlugin(PluginBase* plugin);
    virtual OWindow* GetMainWindow();
    virtual bool IsStatusTextChanged();
    virtual void SetStatusTextChanged(bool changed);
    virtual const std::string& GetStatusText();
    virtual std::string GetOpenFileFilter();
    virtual bool CreateNodeTable();
    virtual void CreateWindows();
    virtual bool InitJava(int port);

protected:
    // The stored place and size of the main window over the given ones, fitted to the screen.
    void ReadWindowGeometry(int& x, int& y, int& width, int& height) const;

    SceneManager* m_sceneManager = nullptr;
    Registry* m_registry = nullptr;
    DownloadManager* m_downloadManager = nullptr;
    KeyboardInteractor* m_keyboardInteractor = nullptr;
    NodeTable* m_nodeTable = nullptr;
    NodeFactoryInitializer* m_nodeFactoryInitializer = nullptr;
    // The root the node factories were made with; it lives as long as they do.
    WindowManager* m_windowManager = nullptr;
    MainWindow* m_mainWindow = nullptr;
    std::string m_displayName;
    std::string m_versionText;
    bool m_windowCreated = false;
    bool m_withConsole = true;
    std::string m_startFile;
};

} // namespace core

// The engine's factory, looked up by name: a new application object that the caller deletes.
extern "C" core::ApplicationBase* CreateInstance();
using CreateInstanceFunction = core::ApplicationBase* (*)();
