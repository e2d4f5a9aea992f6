/*
 * Registers the fields of a joint that drives up to three axes. Angles, torques, velocities, axes
 * and stops are parameters with one change mark each, so altering one does not make the engine
 * apply the others again. Bodies and force selection use the shared joint marks, and the measured
 * angles and rates are outputs.
 */
#include "nodes/physics/MotorJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MotorJoint::MotorJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeMotorJoint);
}

MotorJoint::~MotorJoint() {
    // Runs while the joint's own fields are still alive, since members are destroyed only after
    // the destructor body.
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void MotorJoint::BuildFieldTable(FieldTable<MotorJoint>& table) {
    using J = MotorJoint;
    table.SetName("MotorJoint");
    // The first parameter gets the mark 2 << 1 = 4, as the two lowest bits belong to the bodies
    // and the force selection.
    AddParameterEntry(table, FieldCode::SFFloat, "axis1Angle", &J::axis1Angle);
    AddParameterEntry(table, FieldCode::SFFloat, "axis2Angle", &J::axis2Angle);
    AddParameterEntry(table, FieldCode::SFFloat, "axis3Angle", &J::axis3Angle);
    AddParameterEntry(table, FieldCode::SFFloat, "axis1Torque", &J::axis1Torque);
    AddParameterEntry(table, FieldCode::SFFloat, "axis2Torque", &J::axis2Torque);
    AddParameterEntry(table, FieldCode::SFFloat, "axis3Torque", &J::axis3Torque);
    AddParameterEntry(table, FieldCode::SFFloat, "axis1Velocity", &J::axis1Velocity);
    AddParameterEntry(table, FieldCode::SFFloat, "axis2Velocity", &J::axis2Velocity);
    AddParameterEntry(table, FieldCode::SFFloat, "axis3Velocity", &J::axis3Velocity);
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    table.AddMetadataEntry();
    // Marks are listed by field type but numbered by one counter for the whole class, so this
    // integer field, the tenth parameter, gets 2 << 10 = 2048 and shares it with no float field.
    AddParameterEntry(table, FieldCode::SFInt32, "enabledAxes", &J::enabledAxes);
    AddParameterEntry(table, FieldCode::SFVec3f, "motor1Axis", &J::motor1Axis);
    AddParameterEntry(table, FieldCode::SFVec3f, "motor2Axis", &J::motor2Axis);
    AddParameterEntry(table, FieldCode::SFVec3f, "motor3Axis", &J::motor3Axis);
    AddForceOutputEntry(table);
    AddParameterEntry(table, FieldCode::SFFloat, "stop1Bounce", &J::stop1Bounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stop2Bounce", &J::stop2Bounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stop3Bounce", &J::stop3Bounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stop1ErrorCorrection", &J::stop1ErrorCorrection);
    AddParameterEntry(table, FieldCode::SFFloat, "stop2ErrorCorrection", &J::stop2ErrorCorrection);
    // The nineteenth and last parameter, with the mark 2 << 19 = 1048576. The marks are 32 bits
    // wide, which leaves room for 30 parameters in one joint class; a further one would be shifted
    // out to 0.
    AddParameterEntry(table, FieldCode::SFFloat, "stop3ErrorCorrection", &J::stop3ErrorCorrection);
    AddOutputEntry(table, FieldCode::SFFloat, "motor1Angle", &J::motor1Angle);
    AddOutputEntry(table, FieldCode::SFFloat, "motor2Angle", &J::motor2Angle);
    AddOutputEntry(table, FieldCode::SFFloat, "motor3Angle", &J::motor3Angle);
    AddOutputEntry(table, FieldCode::SFFloat, "motor1AngleRate", &J::motor1AngleRate);
    AddOutputEntry(table, FieldCode::SFFloat, "motor2AngleRate", &J::motor2AngleRate);
    AddOutputEntry(table, FieldCode::SFFloat, "motor3AngleRate", &J::motor3AngleRate);
    // Stored as an initial setting and not as a parameter, so it has no mark and ParameterBit
    // gives 0 for it.
    AddStoredEntry(table, FieldCode::SFBool, "autoCalc", &J::autoCalc, AccessCode::InitializeOnly);
}

} // namespace core
