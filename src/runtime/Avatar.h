#pragma once

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/scene/AvatarBase.h"

#include <cstdint>

namespace core {

class Registry;
class RootNode;
class SceneBase;

// The runtime's navigation controller of one scene: world pose, centre of rotation, navigation mode
// and the eased transitions that viewpoint flights and tours use.
class Avatar : public AvatarBase {
public:
    Avatar(RootNode* root, SceneBase* scene);
    ~Avatar() override;

    // Makes this class the avatar of every scene the registry's browser creates from now on.
    static void RegisterFactory(Registry& registry);

    RootNode* GetRoot() const { return m_root; }
    SceneBase* GetScene() const { return m_scene; }

    void ResetNavigationModes() override;
    bool SetNavigationMode(int32_t mode) override;
    int32_t GetNavigationMode() const override { return m_navigationMode; }

    void GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const override;
    void SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation) override;

    void SetExplicitCenterOfRotation(const Vec3<float>& center) override;
    bool HasExplicitCenterOfRotation() const override { return m_hasExplicitCenter; }
    const Vec3<float>& GetExplicitCenterOfRotation() const override { return m_explicitCenter; }

    void MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                double duration, int32_t kind) override;
    bool IsTransitionRunning() const override { return m_transitionRunning; }
    // One navigation step of the running transition; ends it once the progress passes 1.
    void AdvanceTransition(double elapsedSeconds);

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
