/*
 * Routes bindable nodes to one of four stacks by their type number and keeps an optional set of
 * owner fields in step with the stack tops. Both entry points change the stack first and touch the
 * field afterwards, since the field's new value depends on the outcome.
 */
#include "nodes/structure/Stack3DBinding.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/StackHandler.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// The stack of a node type these stacks take, or -1.
int StackOfBindable(int nodeType) {
    switch (nodeType) {
    // Both background types share one stack, so binding one kind can cover the other; the two
    // viewpoint types below share theirs likewise.
    case NodeTypeBackground:
    case NodeTypeTextureBackground:
        return StackHandler::Backgrounds;
    case NodeTypeFog:
        return StackHandler::Fogs;
    case NodeTypeNavigationInfo:
        return StackHandler::NavigationInfos;
    case NodeTypeOrthoViewpoint:
    case NodeTypeViewpoint:
        return StackHandler::Viewpoints;
    default:
        return -1;
    }
}

SFGenericNode* FieldOfStack(const Stack3DBinding::Fields* fields, int stack) {
    if (!fields)
        return nullptr;
    switch (stack) {
    case StackHandler::Backgrounds:
        return &fields->background;
    case StackHandler::Fogs:
        return &fields->fog;
    case StackHandler::NavigationInfos:
        return &fields->navigationInfo;
    case StackHandler::Viewpoints:
        return &fields->viewpoint;
    default:
        return nullptr;
    }
}

} // namespace

bool Stack3DBinding::Bind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene,
                          const Fields* fields, NodeBase* node, bool onlyIfNoneBound) {
    const int stack = node ? StackOfBindable(node->GetNodeType()) : -1;
    if (stack < 0)
        return false;
    const bool moved = stacks.Bind(manager, scene, node, onlyIfNoneBound);
    SFGenericNode* field = FieldOfStack(fields, stack);
    // With onlyIfNoneBound set, the field changes only if the node moved to the top. Without it, a
    // node that did not move is still written when the field holds another node, and skipped when
    // the field already holds it.
    if (field && (moved || (!onlyIfNoneBound && field->GetNode() != node)))
        field->SetNode(node);
    // True means that a stack takes this type, even if the node did not become the top.
    return true;
}

void Stack3DBinding::Unbind(StackHandler& stacks, SceneManagerBase* manager, SceneBase* scene,
                            const Fields* fields, NodeBase* node) {
    if (!node || !stacks.Unbind(manager, scene, node))
        return;
    const int stack = StackOfBindable(node->GetNodeType());
    SFGenericNode* field = FieldOfStack(fields, stack);
    // A type without a stack gives -1, for which FieldOfStack returns null, so the cast below
    // never receives -1.
    if (!field)
        return;
    if (NodeBase* top = stacks.GetTop(static_cast<StackHandler::Stack>(stack)))
        field->SetNode(top);
    else
        field->ClearNode();
}

} // namespace core
