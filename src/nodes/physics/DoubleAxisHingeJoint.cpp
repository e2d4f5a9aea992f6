/*
 * Registers the fields of the two-axis hinge in three groups that behave differently. Parameters
 * each get a change mark of their own, the bodies and the force selection use the fixed marks of
 * JointNode, and the results are registered as outputs without a parameter mark. The engine can
 * thus tell which single setting to apply again.
 */
#include "nodes/physics/DoubleAxisHingeJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

DoubleAxisHingeJoint::DoubleAxisHingeJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeDoubleAxisHingeJoint);
}

DoubleAxisHingeJoint::~DoubleAxisHingeJoint() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void DoubleAxisHingeJoint::BuildFieldTable(FieldTable<DoubleAxisHingeJoint>& table) {
    using J = DoubleAxisHingeJoint;
    table.SetName("DoubleAxisHingeJoint");
    // Marks are handed out in the order of these calls when the table is first built: anchorPoint
    // gets 2 << 1 = 4, axis1 gets 8, and suspensionForce, the fourteenth, gets 2 << 14 = 32768.
    // Later builds find the same marks again.
    AddParameterEntry(table, FieldCode::SFVec3f, "anchorPoint", &J::anchorPoint);
    AddParameterEntry(table, FieldCode::SFVec3f, "axis1", &J::axis1);
    AddParameterEntry(table, FieldCode::SFVec3f, "axis2", &J::axis2);
    // The flag picks the field behind the name: true for the first body, false for the second.
    // Both set the same mark, so a change of either one re-attaches the joint.
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    AddParameterEntry(table, FieldCode::SFFloat, "desiredAngularVelocity1", &J::desiredAngularVelocity1);
    AddParameterEntry(table, FieldCode::SFFloat, "desiredAngularVelocity2", &J::desiredAngularVelocity2);
    AddParameterEntry(table, FieldCode::SFFloat, "maxAngle1", &J::maxAngle1);
    AddParameterEntry(table, FieldCode::SFFloat, "maxTorque1", &J::maxTorque1);
    AddParameterEntry(table, FieldCode::SFFloat, "maxTorque2", &J::maxTorque2);
    table.AddMetadataEntry();
    AddParameterEntry(table, FieldCode::SFFloat, "minAngle1", &J::minAngle1);
    AddForceOutputEntry(table);
    AddParameterEntry(table, FieldCode::SFFloat, "stopBounce1", &J::stopBounce1);
    AddParameterEntry(table, FieldCode::SFFloat, "stopConstantForceMix1", &J::stopConstantForceMix1);
    AddParameterEntry(table, FieldCode::SFFloat, "stopErrorCorrection1", &J::stopErrorCorrection1);
    AddParameterEntry(table, FieldCode::SFFloat, "suspensionErrorCorrection", &J::suspensionErrorCorrection);
    AddParameterEntry(table, FieldCode::SFFloat, "suspensionForce", &J::suspensionForce);
    // From here on the fields carry results. They never enter the parameter list, so ParameterBit
    // returns 0 for them.
    AddOutputEntry(table, FieldCode::SFVec3f, "body1AnchorPoint", &J::body1AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2AnchorPoint", &J::body2AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body1Axis", &J::body1Axis);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2Axis", &J::body2Axis);
    AddOutputEntry(table, FieldCode::SFFloat, "hinge1Angle", &J::hinge1Angle);
    AddOutputEntry(table, FieldCode::SFFloat, "hinge2Angle", &J::hinge2Angle);
    AddOutputEntry(table, FieldCode::SFFloat, "hinge1AngleRate", &J::hinge1AngleRate);
    AddOutputEntry(table, FieldCode::SFFloat, "hinge2AngleRate", &J::hinge2AngleRate);
}

} // namespace core
