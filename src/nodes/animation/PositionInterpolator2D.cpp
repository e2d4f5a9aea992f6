/*
 * Gives the 2D interpolator its type number, its field table and its blend of two values.
 */
#include "nodes/animation/PositionInterpolator2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

PositionInterpolator2D::PositionInterpolator2D(RootContext* rootContext)
    : SingleValueInterpolator(rootContext) {
    SetNodeType(NodeTypePositionInterpolator2D);
}

PositionInterpolator2D::~PositionInterpolator2D() {
    DeleteRoutesBeforeFields();
}

void PositionInterpolator2D::BuildFieldTable(FieldTable<PositionInterpolator2D>& table) {
    AddInterpolatorEntries(table, "PositionInterpolator2D", FieldCode::MFVec2f, FieldCode::SFVec2f);
}

// t = 0 yields a and t = 1 yields b; components 10 and 20 at t = 0.4 give 14.
Vec2<float> PositionInterpolator2D::Blend(const Vec2<float>& a, const Vec2<float>& b, float t) {
    return b * t + a * (1 - t);
}

} // namespace core
