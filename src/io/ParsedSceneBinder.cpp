#include "io/ParsedSceneBinder.h"

#include "core/abstract/ProgrammableShaderInterface.h"
#include "core/abstract/StackHandler.h"
#include "core/fields/FieldCodes.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeData.h"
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

void AddNodeField(NodeBase& node, const char* name, std::vector<NodeBase*>& out) {
    const uint16_t index = node.GetFieldIndex(name);
    auto* field = index == kNoFieldIndex ? nullptr : dynamic_cast<SFGenericNode*>(node.GetField(index));
    if (field && field->GetNode())
        out.push_back(field->GetNode());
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
    case NodeTypeReflectionTexture:
    case NodeTypeRefractionTexture:
        return AddListField(node, "children", out);
    // Appearances and shaders are entered only for the textures that hold scenes of their own.
    case NodeTypeShape:
        return AddNodeField(node, "appearance", out);
    case NodeTypeAppearance:
        AddNodeField(node, "texture", out);
        return AddListField(node, "shaders", out);
    case NodeTypeMultiTexture:
        return AddListField(node, "texture", out);
    case NodeTypeProgramShader:
        return AddListField(node, "programs", out);
    case NodeTypeRenderBuffer:
        return AddNodeField(node, "renderTexture", out);
    case NodeTypeShaderProgram: {
        const auto* shader = dynamic_cast<const ProgrammableShaderInterface*>(&node);
        const NodeData* data = node.GetNodeData();
        const size_t count = shader && data ? data->GetEntryCount() : 0;
        for (size_t i = shader ? shader->GetBuiltInFieldCount() : 0; i < count && i < kNoFieldIndex; ++i) {
            NodeField* field = node.GetField(static_cast<uint16_t>(i));
            if (auto* single = dynamic_cast<SFGenericNode*>(field)) {
                if (single->GetNode())
                    out.push_back(single->GetNode());
            } else if (auto* list = dynamic_cast<MFGenericNode*>(field)) {
                for (const SPtr<NodeBase>& child : list->GetNodes())
                    if (child)
                        out.push_back(child.Get());
            }
        }
        return;
    }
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
