#include "nodes/geometry/nurbs/NurbsPositionInterpolator.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

NurbsPositionInterpolator::NurbsPositionInterpolator(RootContext* rootContext)
    : NurbsCurveInterpolatorNode(rootContext) {
    SetNodeType(NodeTypeNurbsPositionInterpolator);
}

NurbsPositionInterpolator::~NurbsPositionInterpolator() {
    DeleteOutputRoutes();
}

void NurbsPositionInterpolator::BuildFieldTable(FieldTable<NurbsPositionInterpolator>& table) {
    BuildCurveTable(table, "NurbsPositionInterpolator", FieldCode::SFVec3f);
}

void NurbsPositionInterpolator::Evaluate() {
    if (!PrepareCurve())
        return;
    value_changed.SetValueAndNotify(CurvePoint(ClampToDomain(set_fraction.GetValue())));
}

} // namespace core
