#include "nodes/physics/SingleAxisHingeJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SingleAxisHingeJoint::SingleAxisHingeJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeSingleAxisHingeJoint);
}

SingleAxisHingeJoint::~SingleAxisHingeJoint() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void SingleAxisHingeJoint::BuildFieldTable(FieldTable<SingleAxisHingeJoint>& table) {
    using J = SingleAxisHingeJoint;
    table.SetName("SingleAxisHingeJoint");
    AddParameterEntry(table, FieldCode::SFVec3f, "anchorPoint", &J::anchorPoint);
    AddParameterEntry(table, FieldCode::SFVec3f, "axis", &J::axis);
    table.AddMetadataEntry();
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    AddParameterEntry(table, FieldCode::SFFloat, "minAngle", &J::minAngle);
    AddParameterEntry(table, FieldCode::SFFloat, "maxAngle", &J::maxAngle);
    AddForceOutputEntry(table);
    AddParameterEntry(table, FieldCode::SFFloat, "stopBounce", &J::stopBounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stopErrorCorrection", &J::stopErrorCorrection);
    AddOutputEntry(table, FieldCode::SFFloat, "angle", &J::angle);
    AddOutputEntry(table, FieldCode::SFFloat, "angleRate", &J::angleRate);
    AddOutputEntry(table, FieldCode::SFVec3f, "body1AnchorPoint", &J::body1AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2AnchorPoint", &J::body2AnchorPoint);
}

} // namespace core
