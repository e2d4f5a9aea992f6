/*
 * Registers the 2D coordinate interpolator's fields and supplies the per-point blend that the
 * group interpolator base applies between two keys.
 */
#include "nodes/animation/CoordinateInterpolator2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CoordinateInterpolator2D::CoordinateInterpolator2D(RootContext* rootContext)
    : GroupInterpolator(rootContext) {
    SetNodeType(NodeTypeCoordinateInterpolator2D);
}

CoordinateInterpolator2D::~CoordinateInterpolator2D() {
    DeleteRoutesBeforeFields();
}

void CoordinateInterpolator2D::BuildFieldTable(FieldTable<CoordinateInterpolator2D>& table) {
    AddInterpolatorEntries(table, "CoordinateInterpolator2D", FieldCode::MFVec2f, FieldCode::MFVec2f);
}

Vec2<float> CoordinateInterpolator2D::Blend(const Vec2<float>& a, const Vec2<float>& b, float t) {
    // For a = (0, 0), b = (4, 8) and t = 0.25 this gives (1, 2).
    return b * t + a * (1 - t);
}

} // namespace core
