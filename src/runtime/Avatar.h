#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

#include <cstdint>

namespace core {

class RootNode;
class SceneBase;

// The navigation controller of one scene. This holds what the scene roots and the bindable stacks
// need of it; the navigation itself belongs to the browser runtime.
class Avatar {
public:
    Avatar(RootNode* root, SceneBase* scene);
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;
    virtual ~Avatar();

    RootNode* GetRoot() const { return m_root; }
    SceneBase* GetScene() const { return m_scene; }

    // Stops any motion and allows every navigation mode again.
    virtual void ResetNavigationModes();
    // Selects a navigation type id when that mode is allowed; false otherwise.
    virtual bool SetNavigationMode(int32_t mode);
    int32_t GetNavigationMode() const { return m_navigationMode; }

    // The camera pose in world coordinates.
    void GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const;
    void SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation);

    // A centre of rotation that examine navigation uses instead of the bound viewpoint's.
    void SetExplicitCenterOfRotation(const Vec3<float>& center);
    bool HasExplicitCenterOfRotation() const { return m_hasExplicitCenter; }
    const Vec3<float>& GetExplicitCenterOfRotation() const { return m_explicitCenter; }

    enum TransitionKind : int32_t { TransitionNone = 0, TransitionLinear = 1, TransitionEased = 2 };
    // Kind 0 or duration 0 puts the camera at the target at once.
    void MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                double duration, int32_t kind);
    bool IsTransitionRunning() const { return m_transitionRunning; }
    // One navigation step of the running transition; ends it once the progress passes 1.
    void AdvanceTransition(double elapsedSeconds);

    // One-shot requests for the next viewpoint activation, read and cleared there.
    bool m_animateNextBind = false;
    bool m_forceNextJump = false;
    bool m_teleportNextBind = false;

protected:
    bool m_allModesAllowed = true;

private:
    RootNode* m_root;
    SceneBase* m_scene;
    int32_t m_navigationMode = -1;
    Vec3<float> m_position;
    Quaternion<float> m_orientation;
    bool m_hasExplicitCenter = false;
    Vec3<float> m_explicitCenter;
    bool m_transitionRunning = false;
    int32_t m_transitionKind = TransitionNone;
    double m_transitionDuration = 0.0;
    double m_transitionElapsed = 0.0;
    Vec3<float> m_startPosition;
    Quaternion<float> m_startOrientation;
    Vec3<float> m_targetPosition;
    Quaternion<float> m_targetOrientation;
};

} // namespace core
