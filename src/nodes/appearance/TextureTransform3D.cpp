/*
 * Sets the node type and registers the fields of the 3D texture transform. The values are stored
 * unchecked; TextureMatrix skips a rotation whose axis is zero.
 */
#include "nodes/appearance/TextureTransform3D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TextureTransform3D::TextureTransform3D(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTextureTransform3D);
}

// The routes go first, while the fields are still alive; members are destroyed after this body.
TextureTransform3D::~TextureTransform3D() {
    DeleteOutputRoutes();
}

void TextureTransform3D::BuildFieldTable(FieldTable<TextureTransform3D>& table) {
    table.SetName("TextureTransform3D");
    AddPlainEntry(table, "center", AccessCode::InputOutput, &TextureTransform3D::center);
    AddPlainEntry(table, "rotation", AccessCode::InputOutput, &TextureTransform3D::rotation);
    AddPlainEntry(table, "scale", AccessCode::InputOutput, &TextureTransform3D::scale);
    AddPlainEntry(table, "translation", AccessCode::InputOutput, &TextureTransform3D::translation);
    table.AddMetadataEntry();
}

} // namespace core
