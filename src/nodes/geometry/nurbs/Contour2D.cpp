#include "nodes/geometry/nurbs/Contour2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

Contour2D::Contour2D(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeContour2D);
}

Contour2D::~Contour2D() {
    DeleteOutputRoutes();
}

void Contour2D::BuildFieldTable(FieldTable<Contour2D>& table) {
    table.SetName("Contour2D");
    table.AddEntry(FieldCode::MFNode, "addChildren", AccessCode::InputOnly, &Contour2D::addChildren,
                   &Contour2D::SetAddChildren);
    table.AddEntry(FieldCode::MFNode, "removeChildren", AccessCode::InputOnly, &Contour2D::removeChildren,
                   &Contour2D::SetRemoveChildren);
    table.AddEntry(FieldCode::MFNode, "children", AccessCode::InputOutput, &Contour2D::children,
                   &Contour2D::SetChildren);
    table.AddMetadataEntry();
}

void Contour2D::OnChildChanged(uint16_t kind, uint16_t detail) {
    NotifyParentsChanged(kind, detail);
}

// Another set of curves is another loop: the surfaces it trims are told like for a
// changed curve.
void Contour2D::SetAddChildren(NodeField* value) {
    if (!StoreDeliveredNodes(addChildren, value))
        return;
    AddMissingNodes(children, addChildren);
    NotifyParentsChanged(NodeTypeContour2D, 0);
}

void Contour2D::SetRemoveChildren(NodeField* value) {
    if (!StoreDeliveredNodes(removeChildren, value))
        return;
    RemoveListedNodes(children, removeChildren);
    NotifyParentsChanged(NodeTypeContour2D, 0);
}

void Contour2D::SetChildren(NodeField* value) {
    if (StoreDeliveredNodes(children, value))
        NotifyParentsChanged(NodeTypeContour2D, 0);
}

} // namespace core
