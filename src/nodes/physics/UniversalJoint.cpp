#include "nodes/physics/UniversalJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

UniversalJoint::UniversalJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeUniversalJoint);
}

UniversalJoint::~UniversalJoint() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void UniversalJoint::BuildFieldTable(FieldTable<UniversalJoint>& table) {
    using J = UniversalJoint;
    table.SetName("UniversalJoint");
    AddParameterEntry(table, FieldCode::SFVec3f, "anchorPoint", &J::anchorPoint);
    AddParameterEntry(table, FieldCode::SFVec3f, "axis1", &J::axis1);
    AddParameterEntry(table, FieldCode::SFVec3f, "axis2", &J::axis2);
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    table.AddMetadataEntry();
    AddForceOutputEntry(table);
    AddParameterEntry(table, FieldCode::SFFloat, "stop1Bounce", &J::stop1Bounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stop2Bounce", &J::stop2Bounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stop1ErrorCorrection", &J::stop1ErrorCorrection);
    AddParameterEntry(table, FieldCode::SFFloat, "stop2ErrorCorrection", &J::stop2ErrorCorrection);
    AddOutputEntry(table, FieldCode::SFVec3f, "body1AnchorPoint", &J::body1AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2AnchorPoint", &J::body2AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body1Axis", &J::body1Axis);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2Axis", &J::body2Axis);
}

} // namespace core
