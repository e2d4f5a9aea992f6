#include "nodes/interaction/VisibilitySensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/EnvironmentalSensorNode.h"

namespace core {

VisibilitySensor::VisibilitySensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeVisibilitySensor);
    SetFlags(FlagEnvSensor);
}

VisibilitySensor::~VisibilitySensor() {
    DeleteOutputRoutes();
}

void VisibilitySensor::BuildFieldTable(FieldTable<VisibilitySensor>& table) {
    table.SetName("VisibilitySensor");
    AddEnvironmentalCenterEntry(table);
    AddEnvironmentalEnabledEntry(table);
    AddEnvironmentalSizeEntry(table);
    AddEnterTimeEntry(table);
    AddExitTimeEntry(table);
    AddIsActiveEntry(table);
    table.AddMetadataEntry();
}

} // namespace core
