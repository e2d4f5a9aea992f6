#include "nodes/interaction/TransformSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/interaction/EnvironmentalSensorNode.h"

namespace core {

TransformSensor::TransformSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeTransformSensor);
    SetFlags(FlagEnvSensor);
}

TransformSensor::~TransformSensor() {
    DeleteOutputRoutes();
}

void TransformSensor::BuildFieldTable(FieldTable<TransformSensor>& table) {
    using T = TransformSensor;
    table.SetName("TransformSensor");
    AddEnvironmentalCenterEntry(table);
    AddEnvironmentalEnabledEntry(table);
    table.AddMetadataEntry();
    AddEnvironmentalSizeEntry(table);
    table.AddEntry(FieldCode::SFNode, "targetObject", AccessCode::InputOutput, &T::targetObject,
                   [](T& node, NodeField* value) { StoreNodeAndNotify(node.targetObject, value); });
    AddEnterTimeEntry(table);
    AddExitTimeEntry(table);
    AddIsActiveEntry(table);
    table.AddEntry(FieldCode::SFRotation, "orientation_changed", AccessCode::OutputOnly, &T::orientation_changed);
    table.AddEntry(FieldCode::SFVec3f, "position_changed", AccessCode::OutputOnly, &T::position_changed);
}

} // namespace core
