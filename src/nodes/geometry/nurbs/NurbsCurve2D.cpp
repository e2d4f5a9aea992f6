#include "nodes/geometry/nurbs/NurbsCurve2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PlanarBounds.h"

namespace core {

NurbsCurve2D::NurbsCurve2D(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNurbsCurve2D);
}

NurbsCurve2D::~NurbsCurve2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void NurbsCurve2D::BuildFieldTable(FieldTable<NurbsCurve2D>& table) {
    using Base = NurbsControlCurveBase;
    table.SetName("NurbsCurve2D");
    table.AddEntry(FieldCode::MFVec2f, "controlPoint", AccessCode::InputOutput, &Base::GetControlPoint,
                   &Base::SetControlPoint);
    table.AddEntry(FieldCode::SFInt32, "tessellation", AccessCode::InputOutput, &NurbsCurve2D::tessellation,
                   &NurbsCurve2D::SetTessellation);
    table.AddEntry(FieldCode::MFDouble, "weight", AccessCode::InputOutput, &NurbsCurve2D::weight,
                   &NurbsCurve2D::SetWeight);
    table.AddEntry(FieldCode::MFDouble, "knot", AccessCode::InitializeOnly, &NurbsCurve2D::knot,
                   &NurbsCurve2D::SetKnot);
    table.AddEntry(FieldCode::SFInt32, "order", AccessCode::InitializeOnly, &NurbsCurve2D::order,
                   &NurbsCurve2D::SetOrder);
    table.AddEntry(FieldCode::SFBool, "closed", AccessCode::InitializeOnly, &NurbsCurve2D::closed,
                   &NurbsCurve2D::SetClosed);
    table.AddMetadataEntry();
}

bool NurbsCurve2D::UpdateBounds(bool) {
    if (!HasFlag(FlagChanged | FlagChildChanged))
        return false;
    PointListBounds(controlPoint.GetValue(), m_bboxSize, m_bboxCenter);
    ClearFlags(FlagChanged | FlagChildChanged);
    return true;
}

void NurbsCurve2D::SetControlPoint(NodeField* value) {
    if (!StoreDelivered(controlPoint, value))
        return;
    if (m_renderCache)
        m_renderCache->controlPointChanged = 1;
    MarkChanged();
    NotifyParentsChanged(NodeTypeNurbsCurve2D, 0);
}

void NurbsCurve2D::SetTessellation(NodeField* value) {
    const auto* delivered = DeliveredAs<SF<int>>(value);
    if (!delivered)
        return;
    if (m_renderCache) {
        m_renderCache->tessellationChanged = 1;
        m_renderCache->basisTable.clear();
    }
    tessellation.SetValueAndNotify(delivered->GetValue());
}

void NurbsCurve2D::SetWeight(NodeField* value) {
    if (!StoreDelivered(weight, value))
        return;
    if (m_renderCache)
        m_renderCache->weightChanged = 1;
    MarkChanged();
    NotifyParentsChanged(NodeTypeNurbsCurve2D, 0);
}

void NurbsCurve2D::SetKnot(NodeField* value) {
    StoreDelivered(knot, value);
}

void NurbsCurve2D::SetOrder(NodeField* value) {
    StoreDelivered(order, value);
}

void NurbsCurve2D::SetClosed(NodeField* value) {
    StoreDelivered(closed, value);
}

} // namespace core
