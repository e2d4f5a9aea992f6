/*
 * Gives the 2D spline interpolator its type number and field table.
 */
#include "nodes/animation/SplinePositionInterpolator2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SplinePositionInterpolator2D::SplinePositionInterpolator2D(RootContext* rootContext)
    : SplineInterpolatorNode(rootContext) {
    SetNodeType(NodeTypeSplinePositionInterpolator2D);
}

void SplinePositionInterpolator2D::BuildFieldTable(FieldTable<SplinePositionInterpolator2D>& table) {
    // The MF code describes keyValue and keyVelocity, the SF code value_changed.
    AddSplineEntries(table, "SplinePositionInterpolator2D", FieldCode::MFVec2f, FieldCode::SFVec2f);
}

} // namespace core
