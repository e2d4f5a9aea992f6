/*
 * Stores the integers of an inline volume texture and asks an existing render cache to rebuild
 * from them. The integers are not checked when they are set.
 */
#include "nodes/appearance/PixelTexture3D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PixelTexture3D::PixelTexture3D(RootContext* rootContext) : Texture3DNode(rootContext) {
    SetNodeType(NodeTypePixelTexture3D);
}

PixelTexture3D::~PixelTexture3D() {
    DeleteOutputRoutes();
}

void PixelTexture3D::BuildFieldTable(FieldTable<PixelTexture3D>& table) {
    table.SetName("PixelTexture3D");
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::MFInt32, "image", AccessCode::InputOutput, &PixelTexture3D::image,
                   [](PixelTexture3D& node, NodeField* value) { node.SetImage(value); });
    AddRepeatEntries(table);
    AddTexturePropertiesEntry(table);
}

void PixelTexture3D::SetImage(NodeField* value) {
    // Storing comes first in the condition, so it happens with or without a cache; needsUpdate is
    // raised only if the store reports success.
    if (StoreDelivered(image, value) && m_renderCache)
        m_renderCache->needsUpdate = true;
}

} // namespace core
