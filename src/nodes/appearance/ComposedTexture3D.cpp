#include "nodes/appearance/ComposedTexture3D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ComposedTexture3D::ComposedTexture3D(RootContext* rootContext) : Texture3DNode(rootContext) {
    SetNodeType(NodeTypeComposedTexture3D);
}

ComposedTexture3D::~ComposedTexture3D() {
    DeleteOutputRoutes();
}

void ComposedTexture3D::BuildFieldTable(FieldTable<ComposedTexture3D>& table) {
    table.SetName("ComposedTexture3D");
    table.AddMetadataEntry();
    AddRepeatEntries(table);
    table.AddEntry(FieldCode::MFNode, "texture", AccessCode::InputOutput, &ComposedTexture3D::texture,
                   [](ComposedTexture3D& node, NodeField* value) { StoreNodes(node.texture, value); });
    AddTexturePropertiesEntry(table);
}

} // namespace core
