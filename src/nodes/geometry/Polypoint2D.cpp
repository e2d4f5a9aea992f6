#include "nodes/geometry/Polypoint2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

Polypoint2D::Polypoint2D(RootContext* rootContext) : PlanarListNode(rootContext) {
    SetNodeType(NodeTypePolypoint2D);
}

Polypoint2D::~Polypoint2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void Polypoint2D::BuildFieldTable(FieldTable<Polypoint2D>& table) {
    table.SetName("Polypoint2D");
    table.AddEntry(FieldCode::MFVec2f, "point", AccessCode::InitializeOnly, &Polypoint2D::point,
                   &Polypoint2D::SetPoint);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &Polypoint2D::color,
                   &Polypoint2D::SetColor);
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &Polypoint2D::attrib,
                   &Polypoint2D::SetAttrib);
}

void Polypoint2D::SetPoint(NodeField* value) {
    StorePoints(point, value);
}

void Polypoint2D::SetColor(NodeField* value) {
    if (StoreDeliveredNode(color, value))
        MarkCache(&GeometryRenderFlags::colorChanged);
}

void Polypoint2D::SetAttrib(NodeField* value) {
    if (StoreDeliveredNodes(attrib, value))
        MarkCache(&GeometryRenderFlags::attribChanged);
}

} // namespace core
