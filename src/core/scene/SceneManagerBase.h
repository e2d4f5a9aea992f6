#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/module/SPtr.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace core {

class AvatarBase;
class BrowserContext;
class NavigationInfoBase;
class RootContext;
class RootNode;
class ViewpointBase;

// The rotation part of one frame's navigation input, radians: yaw, pitch and roll about the camera's own
// axes (0-2), rotations about the up axis and the world x and z axes (3-5), and orbits about the centre
// of rotation: yaw and pitch about the camera's axes and a turn about the up axis (6-8).
using NavigationRotation = std::array<float, 9>;

// The few scene roots the browser works with: the world shown, a world being loaded to replace it,
// the loading-indicator scene and the scene of built-in prototypes. The scene lock is held by the
// frame and by every scene-access call while they touch the scene.
class SceneManagerBase {
public:
    explicit SceneManagerBase(BrowserContext* browser);
    SceneManagerBase(const SceneManagerBase&) = delete;
    SceneManagerBase& operator=(const SceneManagerBase&) = delete;
    virtual ~SceneManagerBase();

    virtual void ActivateViewpoint(AvatarBase* avatar, ViewpointBase* previous, ViewpointBase* next) = 0;
    virtual void RebindViewpoint(AvatarBase* avatar, ViewpointBase* viewpoint) = 0;
    virtual void ApplyNavigationInfo(AvatarBase* avatar, NavigationInfoBase* previous,
                                     NavigationInfoBase* next) = 0;
    // Replaces the current world by an empty scene of the same viewport size.
    virtual void Reset();
    // A scene context is going away: the manager lets go of every node of it that it holds.
    virtual void ReleaseNodesOf(RootContext* context) { (void)context; }
    virtual void StraightenView(AvatarBase* avatar) = 0;
    virtual void ResetView(AvatarBase* avatar) = 0;
    // The translation is in the camera's frame.
    virtual void MoveAvatar(AvatarBase* avatar, const Vec3<float>& translation,
                            const NavigationRotation& rotation) = 0;

    BrowserContext* GetBrowserContext() const { return m_browser; }
    std::recursive_mutex& GetSceneLock() { return m_sceneLock; }

    void CreateEmptyScene();
    // Makes the pending root the current world and empties the pending slot.
    void ActivateLoadedScene();
    // Makes the loading-indicator scene current; it stays in its slot.
    void ShowLoadingScene();
    void SetCurrentScene(RootNode* root);
    RootNode* GetPrototypesRoot();
    void KeepRoot(RootNode* root);

    RootNode* GetCurrentRoot() const { return m_currentRoot.Get(); }
    RootNode* GetPendingRoot() const { return m_pendingRoot.Get(); }
    void SetPendingRoot(RootNode* root) { m_pendingRoot = root; }
    // A world a script asked for. It replaces the current world only once the frame's event cascade is
    // over: the script that asked is a node of the world it replaces. A later request replaces an earlier one.
    // A request made while a world is torn down is refused with a message: the world asked for would be
    // torn down in its turn and its scripts shut down asking again. False when refused.
    bool RequestReplacement(RootNode* root);
    RootNode* GetRequestedReplacement() const { return m_replacementRoot.Get(); }
    SPtr<RootNode> TakeReplacement();
    RootNode* GetLoadingRoot() const { return m_loadingRoot.Get(); }
    void SetLoadingRoot(RootNode* root) { m_loadingRoot = root; }
    size_t GetKeptRootCount() const { return m_keptRoots.size(); }
    // While set, files dropped on a world with drop sensors go to the sensors only; every new world
    // starts without it.
    // While off, the scene walks place the camera at the fixed pose instead of at the avatar's.
    bool IsAvatarNavigation() const { return m_avatarNavigation; }
    void SetAvatarNavigation(bool on) { m_avatarNavigation = on; }
    const Vec3<float>& GetFixedCameraPosition() const { return m_fixedCameraPosition; }
    const Rotation4<float>& GetFixedCameraOrientation() const { return m_fixedCameraOrientation; }
    void SetFixedCamera(const Vec3<float>& position, const Rotation4<float>& orientation) {
        m_fixedCameraPosition = position;
        m_fixedCameraOrientation = orientation;
    }
    bool GetDropSensorDisablesDropFiles() const { return m_dropSensorDisablesDropFiles; }
    void SetDropSensorDisablesDropFiles(bool on) { m_dropSensorDisablesDropFiles = on; }

protected:
    // Navigation state that the scene manager keeps here; only its reset values are fixed.
    bool m_avatarNavigation = true;
    Vec3<float> m_fixedCameraPosition;
    Rotation4<float> m_fixedCameraOrientation;
    float m_navigationFactor = 1.0f;
    uint8_t m_navigationByte = 0;
    bool m_dropSensorDisablesDropFiles = false;

private:
    void _PublishScene(RootNode* root);
    void _StartNavigation(RootNode* root);
    void _MakeCurrent(RootNode* root);

    BrowserContext* m_browser;
    std::recursive_mutex m_sceneLock;
    SPtr<RootNode> m_currentRoot;
    SPtr<RootNode> m_pendingRoot;
    SPtr<RootNode> m_loadingRoot;
    SPtr<RootNode> m_prototypesRoot;
    std::vector<SPtr<RootNode>> m_keptRoots;
    SPtr<RootNode> m_replacementRoot;
};

} // namespace core
