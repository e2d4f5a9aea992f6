#include "io/ParsedSceneBinder.h"

#include "core/abstract/StackHandler.h"
#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/proto/Proto.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/SceneWalkChildren.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace core {

namespace {

bool IsBindable(int type) {
    return StackHandler::StackOf(type) >= 0 || type == NodeTypeBackground2D;
}

void AddListField(NodeBase& node, const char* name, std::vector<NodeBase*>& out) {
    const uint16_t index = node.GetFieldIndex(name);
    auto* list = index == kNoFieldIndex ? nullptr : dynamic_cast<MFGenericNode*>(node.GetField(index));
    if (!list)
        return;
    for (const SPtr<NodeBase>& child : list->GetNodes())
        if (child)
            out.push_back(child.Get());
}

// The nodes the walk enters below a node, in file order.
void CollectChildren(NodeBase& node, std::vector<NodeBase*>& out) {
    switch (node.GetNodeType()) {
    case NodeTypeProto:
        if (NodeBase* first = static_cast<Proto&>(node).GetFirstBodyNode())
            out.push_back(first);
        return;
    case NodeTypeInline:
        return;
    case NodeTypeLayerSet:
        return AddListField(node, "layers", out);
    case NodeTypeLayer:
    case NodeTypeLayoutLayer:
        return AddListField(node, "children", out);
    default:
        SceneWalkChildren::Collect(node, SceneWalkChildren::Walk::Bind, out);
    }
}

} // namespace

void ParsedSceneBinder::BindScene(RootNode* root) {
    if (!root)
        return;
    SPtr<RootNode> keep(root);
    std::vector<NodeBase*> pending;
    for (const SPtr<NodeBase>& node : root->GetChildren().GetNodes())
        if (node)
            pending.push_back(node.Get());
    std::reverse(pending.begin(), pending.end());
    // A node used in many places is entered once, so shared subtrees cost nothing more.
    std::unordered_set<NodeBase*> seen;
    std::vector<NodeBase*> children;
    while (!pending.empty()) {
        NodeBase* node = pending.back();
        pending.pop_back();
        if (!seen.insert(node).second)
            continue;
        if (IsBindable(node->GetNodeType())) {
            node->RequestBind(node, true);
            continue;
        }
        children.clear();
        CollectChildren(*node, children);
        pending.insert(pending.end(), children.rbegin(), children.rend());
    }
}

void ParsedSceneBinder::BindIfRequested(RootNode* root) {
    if (root && root->GetBindAfterParse())
        BindScene(root);
}

} // namespace core
