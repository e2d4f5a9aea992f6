#include "runtime/Avatar.h"

namespace core {

Avatar::Avatar(RootNode* root, SceneBase* scene) : m_root(root), m_scene(scene) {}

Avatar::~Avatar() = default;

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

} // namespace core
