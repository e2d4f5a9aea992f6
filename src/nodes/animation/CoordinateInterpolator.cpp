/*
 * Supplies the table entries and the per-point blend for GroupInterpolator; keys and output are
 * both point lists.
 */
#include "nodes/animation/CoordinateInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CoordinateInterpolator::CoordinateInterpolator(RootContext* rootContext) : GroupInterpolator(rootContext) {
    SetNodeType(NodeTypeCoordinateInterpolator);
}

CoordinateInterpolator::~CoordinateInterpolator() {
    DeleteRoutesBeforeFields();
}

void CoordinateInterpolator::BuildFieldTable(FieldTable<CoordinateInterpolator>& table) {
    AddInterpolatorEntries(table, "CoordinateInterpolator", FieldCode::MFVec3f, FieldCode::MFVec3f);
}

// For x from 2 to 6 at t 0.25: 1.5 + 1.5 = 3.
Vec3<float> CoordinateInterpolator::Blend(const Vec3<float>& a, const Vec3<float>& b, float t) {
    return b * t + a * (1 - t);
}

} // namespace core
