#pragma once

#include "core/module/ModuleHost.h"

#include <cstdint>
#include <memory>
#include <string>

namespace core {

class AvatarBase;
class ContentHandlerBase;
class InteractorBase;
class NodeTable;
class ResourceFetcher;
class RootNode;
class SceneBase;
class SceneLoaderBase;
class SceneManagerBase;

// What the scene graph asks of the browser that runs it, and nothing more: the log, the switches that
// gate it, the clock, the settings it reads, the node table, the current scene, module creation, and
// the ways to fetch files and load scenes. The registry implements it; layers above the scene graph
// that need more of the browser use the registry itself.
class BrowserContext : public ModuleHost {
public:
    // --- Log: a category line is written only while its switch is on ----------------------
    virtual void LogContent(const std::string& message) = 0;
    virtual void LogInfo(const std::string& message) = 0;
    virtual void LogPerformance(const std::string& message) = 0;
    virtual void LogError(const std::string& message) = 0;
    // An uncategorised line.
    virtual void Log(const std::string& message) = 0;

    // --- Cached switches -------------------------------------------------------------------
    virtual bool GetStrictConformance() const = 0;
    virtual bool GetContentWarnings() const = 0;
    virtual bool GetContentInfo() const = 0;
    // The player version a world asked to be played as; above every real version when it named none.
    virtual float GetCompatibilityVersion() const = 0;

    // --- Clock (seconds) -------------------------------------------------------------------
    virtual double GetEventTime() const = 0;
    virtual float GetFrameTime() const = 0;
    // Event time is the system time less this offset; a collaboration connection moves it to the
    // server's clock, from its own thread.
    virtual double GetTimeOffset() const = 0;
    virtual void SetTimeOffset(double offset) = 0;

    // --- Settings: `value` (the caller's default) stays when the setting is missing or of
    // another type ---------------------------------------------------------------------------
    virtual bool GetSetting(const std::string& path, bool& value) const = 0;
    virtual bool GetSetting(const std::string& path, int& value) const = 0;

    // --- Scenes ----------------------------------------------------------------------------
    virtual NodeTable* GetNodeTable() const = 0;
    virtual SceneManagerBase* GetSceneManager() const = 0;
    virtual SceneBase* GetCurrentScene() const = 0;
    virtual void SetCurrentScene(SceneBase* scene) = 0;
    virtual SceneBase* GetNavigationScene() const = 0;
    virtual void SetNavigationScene(SceneBase* scene) = 0;
    // A scene going away: every record of it that outlives the scene is dropped.
    virtual void ForgetScene(SceneBase*) {}
    // The picture is out of date and is drawn again in the next frame.
    virtual void MarkSceneChanged() = 0;
    // -1 for a navigation type nobody registered.
    virtual int16_t GetNavigationTypeId(const std::string& name) const = 0;

    // --- Modules ---------------------------------------------------------------------------
    // The first content handler of the kind that accepts the file, owned by the caller; null when
    // none accepts.
    virtual ContentHandlerBase* CreateLoader(uint32_t kind, const std::string& pathOrUrl,
                                             const std::string& extensionHint) = 0;
    // Interactors are updated every frame while they are entered.
    virtual void AddInteractor(InteractorBase* interactor) = 0;
    virtual void RemoveInteractor(InteractorBase* interactor) = 0;

    // --- Files and scenes; null while none is installed --------------------------------------
    virtual ResourceFetcher* GetResourceFetcher() const = 0;
    virtual SceneLoaderBase* GetSceneLoader() const = 0;

    // --- Avatars ----------------------------------------------------------------------------
    // A new scene's avatar, made by the maker the runtime registers; null while there is none.
    virtual std::unique_ptr<AvatarBase> CreateAvatar(RootNode* root, SceneBase* scene) const = 0;
};

} // namespace core
