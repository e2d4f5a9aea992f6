#include "nodes/interaction/LinePickSensor.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LinePickSensor::LinePickSensor(RootContext* rootContext) : InteractionNode(rootContext) {
    SetNodeType(NodeTypeLinePickSensor);
    // The environment walk enters the groups that hold one, as for the other environmental sensors.
    SetFlags(FlagEnvSensor);
}

LinePickSensor::~LinePickSensor() {
    DeleteOutputRoutes();
}

void LinePickSensor::BuildFieldTable(FieldTable<LinePickSensor>& table) {
    using T = LinePickSensor;
    table.SetName("LinePickSensor");
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetEnabled(); },
        [](T& node, NodeField* value) { node.SetEnabled(value); });
    table.AddMetadataEntry();
    table.AddEntry(
        FieldCode::MFString, "objectType", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetObjectTypeField(); },
        [](T& node, NodeField* value) { StoreSameType(node.GetObjectTypeField(), value); });
    table.AddEntry(
        FieldCode::SFNode, "pickingGeometry", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetPickingGeometryField(); },
        [](T& node, NodeField* value) { StoreNodeAndNotify(node.GetPickingGeometryField(), value); });
    table.AddEntry(
        FieldCode::MFNode, "pickTarget", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return &node.GetPickTargetField(); },
        [](T& node, NodeField* value) {
            if (const MFGenericNode* delivered = DeliveredNodes(value))
                node.GetPickTargetField().SetValueAndNotify(*delivered);
        });
    AddOutputEntry(table, FieldCode::SFBool, "isActive", &SensorBase::GetIsActiveField);
    AddOutputEntry(table, FieldCode::MFNode, "pickedGeometry", &PickingBase::GetPickedGeometryField);
    table.AddEntry(FieldCode::MFVec3f, "pickedNormal", AccessCode::OutputOnly, &T::pickedNormal);
    table.AddEntry(FieldCode::MFVec3f, "pickedPoint", AccessCode::OutputOnly, &T::pickedPoint);
    table.AddEntry(FieldCode::MFVec2f, "pickedTextureCoordinate", AccessCode::OutputOnly,
                   &T::pickedTextureCoordinate);
    AddStoredEntry(table, FieldCode::SFString, "intersectionType", AccessCode::InitializeOnly,
                   &PickingBase::GetIntersectionTypeField);
    AddStoredEntry(table, FieldCode::SFString, "sortOrder", AccessCode::InitializeOnly,
                   &PickingBase::GetSortOrderField);
}

} // namespace core
