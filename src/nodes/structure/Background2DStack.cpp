#include "nodes/structure/Background2DStack.h"

#include "core/abstract/BindableBase.h"
#include "core/abstract/StackHandler2D.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

bool Background2DStack::Bind(StackHandler2D& stack, SFGenericNode& field, NodeBase* node,
                             bool onlyIfNoneBound) {
    if (!node || node->GetNodeType() != NodeTypeBackground2D)
        return false;
    if (stack.Bind(node, onlyIfNoneBound) || (!onlyIfNoneBound && field.GetNode() != node))
        field.SetNode(node);
    return true;
}

void Background2DStack::Unbind(StackHandler2D& stack, SFGenericNode& field, NodeBase* node) {
    if (!node || node->GetNodeType() != NodeTypeBackground2D || !stack.Unbind(node))
        return;
    if (NodeBase* top = stack.GetTop())
        field.SetNode(top);
    else
        field.ClearNode();
}

} // namespace core
