/*
 * Gives the 3D spline interpolator its type number and field table; the curve itself comes from
 * SplineInterpolatorNode.
 */
#include "nodes/animation/SplinePositionInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SplinePositionInterpolator::SplinePositionInterpolator(RootContext* rootContext)
    : SplineInterpolatorNode(rootContext) {
    SetNodeType(NodeTypeSplinePositionInterpolator);
}

SplinePositionInterpolator::~SplinePositionInterpolator() {
    DeleteRoutesBeforeFields();
}

void SplinePositionInterpolator::BuildFieldTable(FieldTable<SplinePositionInterpolator>& table) {
    // The MF code describes keyValue and keyVelocity, the SF code value_changed.
    AddSplineEntries(table, "SplinePositionInterpolator", FieldCode::MFVec3f, FieldCode::SFVec3f);
}

} // namespace core
