/*
 * Registers a ball joint's fields: one anchor point as a parameter, and an anchor point for each
 * body as an output.
 */
#include "nodes/physics/BallJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

BallJoint::BallJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeBallJoint);
}

// The physics cache is dropped first, while the joint's routes and its own fields still exist.
BallJoint::~BallJoint() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void BallJoint::BuildFieldTable(FieldTable<BallJoint>& table) {
    using J = BallJoint;
    table.SetName("BallJoint");
    AddParameterEntry(table, FieldCode::SFVec3f, "anchorPoint", &J::anchorPoint);
    // Both bodies use the same helper, and the flag tells the first from the second.
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    table.AddMetadataEntry();
    AddForceOutputEntry(table);
    AddOutputEntry(table, FieldCode::SFVec3f, "body1AnchorPoint", &J::body1AnchorPoint);
    AddOutputEntry(table, FieldCode::SFVec3f, "body2AnchorPoint", &J::body2AnchorPoint);
}

} // namespace core
