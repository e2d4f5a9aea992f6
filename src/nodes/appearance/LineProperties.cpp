#include "nodes/appearance/LineProperties.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LineProperties::LineProperties(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeLineProperties);
}

LineProperties::~LineProperties() {
    DeleteOutputRoutes();
}

void LineProperties::BuildFieldTable(FieldTable<LineProperties>& table) {
    table.SetName("LineProperties");
    AddPlainEntry(table, "applied", AccessCode::InputOutput, &LineProperties::applied);
    AddPlainEntry(table, "linetype", AccessCode::InputOutput, &LineProperties::linetype);
    AddPlainEntry(table, "linewidthScaleFactor", AccessCode::InputOutput,
                  &LineProperties::linewidthScaleFactor);
    table.AddMetadataEntry();
}

} // namespace core
