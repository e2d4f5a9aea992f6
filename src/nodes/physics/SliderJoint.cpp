#include "nodes/physics/SliderJoint.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SliderJoint::SliderJoint(RootContext* rootContext) : JointNode(rootContext) {
    SetNodeType(NodeTypeSliderJoint);
}

SliderJoint::~SliderJoint() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void SliderJoint::BuildFieldTable(FieldTable<SliderJoint>& table) {
    using J = SliderJoint;
    table.SetName("SliderJoint");
    AddParameterEntry(table, FieldCode::SFVec3f, "axis", &J::axis);
    AddBodyEntry(table, "body1", true);
    AddBodyEntry(table, "body2", false);
    AddParameterEntry(table, FieldCode::SFFloat, "maxSeparation", &J::maxSeparation);
    table.AddMetadataEntry();
    AddParameterEntry(table, FieldCode::SFFloat, "minSeparation", &J::minSeparation);
    AddParameterEntry(table, FieldCode::SFFloat, "sliderForce", &J::sliderForce);
    AddForceOutputEntry(table);
    AddParameterEntry(table, FieldCode::SFFloat, "stopBounce", &J::stopBounce);
    AddParameterEntry(table, FieldCode::SFFloat, "stopErrorCorrection", &J::stopErrorCorrection);
    AddOutputEntry(table, FieldCode::SFFloat, "separation", &J::separation);
    AddOutputEntry(table, FieldCode::SFFloat, "separationRate", &J::separationRate);
}

} // namespace core
