/*
 * Gives the node its type number and lists its three point fields in the field table as
 * input-output entries.
 */
#include "nodes/appearance/PointProperties.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PointProperties::PointProperties(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypePointProperties);
}

PointProperties::~PointProperties() {
    DeleteOutputRoutes();
}

void PointProperties::BuildFieldTable(FieldTable<PointProperties>& table) {
    table.SetName("PointProperties");
    // The plain entries name no handler, so a new value for one of these fields triggers nothing
    // further in this class.
    AddPlainEntry(table, "pointSize", AccessCode::InputOutput, &PointProperties::pointSize);
    AddPlainEntry(table, "pointAttenuation", AccessCode::InputOutput, &PointProperties::pointAttenuation);
    AddPlainEntry(table, "pointFadeThreshold", AccessCode::InputOutput, &PointProperties::pointFadeThreshold);
    table.AddMetadataEntry();
}

} // namespace core
