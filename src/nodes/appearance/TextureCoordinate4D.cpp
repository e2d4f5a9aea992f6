#include "nodes/appearance/TextureCoordinate4D.h"

namespace core {

TextureCoordinate4D::TextureCoordinate4D(RootContext* rootContext) : PointTextureCoordinate(rootContext) {
    SetNodeType(NodeTypeTextureCoordinate4D);
}

TextureCoordinate4D::~TextureCoordinate4D() {
    DeleteOutputRoutes();
}

void TextureCoordinate4D::BuildFieldTable(FieldTable<TextureCoordinate4D>& table) {
    table.SetName("TextureCoordinate4D");
    AddPointEntries(table);
}

} // namespace core
