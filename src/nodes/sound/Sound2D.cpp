#include "nodes/sound/Sound2D.h"

#include "core/fields/FieldCodes.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Sound2D::Sound2D(RootContext* rootContext) : SoundNode(rootContext) {
    SetNodeType(NodeTypeSound2D);
}

Sound2D::~Sound2D() {
    DeleteOutputRoutes();
}

void Sound2D::BuildFieldTable(FieldTable<Sound2D>& table) {
    using T = Sound2D;
    table.SetName("Sound2D");
    AddPlainEntry(table, "intensity", AccessCode::InputOutput, &T::intensity);
    AddPlainEntry(table, "location", AccessCode::InputOutput, &T::location);
    AddNodeEntry(table, "source", &T::source);
    AddPlainEntry(table, "spatialize", AccessCode::InitializeOnly, &T::spatialize);
    table.AddMetadataEntry();
}

} // namespace core
