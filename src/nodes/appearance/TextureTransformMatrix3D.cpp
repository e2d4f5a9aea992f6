/*
 * Sets the node type and registers the single matrix field, which TextureMatrix takes over as a
 * whole instead of composing steps.
 */
#include "nodes/appearance/TextureTransformMatrix3D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TextureTransformMatrix3D::TextureTransformMatrix3D(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeTextureTransformMatrix3D);
}

// Deletes the routes before the matrix field is destroyed.
TextureTransformMatrix3D::~TextureTransformMatrix3D() {
    DeleteOutputRoutes();
}

void TextureTransformMatrix3D::BuildFieldTable(FieldTable<TextureTransformMatrix3D>& table) {
    table.SetName("TextureTransformMatrix3D");
    AddPlainEntry(table, "matrix", AccessCode::InputOutput, &TextureTransformMatrix3D::matrix);
    table.AddMetadataEntry();
}

} // namespace core
