/*
 * Runs the scene that an owner node opens inside a world. Construction makes either the
 * Background2D stack or the 3D stacks with an avatar, then enters the owner in its scene root;
 * Detach undoes those entries and clears the browser's pointers to this scene. Bind requests go to
 * whichever stack exists, together with the fields set by FollowTops or FollowBackground2D. The
 * bound viewpoint and navigation info are read back from the followed fields, or from the stack
 * tops when there are none.
 */
#include "nodes/structure/SubScene.h"

#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/StackHandler.h"
#include "core/abstract/StackHandler2D.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootContext.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/Background2DStack.h"
#include "core/module/BrowserContext.h"

namespace core {

SubScene::SubScene(NodeBase& owner, Kind kind, CenterOf center)
    : m_owner(owner), m_kind(kind), m_center(center), m_scene(this) {
    if (kind == Flat)
        m_stack2D = std::make_unique<StackHandler2D>();
    else
        m_stacks = std::make_unique<StackHandler>();
    RootContext* rootContext = owner.GetRootContext(false);
    // The avatar must exist before the scene root is given its pointer below.
    if (kind != Flat)
        MakeAvatar();
    if (rootContext) {
        if (kind == Navigable || kind == Layer)
            rootContext->AddAvatar(m_avatar.get());
        rootContext->AddSceneNode(&owner);
    }
    BrowserContext* registry = owner.GetBrowserContext();
    if (kind == Layer && registry && !registry->GetNavigationScene())
        registry->SetNavigationScene(&m_scene);
}

SubScene::~SubScene() {
    // Covers an owner that has not detached yet. The body runs before the members are destroyed,
    // so m_avatar and m_scene can still be named in the removals.
    Detach();
}

void SubScene::MakeAvatar() {
    // Without a browser context there is no avatar and m_avatar stays null. The cast yields null
    // when the context is not a RootNode.
    if (BrowserContext* browser = m_owner.GetBrowserContext())
        m_avatar = browser->CreateAvatar(dynamic_cast<RootNode*>(m_owner.GetRootContext(false)), &m_scene);
}

void SubScene::Detach() {
    if (!m_attached)
        return;
    // Cleared before the calls below, so a Detach reached again from one of them returns at once.
    m_attached = false;
    if (RootContext* context = m_owner.GetRootContext(false)) {
        context->RemoveSceneNode(&m_owner);
        context->RemoveAvatar(m_avatar.get());
    }
    if (BrowserContext* registry = m_owner.GetBrowserContext()) {
        // Compared first, so that another scene's place is left alone; this scene's own address
        // must not stay behind once the owner is gone.
        if (registry->GetNavigationScene() == &m_scene)
            registry->SetNavigationScene(nullptr);
        if (registry->GetCurrentScene() == &m_scene)
            registry->SetCurrentScene(nullptr);
        registry->ForgetScene(&m_scene);
    }
}

void SubScene::FollowTops(const Stack3DBinding::Fields& fields) {
    m_tops.emplace(fields);
}

void SubScene::FollowBackground2D(SFGenericNode& field) {
    // Only the address is kept, so the field has to outlive the binding calls.
    m_background2D = &field;
}

SceneManagerBase* SubScene::GetSceneManager() const {
    BrowserContext* registry = m_owner.GetBrowserContext();
    return registry ? registry->GetSceneManager() : nullptr;
}

bool SubScene::Bind(NodeBase* bindable, bool onlyIfNoneBound) {
    // The existing stack tells the kind. A 2D scene without a followed field refuses the bind, and
    // Unbind then does nothing.
    if (m_stack2D)
        return m_background2D &&
               Background2DStack::Bind(*m_stack2D, *m_background2D, bindable, onlyIfNoneBound);
    const Stack3DBinding::Fields* tops = m_tops ? &*m_tops : nullptr;
    return Stack3DBinding::Bind(*m_stacks, GetSceneManager(), &m_scene, tops, bindable, onlyIfNoneBound);
}

void SubScene::Unbind(NodeBase* bindable) {
    if (m_stack2D) {
        if (m_background2D)
            Background2DStack::Unbind(*m_stack2D, *m_background2D, bindable);
        return;
    }
    const Stack3DBinding::Fields* tops = m_tops ? &*m_tops : nullptr;
    Stack3DBinding::Unbind(*m_stacks, GetSceneManager(), &m_scene, tops, bindable);
}

bool SubScene::RegisterViewpoint(NodeBase* viewpoint) {
    return m_viewpoints.Register(viewpoint);
}

void SubScene::UnregisterViewpoint(NodeBase* viewpoint) {
    m_viewpoints.Unregister(viewpoint);
}

ViewpointBase* SubScene::GetBoundViewpointNode() const {
    // Once FollowTops has been called the fields decide alone: an empty field means no bound
    // viewpoint, even if the stack has a top. A prototype instance is resolved first, because the
    // cast needs the node it stands for.
    if (m_tops)
        return dynamic_cast<ViewpointBase*>(ResolveProtoInstance(m_tops->viewpoint.GetNode()));
    return m_stacks ? dynamic_cast<ViewpointBase*>(m_stacks->GetTop(StackHandler::Viewpoints)) : nullptr;
}

NavigationInfoBase* SubScene::GetBoundNavigationInfoNode() const {
    if (m_tops)
        return dynamic_cast<NavigationInfoBase*>(ResolveProtoInstance(m_tops->navigationInfo.GetNode()));
    return m_stacks ? dynamic_cast<NavigationInfoBase*>(m_stacks->GetTop(StackHandler::NavigationInfos))
                    : nullptr;
}

Vec3<float> SubScene::GetSceneCenter() const {
    if (m_center)
        return m_center(m_owner);
    Vec3<float> center;
    m_owner.GetBBoxCenter(center);
    return center;
}

} // namespace core
