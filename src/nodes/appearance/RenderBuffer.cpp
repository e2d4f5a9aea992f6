/*
 * Sets up a node that pairs a target number with the render-texture node holding that target, both
 * settable through the field table.
 */
#include "nodes/appearance/RenderBuffer.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

RenderBuffer::RenderBuffer(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeRenderBuffer);
}

RenderBuffer::~RenderBuffer() {
    DeleteOutputRoutes();
}

void RenderBuffer::BuildFieldTable(FieldTable<RenderBuffer>& table) {
    table.SetName("RenderBuffer");
    AddPlainEntry(table, "bufferId", AccessCode::InputOutput, &RenderBuffer::bufferId);
    // The result of StoreNode is not used: a new render texture is stored without a change mark or
    // notice from this class.
    table.AddEntry(FieldCode::SFNode, "renderTexture", AccessCode::InputOutput, &RenderBuffer::renderTexture,
                   [](RenderBuffer& node, NodeField* value) { StoreNode(node.renderTexture, value); });
    table.AddMetadataEntry();
}

} // namespace core
