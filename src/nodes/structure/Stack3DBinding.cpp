#include "nodes/structure/Stack3DBinding.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/StackHandler.h"
#include "core/nodefields/SFGenericNode.h"
#include "nodes/registry/NodeTypeNumbers.h"

namespace core {

namespace {

struct Target {
    SFGenericNode* field = nullptr;
    StackHandler::Stack stack = StackHandler::Backgrounds;
};

Target TargetOf(const Stack3DBinding::Fields& fields, int nodeType) {
    switch (nodeType) {
    case NodeTypeBackground:
    case NodeTypeTextureBackground:
        return {&fields.background, StackHandler::Backgrounds};
    case NodeTypeFog:
        return {&fields.fog, StackHandler::Fogs};
    case NodeTypeNavigationInfo:
        return {&fields.navigationInfo, StackHandler::NavigationInfos};
    case NodeTypeOrthoViewpoint:
    case NodeTypeViewpoint:
        return {&fields.viewpoint, StackHandler::Viewpoints};
    default:
        return {};
    }
}

} // namespace

bool Stack3DBinding::Bind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene,
                          const Fields& fields, NodeBase* node, bool onlyIfNoneBound) {
    const Target target = node ? TargetOf(fields, node->GetNodeType()) : Target{};
    if (!target.field)
        return false;
    const bool moved = stacks.Bind(manager, scene, node, onlyIfNoneBound);
    if (moved || (!onlyIfNoneBound && target.field->GetNode() != node))
        target.field->SetNode(node);
    return true;
}

void Stack3DBinding::Unbind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene,
                            const Fields& fields, NodeBase* node) {
    if (!node || !stacks.Unbind(manager, scene, node))
        return;
    const Target target = TargetOf(fields, node->GetNodeType());
    if (!target.field)
        return;
    if (NodeBase* top = stacks.GetTop(target.stack))
        target.field->SetNode(top);
    else
        target.field->ClearNode();
}

} // namespace core
