/*
 * Sets the node type and registers the four fields of the 2D texture transform; the matrix itself
 * is built from them in TextureMatrix.
 */
#include "nodes/appearance/TextureTransform.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TextureTransform::TextureTransform(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTextureTransform);
}

// Members are destroyed only after this body, so the fields still exist while the routes are
// deleted.
TextureTransform::~TextureTransform() {
    DeleteOutputRoutes();
}

void TextureTransform::BuildFieldTable(FieldTable<TextureTransform>& table) {
    table.SetName("TextureTransform");
    AddPlainEntry(table, "center", AccessCode::InputOutput, &TextureTransform::center);
    AddPlainEntry(table, "rotation", AccessCode::InputOutput, &TextureTransform::rotation);
    AddPlainEntry(table, "scale", AccessCode::InputOutput, &TextureTransform::scale);
    AddPlainEntry(table, "translation", AccessCode::InputOutput, &TextureTransform::translation);
    table.AddMetadataEntry();
}

} // namespace core
