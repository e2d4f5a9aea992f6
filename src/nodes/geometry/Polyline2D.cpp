#include "nodes/geometry/Polyline2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

Polyline2D::Polyline2D(RootContext* rootContext) : PlanarListNode(rootContext) {
    SetNodeType(NodeTypePolyline2D);
}

Polyline2D::~Polyline2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void Polyline2D::BuildFieldTable(FieldTable<Polyline2D>& table) {
    table.SetName("Polyline2D");
    table.AddEntry(FieldCode::MFVec2f, "lineSegments", AccessCode::InitializeOnly, &Polyline2D::lineSegments,
                   &Polyline2D::SetLineSegments);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &Polyline2D::color,
                   &Polyline2D::SetColor);
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &Polyline2D::attrib,
                   &Polyline2D::SetAttrib);
    table.AddEntry(FieldCode::MFInt32, "vertexCount", AccessCode::InputOutput, &Polyline2D::vertexCount,
                   &Polyline2D::SetVertexCount);
}

void Polyline2D::SetLineSegments(NodeField* value) {
    StorePoints(lineSegments, value);
}

void Polyline2D::SetColor(NodeField* value) {
    if (StoreDeliveredNode(color, value))
        MarkCache(&GeometryRenderFlags::colorChanged);
}

void Polyline2D::SetAttrib(NodeField* value) {
    if (StoreDeliveredNodes(attrib, value))
        MarkCache(&GeometryRenderFlags::attribChanged);
}

// The cache splits the points by these counts when it rebuilds; new counts must never be
// drawn with the offsets of the old ones.
void Polyline2D::SetVertexCount(NodeField* value) {
    if (StoreDelivered(vertexCount, value))
        MarkCache(&GeometryRenderFlags::coordChanged);
}

} // namespace core
