#include "nodes/geometry/nurbs/ContourPolyline2D.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ContourPolyline2D::ContourPolyline2D(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeContourPolyline2D);
}

ContourPolyline2D::~ContourPolyline2D() {
    DeleteOutputRoutes();
}

void ContourPolyline2D::BuildFieldTable(FieldTable<ContourPolyline2D>& table) {
    using Base = NurbsControlCurveBase;
    table.SetName("ContourPolyline2D");
    table.AddEntry(FieldCode::MFVec2f, "controlPoint", AccessCode::InputOutput, &Base::GetControlPoint,
                   &Base::SetControlPoint);
    table.AddMetadataEntry();
}

// The surfaces that this curve trims learn of it through the contours above.
void ContourPolyline2D::SetControlPoint(NodeField* value) {
    if (!StoreDelivered(controlPoint, value))
        return;
    MarkChanged();
    NotifyParentsChanged(NodeTypeContourPolyline2D, 0);
}

} // namespace core
