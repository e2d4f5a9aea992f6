#include "runtime/Avatar.h"

#include "services/Registry.h"

#include <cmath>
#include <memory>
#include <numbers>

namespace core {

Avatar::Avatar(RootNode* root, SceneBase* scene) : m_root(root), m_scene(scene) {}

Avatar::~Avatar() = default;

void Avatar::RegisterFactory(Registry& registry) {
    registry.SetAvatarFactory([](RootNode* root, SceneBase* scene) -> std::unique_ptr<AvatarBase> {
        return std::make_unique<Avatar>(root, scene);
    });
}

void Avatar::ResetNavigationModes() {
    m_allModesAllowed = true;
    m_navigationMode = -1;
}

bool Avatar::SetNavigationMode(int32_t mode) {
    if (mode < 0 || !m_allModesAllowed)
        return false;
    m_navigationMode = mode;
    return true;
}

void Avatar::GetWorldPosition(Vec3<float>& position, Rotation4<float>& orientation) const {
    position = m_position;
    m_orientation.ToRotation(orientation);
}

void Avatar::SetWorldPosition(const Vec3<float>& position, const Quaternion<float>& orientation) {
    m_position = position;
    m_orientation = orientation;
}

void Avatar::SetExplicitCenterOfRotation(const Vec3<float>& center) {
    m_hasExplicitCenter = true;
    m_explicitCenter = center;
}

void Avatar::MoveTo(const Vec3<float>& startPosition, const Quaternion<float>& startOrientation,
                    const Vec3<float>& targetPosition, const Quaternion<float>& targetOrientation,
                    double duration, int32_t kind) {
    if (kind == TransitionNone || !(duration > 0.0)) {
        m_transitionRunning = false;
        SetWorldPosition(targetPosition, targetOrientation);
        return;
    }
    m_startPosition = startPosition;
    m_startOrientation = startOrientation;
    m_targetPosition = targetPosition;
    m_targetOrientation = targetOrientation;
    m_transitionDuration = duration;
    m_transitionKind = kind;
    m_transitionElapsed = 0.0;
    m_transitionRunning = true;
    SetWorldPosition(startPosition, startOrientation);
}

void Avatar::AdvanceTransition(double elapsedSeconds) {
    if (!m_transitionRunning)
        return;
    // Time summed, then divided: 0.5 s steps end a 3 s flight after exactly six frames.
    m_transitionElapsed += elapsedSeconds;
    if (m_transitionElapsed >= m_transitionDuration) {
        m_transitionRunning = false;
        SetWorldPosition(m_targetPosition, m_targetOrientation);
        return;
    }
    double s = m_transitionElapsed / m_transitionDuration;
    if (m_transitionKind == TransitionEased)
        s = (std::sin((2.0 * s - 1.0) * std::numbers::pi / 2.0) + 1.0) / 2.0;
    const float f = static_cast<float>(s);
    m_position = m_startPosition + (m_targetPosition - m_startPosition) * f;
    m_orientation = Slerp(m_startOrientation, m_targetOrientation, f);
}

} // namespace core
