/*
 * Keeps an ordered list of texture transforms and hands out the one for a given texture unit,
 * after filtering out nodes that cannot serve a single unit.
 */
#include "nodes/appearance/MultiTextureTransform.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

namespace {

// Abstract type code of the texture transform nodes.
constexpr int kTextureTransformCode = 58;

} // namespace

MultiTextureTransform::MultiTextureTransform(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMultiTextureTransform);
}

MultiTextureTransform::~MultiTextureTransform() {
    DeleteOutputRoutes();
}

void MultiTextureTransform::BuildFieldTable(FieldTable<MultiTextureTransform>& table) {
    table.SetName("MultiTextureTransform");
    table.AddEntry(
        FieldCode::MFNode, "textureTransform", AccessCode::InputOutput,
        &MultiTextureTransform::textureTransform,
        [](MultiTextureTransform& node, NodeField* value) { StoreNodes(node.textureTransform, value); });
    table.AddMetadataEntry();
}

NodeBase* MultiTextureTransform::GetUnitTransform(size_t unit) const {
    // Resolving first means the type tests below judge the node behind a prototype instance, not
    // the instance itself.
    NodeBase* node = ResolveProtoInstance(textureTransform.GetNode(unit));
    // The null test has to come first, as the other two call the node. The last one is separate
    // because a nested list is a texture transform by its base class, yet holds no single
    // transform.
    if (!node || !node->IsOfType(kTextureTransformCode) ||
        node->GetNodeType() == NodeTypeMultiTextureTransform)
        return nullptr;
    return node;
}

} // namespace core
