#include "nodes/appearance/TextureCoordinate3D.h"

namespace core {

TextureCoordinate3D::TextureCoordinate3D(RootContext* rootContext) : PointTextureCoordinate(rootContext) {
    SetNodeType(NodeTypeTextureCoordinate3D);
}

TextureCoordinate3D::~TextureCoordinate3D() {
    DeleteOutputRoutes();
}

void TextureCoordinate3D::BuildFieldTable(FieldTable<TextureCoordinate3D>& table) {
    table.SetName("TextureCoordinate3D");
    AddPointEntries(table);
}

} // namespace core
