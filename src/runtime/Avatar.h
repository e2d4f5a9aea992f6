#pragma once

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
};

} // namespace core
