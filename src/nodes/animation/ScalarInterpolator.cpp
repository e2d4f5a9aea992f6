/*
 * Gives the number interpolator its type number, its field table and its blend of two values.
 */
#include "nodes/animation/ScalarInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ScalarInterpolator::ScalarInterpolator(RootContext* rootContext) : SingleValueInterpolator(rootContext) {
    SetNodeType(NodeTypeScalarInterpolator);
}

ScalarInterpolator::~ScalarInterpolator() {
    DeleteRoutesBeforeFields();
}

void ScalarInterpolator::BuildFieldTable(FieldTable<ScalarInterpolator>& table) {
    AddInterpolatorEntries(table, "ScalarInterpolator", FieldCode::MFFloat, FieldCode::SFFloat);
}

// The weights sum to 1, so equal inputs stay put; 4 and 8 at t = 0.75 give 7.
float ScalarInterpolator::Blend(const float& a, const float& b, float t) {
    return t * b + (1 - t) * a;
}

} // namespace core
