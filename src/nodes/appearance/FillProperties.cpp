#include "nodes/appearance/FillProperties.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

FillProperties::FillProperties(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeFillProperties);
}

FillProperties::~FillProperties() {
    DeleteOutputRoutes();
}

void FillProperties::BuildFieldTable(FieldTable<FillProperties>& table) {
    table.SetName("FillProperties");
    AddPlainEntry(table, "filled", AccessCode::InputOutput, &FillProperties::filled);
    AddPlainEntry(table, "hatchColor", AccessCode::InputOutput, &FillProperties::hatchColor);
    AddPlainEntry(table, "hatched", AccessCode::InputOutput, &FillProperties::hatched);
    AddPlainEntry(table, "hatchStyle", AccessCode::InputOutput, &FillProperties::hatchStyle);
    table.AddMetadataEntry();
}

} // namespace core
