#include "nodes/interaction/TouchSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

TouchSensor::TouchSensor(RootContext* rootContext) : PointingSensorNode(rootContext) {
    SetNodeType(NodeTypeTouchSensor);
}

TouchSensor::~TouchSensor() {
    DeleteOutputRoutes();
}

void TouchSensor::BuildFieldTable(FieldTable<TouchSensor>& table) {
    table.SetName("TouchSensor");
    AddPointingEnabledEntry(table);
    AddOutputEntry(table, FieldCode::SFVec3f, "hitNormal_changed",
                   &TouchSensorBase::GetHitNormalChangedField);
    AddOutputEntry(table, FieldCode::SFVec3f, "hitPoint_changed", &TouchSensorBase::GetHitPointChangedField);
    AddOutputEntry(table, FieldCode::SFVec2f, "hitTexCoord_changed",
                   &TouchSensorBase::GetHitTexCoordChangedField);
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    AddOutputEntry(table, FieldCode::SFBool, "isOver", &PointingDeviceSensorBase::GetIsOverField);
    AddOutputEntry(table, FieldCode::SFTime, "touchTime", &TouchSensorBase::GetTouchTimeField);
    AddDescriptionEntry(table);
    table.AddMetadataEntry();
}

} // namespace core
