#include "nodes/interaction/ProximitySensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/EnvironmentalSensorNode.h"

namespace core {

ProximitySensor::ProximitySensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeProximitySensor);
    SetFlags(FlagEnvSensor);
}

ProximitySensor::~ProximitySensor() {
    DeleteOutputRoutes();
}

void ProximitySensor::BuildFieldTable(FieldTable<ProximitySensor>& table) {
    using T = ProximitySensor;
    table.SetName("ProximitySensor");
    AddEnvironmentalCenterEntry(table);
    AddEnvironmentalSizeEntry(table);
    AddEnvironmentalEnabledEntry(table);
    AddIsActiveEntry(table);
    table.AddEntry(FieldCode::SFVec3f, "position_changed", AccessCode::OutputOnly, &T::position_changed);
    table.AddEntry(FieldCode::SFRotation, "orientation_changed", AccessCode::OutputOnly, &T::orientation_changed);
    AddEnterTimeEntry(table);
    AddExitTimeEntry(table);
    table.AddEntry(FieldCode::SFVec3f, "centerOfRotation_changed", AccessCode::OutputOnly,
                   &T::centerOfRotation_changed);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "alwaysOutput", AccessCode::InputOutput, &T::alwaysOutput,
                   [](T& node, NodeField* value) { StoreDelivered(node.alwaysOutput, value); });
}

} // namespace core
