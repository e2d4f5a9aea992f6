#include "core/scene/SceneManagerBase.h"

#include "core/abstract/FrameWalks.h"
#include "core/abstract/ScriptBase.h"
#include "core/module/BrowserContext.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"

namespace core {

SceneManagerBase::SceneManagerBase(BrowserContext* browser) : m_browser(browser) {}

SceneManagerBase::~SceneManagerBase() = default;

void SceneManagerBase::Reset() {
    int32_t width = 0;
    int32_t height = 0;
    if (m_currentRoot) {
        width = m_currentRoot->GetScene()->GetViewportWidth();
        height = m_currentRoot->GetScene()->GetViewportHeight();
    }
    // Taken out of the slots first, so the roots' destructors never see a half-cleared manager.
    std::vector<SPtr<RootNode>> kept;
    kept.swap(m_keptRoots);
    kept.clear();
    // A world loaded by the user wins over what a script of the old world asked for.
    TakeReplacement();
    m_currentRoot = nullptr;

    m_avatarNavigation = true;
    m_fixedCameraPosition = Vec3<float>();
    m_fixedCameraOrientation = Rotation4<float>();
    m_navigationFactor = 1.0f;
    m_navigationByte = 0;
    m_dropSensorDisablesDropFiles = false;

    CreateEmptyScene();
    m_currentRoot->GetScene()->SetViewportSize(width, height);
    _StartNavigation(m_currentRoot.Get());
}

void SceneManagerBase::CreateEmptyScene() {
    SPtr<RootNode> root(new RootNode(m_browser, nullptr));
    m_currentRoot = root;
    _PublishScene(root.Get());
    m_keptRoots.push_back(root);
}

void SceneManagerBase::_PublishScene(RootNode* root) {
    if (!m_browser || !root)
        return;
    SceneBase* scene = root->GetScene();
    m_browser->SetCurrentScene(scene);
    if (scene->IsNavigable())
        m_browser->SetNavigationScene(scene);
}

void SceneManagerBase::_StartNavigation(RootNode* root) {
    AvatarBase* avatar = root->GetAvatar();
    if (!avatar)
        return;
    avatar->ResetNavigationModes();
    if (!m_browser)
        return;
    int32_t mode = m_browser->GetNavigationTypeId(root->GetNavigationDefault() ? "WALK" : "EXAMINE");
    if (mode != -1)
        avatar->SetNavigationMode(mode);
}

void SceneManagerBase::_MakeCurrent(RootNode* root) {
    if (m_currentRoot) {
        SceneBase* current = m_currentRoot->GetScene();
        root->GetScene()->SetViewportSize(current->GetViewportWidth(), current->GetViewportHeight());
    }
    _PublishScene(root);
    _StartNavigation(root);
    m_currentRoot = root;
}

void SceneManagerBase::ActivateLoadedScene() {
    if (!m_pendingRoot)
        return;
    SPtr<RootNode> root = m_pendingRoot;
    _MakeCurrent(root.Get());
    m_pendingRoot = nullptr;
    if (m_browser)
        m_browser->MarkSceneChanged();
}

bool SceneManagerBase::RequestReplacement(RootNode* root) {
    if (ScriptBase::IsWorldClosing()) {
        if (m_browser)
            m_browser->LogWarning("The world was not replaced: a script asked for it from its shutdown");
        return false;
    }
    // The earlier request goes after the new one is in place, and its scripts' shutdown ask while it closes.
    const SPtr<RootNode> earlier = std::move(m_replacementRoot);
    m_replacementRoot = root;
    return true;
}

SPtr<RootNode> SceneManagerBase::TakeReplacement() {
    SPtr<RootNode> taken = std::move(m_replacementRoot);
    m_replacementRoot = nullptr;
    return taken;
}

void SceneManagerBase::ShowLoadingScene() {
    if (!m_loadingRoot)
        return;
    _MakeCurrent(m_loadingRoot.Get());
    FrameWalks::InitializeScripts(*m_loadingRoot);
    if (m_browser)
        m_browser->MarkSceneChanged();
}

void SceneManagerBase::SetCurrentScene(RootNode* root) {
    if (!root)
        return;
    SPtr<RootNode> keep(root);
    if (m_currentRoot) {
        SceneBase* current = m_currentRoot->GetScene();
        root->GetScene()->SetViewportSize(current->GetViewportWidth(), current->GetViewportHeight());
    }
    m_currentRoot = root;
    _PublishScene(root);
    if (m_browser)
        m_browser->MarkSceneChanged();
}

RootNode* SceneManagerBase::GetPrototypesRoot() {
    if (!m_prototypesRoot)
        m_prototypesRoot = new RootNode(m_browser, nullptr);
    return m_prototypesRoot.Get();
}

void SceneManagerBase::KeepRoot(RootNode* root) {
    if (root)
        m_keptRoots.emplace_back(root);
}

} // namespace core
