/*
 * Gives the 3D interpolator its type number, its field table and its blend of two values.
 */
#include "nodes/animation/PositionInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionInterpolator::PositionInterpolator(RootContext* rootContext) : SingleValueInterpolator(rootContext) {
    SetNodeType(NodeTypePositionInterpolator);
}

PositionInterpolator::~PositionInterpolator() {
    DeleteRoutesBeforeFields();
}

void PositionInterpolator::BuildFieldTable(FieldTable<PositionInterpolator>& table) {
    AddInterpolatorEntries(table, "PositionInterpolator", FieldCode::MFVec3f, FieldCode::SFVec3f);
}

// t = 0 yields a and t = 1 yields b; components 2 and 6 at t = 0.25 give 3.
Vec3<float> PositionInterpolator::Blend(const Vec3<float>& a, const Vec3<float>& b, float t) {
    return b * t + a * (1 - t);
}

} // namespace core
