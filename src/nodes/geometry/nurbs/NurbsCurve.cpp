#include "nodes/geometry/nurbs/NurbsCurve.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"
#include "nodes/geometry/nurbs/ControlPointBounds.h"

namespace core {

NurbsCurve::NurbsCurve(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNurbsCurve);
}

NurbsCurve::~NurbsCurve() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void NurbsCurve::BuildFieldTable(FieldTable<NurbsCurve>& table) {
    table.SetName("NurbsCurve");
    table.AddEntry(FieldCode::SFNode, "controlPoint", AccessCode::InputOutput, &NurbsCurve::controlPoint,
                   &NurbsCurve::SetControlPoint);
    table.AddEntry(FieldCode::SFInt32, "tessellation", AccessCode::InputOutput, &NurbsCurve::tessellation,
                   &NurbsCurve::SetTessellation);
    table.AddEntry(FieldCode::MFDouble, "weight", AccessCode::InputOutput, &NurbsCurve::weight,
                   &NurbsCurve::SetWeight);
    table.AddEntry(FieldCode::SFBool, "closed", AccessCode::InitializeOnly, &NurbsCurve::closed,
                   &NurbsCurve::SetClosed);
    table.AddEntry(FieldCode::MFDouble, "knot", AccessCode::InitializeOnly, &NurbsCurve::knot,
                   &NurbsCurve::SetKnot);
    table.AddEntry(FieldCode::SFInt32, "order", AccessCode::InitializeOnly, &NurbsCurve::order,
                   &NurbsCurve::SetOrder);
    table.AddMetadataEntry();
}

// The box of the control points, not of the curve: weights, knots and order do not enter.
bool NurbsCurve::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    ControlPointBounds(controlPoint, m_bboxSize, m_bboxCenter);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

void NurbsCurve::OnChildChanged(uint16_t kind, uint16_t) {
    if (kind == NodeTypeCoordinate && m_renderCache)
        m_renderCache->controlPointChanged = 1;
}

void NurbsCurve::SetControlPoint(NodeField* value) {
    if (!StoreDeliveredNode(controlPoint, value))
        return;
    if (m_renderCache)
        m_renderCache->controlPointChanged = 1;
    MarkChildChanged();
}

// The basis values depend on the sample count, so the table goes before the new value is used.
void NurbsCurve::SetTessellation(NodeField* value) {
    const auto* delivered = DeliveredAs<SF<int>>(value);
    if (!delivered)
        return;
    if (m_renderCache) {
        m_renderCache->tessellationChanged = 1;
        m_renderCache->basisTable.clear();
    }
    tessellation.SetValueAndNotify(delivered->GetValue());
}

void NurbsCurve::SetWeight(NodeField* value) {
    if (StoreDelivered(weight, value) && m_renderCache)
        m_renderCache->weightChanged = 1;
}

void NurbsCurve::SetClosed(NodeField* value) {
    StoreDelivered(closed, value);
}

// The basis values are computed over the knots, so new knots need them again as much as
// a new sample count does.
void NurbsCurve::SetKnot(NodeField* value) {
    if (!StoreDelivered(knot, value) || !m_renderCache)
        return;
    m_renderCache->knotChanged = 1;
    m_renderCache->tessellationChanged = 1;
    m_renderCache->basisTable.clear();
}

void NurbsCurve::SetOrder(NodeField* value) {
    StoreDelivered(order, value);
}

} // namespace core
