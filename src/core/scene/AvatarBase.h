#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace core {

template <typename T> class Quaternion;
template <typename T> class Rotation4;
template <typename T> class Vec3;
class AvatarBase;
class RootNode;
class SceneBase;

// Makes the avatar of a new scene (a world root, a layer, a render texture's sub-scene); root is the
// world the scene belongs to, null for one that stands alone. The runtime registers one with the
// browser context; without one, scenes have no avatar.
using AvatarFactory = std::function<std::unique_ptr<AvatarBase>(RootNode* root, SceneBase* scene)>;

// The navigation controller of one scene, as the scene graph, the nodes and the readers see it: the
// camera pose, the centre of rotation, the navigation mode and the transitions that viewpoint binding
// starts. The navigation itself belongs to the browser runtime.
class AvatarBase {
public:
    AvatarBase() = default;
    AvatarBase(const AvatarBase&) = delete;
    AvatarBase& operator=(const AvatarBase&) = delete;
    virtual ~AvatarBase() = default;

    // Stops any motion and allows every navigation mode again.
    virtual void ResetNavigationModes() = 0;
    // Selects a navigation type id when that mode is allowed; false otherwise.
    virtual bool SetNavigationMode(int32_t mode) = 0;
    virtual int32_t GetNavigationMode() const = 0;

    // The clipping distances the last projection of the scene used.
    virtual float GetNearDistance() const { return 0.01f; }
    virtual float GetFarDistance() const { return 1000.0f; }

    // The camera pose in world coordinates.
    virtual void GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const = 0;
    virtual void SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation) = 0;

    // A centre of rotation that examine navigation uses instead of the bound viewpoint's.
    virtual void SetExplicitCenterOfRotation(const Vec3<float>& center) = 0;
    virtual bool HasExplicitCenterOfRotation() const = 0;
    virtual const Vec3<float>& GetExplicitCenterOfRotation() const = 0;

    enum TransitionKind : int32_t { TransitionNone = 0, TransitionLinear = 1, TransitionEased = 2 };
    // Kind 0 or duration 0 puts the camera at the target at once.
    virtual void MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                        const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                        double duration, int32_t kind) = 0;
    virtual bool IsTransitionRunning() const = 0;

    // One navigation step of the frame (transition, gravity, collision); true when the camera moved.
    virtual bool Update(float frameTime) {
        (void)frameTime;
        return false;
    }
    // Ends the drags and touches the avatar's pointing holds (the window lost the focus).
    virtual void ReleasePointingSensors() {}

    // One-shot requests for the next viewpoint activation: viewpoint binding sets them, the
    // activation reads and clears them.
    bool m_animateNextBind = false;
    bool m_forceNextJump = false;
    bool m_teleportNextBind = false;
};

} // namespace core
