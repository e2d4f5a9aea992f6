#include "core/abstract/StackHandler.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/BindableStack.h"
#include "core/abstract/NavigationInfoBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "core/scene/SceneManagerBase.h"

namespace core {

StackHandler::~StackHandler() = default;

int StackHandler::StackOf(int nodeType) {
    switch (nodeType) {
    case NodeTypeBackground:
    case NodeTypeTextureBackground:
        return Backgrounds;
    case NodeTypeFog:
        return Fogs;
    case NodeTypeNavigationInfo:
        return NavigationInfos;
    case NodeTypeGeoViewpoint:
    case NodeTypeOrthoViewpoint:
    case NodeTypeViewpoint:
        return Viewpoints;
    default:
        return -1;
    }
}

BindableBase* StackHandler::GetTop(Stack stack) const {
    return m_stacks[stack].empty() ? nullptr : m_stacks[stack].front();
}

bool StackHandler::Bind(SceneManagerBase* sceneManager, SceneBase* scene, NodeBase* node,
                        bool onlyIfNoneBound) {
    int stack = node ? StackOf(node->GetNodeType()) : -1;
    auto* bindable = dynamic_cast<BindableBase*>(node);
    if (stack < 0 || !bindable)
        return false;
    if (stack == NavigationInfos)
        return _BindNavigationInfo(sceneManager, scene, bindable, onlyIfNoneBound);
    if (stack == Viewpoints)
        return _BindViewpoint(sceneManager, scene, bindable, onlyIfNoneBound);
    return BindableStack::Bind(m_stacks[stack], bindable, onlyIfNoneBound);
}

bool StackHandler::_BindNavigationInfo(SceneManagerBase* sceneManager, SceneBase* scene, BindableBase* node,
                                       bool onlyIfNoneBound) {
    std::vector<BindableBase*>& stack = m_stacks[NavigationInfos];
    if (stack.empty()) {
        stack.push_back(node);
        _Tell(sceneManager, scene, NavigationInfos, nullptr, node);
        auto* info = static_cast<NavigationInfoBase*>(node);
        info->typePending = true;
        info->devicePending = true;
        node->SetBound(true, false);
        return true;
    }
    BindableBase* previous = stack.front();
    if (onlyIfNoneBound || previous == node)
        return false;
    BindableStack::MoveToTop(stack, node);
    _Tell(sceneManager, scene, NavigationInfos, previous, node);
    return true;
}

bool StackHandler::_BindViewpoint(SceneManagerBase* sceneManager, SceneBase* scene, BindableBase* node,
                                  bool onlyIfNoneBound) {
    std::vector<BindableBase*>& stack = m_stacks[Viewpoints];
    AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
    if (stack.empty()) {
        if (onlyIfNoneBound && avatar) {
            RootContext* context = node->GetRootContext(false);
            if (context && context->GetBindAfterParse())
                avatar->m_teleportNextBind = true;
            avatar->m_forceNextJump = true;
            avatar->m_animateNextBind = false;
        }
        stack.push_back(node);
        _Tell(sceneManager, scene, Viewpoints, nullptr, node);
        node->SetBound(true, false);
        return true;
    }
    if (onlyIfNoneBound)
        return false;
    BindableBase* previous = stack.front();
    if (previous == node) {
        if (sceneManager)
            sceneManager->RebindViewpoint(avatar, static_cast<ViewpointBase*>(node));
        return false;
    }
    BindableStack::MoveToTop(stack, node);
    _Tell(sceneManager, scene, Viewpoints, previous, node);
    return true;
}

bool StackHandler::Unbind(SceneManagerBase* sceneManager, SceneBase* scene, NodeBase* node) {
    int stack = node ? StackOf(node->GetNodeType()) : -1;
    auto* bindable = dynamic_cast<BindableBase*>(node);
    if (stack < 0 || !bindable)
        return false;
    if (!BindableStack::Unbind(m_stacks[stack], bindable))
        return false;
    if (stack == NavigationInfos || stack == Viewpoints)
        _Tell(sceneManager, scene, stack, bindable, GetTop(static_cast<Stack>(stack)));
    return true;
}

void StackHandler::NotifyTopsBound() {
    for (int stack = 0; stack < kStackCount; ++stack) {
        if (BindableBase* top = GetTop(static_cast<Stack>(stack)))
            top->SetBound(true, false);
    }
}

// The scene manager hears of viewpoint and navigation info changes after both nodes have sent theirs.
void StackHandler::_Tell(SceneManagerBase* sceneManager, SceneBase* scene, int stack, BindableBase* previous,
                         BindableBase* next) {
    if (!sceneManager)
        return;
    AvatarBase* avatar = scene ? scene->GetAvatar() : nullptr;
    if (stack == Viewpoints)
        sceneManager->ActivateViewpoint(avatar, static_cast<ViewpointBase*>(previous),
                                        static_cast<ViewpointBase*>(next));
    else
        sceneManager->ApplyNavigationInfo(avatar, static_cast<NavigationInfoBase*>(previous),
                                          static_cast<NavigationInfoBase*>(next));
}

} // namespace core
