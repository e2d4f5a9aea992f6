/*
 * Gives the number spline interpolator its type number and field table; the curve itself comes
 * from SplineInterpolatorNode.
 */
#include "nodes/animation/SplineScalarInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

SplineScalarInterpolator::SplineScalarInterpolator(RootContext* rootContext)
    : SplineInterpolatorNode(rootContext) {
    SetNodeType(NodeTypeSplineScalarInterpolator);
}

SplineScalarInterpolator::~SplineScalarInterpolator() {
    DeleteRoutesBeforeFields();
}

void SplineScalarInterpolator::BuildFieldTable(FieldTable<SplineScalarInterpolator>& table) {
    // The MF code describes keyValue and keyVelocity, the SF code value_changed.
    AddSplineEntries(table, "SplineScalarInterpolator", FieldCode::MFFloat, FieldCode::SFFloat);
}

} // namespace core
