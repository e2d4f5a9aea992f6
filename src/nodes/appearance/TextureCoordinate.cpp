#include "nodes/appearance/TextureCoordinate.h"

namespace core {

TextureCoordinate::TextureCoordinate(RootContext* rootContext) : PointTextureCoordinate(rootContext) {
    SetNodeType(NodeTypeTextureCoordinate);
}

TextureCoordinate::~TextureCoordinate() {
    DeleteOutputRoutes();
}

void TextureCoordinate::BuildFieldTable(FieldTable<TextureCoordinate>& table) {
    table.SetName("TextureCoordinate");
    AddPointEntries(table);
}

} // namespace core
