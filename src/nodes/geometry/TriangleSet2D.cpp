#include "nodes/geometry/TriangleSet2D.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

TriangleSet2D::TriangleSet2D(RootContext* rootContext) : PlanarListNode(rootContext) {
    SetNodeType(NodeTypeTriangleSet2D);
}

TriangleSet2D::~TriangleSet2D() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void TriangleSet2D::BuildFieldTable(FieldTable<TriangleSet2D>& table) {
    table.SetName("TriangleSet2D");
    table.AddEntry(FieldCode::MFVec2f, "vertices", AccessCode::InputOutput, &TriangleSet2D::vertices,
                   &TriangleSet2D::SetVertices);
    table.AddEntry(FieldCode::SFBool, "solid", AccessCode::InitializeOnly, &TriangleSet2D::solid,
                   &TriangleSet2D::SetSolid);
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFNode, "color", AccessCode::InputOutput, &TriangleSet2D::color,
                   &TriangleSet2D::SetColor);
    table.AddEntry(FieldCode::SFNode, "texCoord", AccessCode::InputOutput, &TriangleSet2D::texCoord,
                   &TriangleSet2D::SetTexCoord);
    table.AddEntry(FieldCode::MFNode, "attrib", AccessCode::InputOutput, &TriangleSet2D::attrib,
                   &TriangleSet2D::SetAttrib);
}

void TriangleSet2D::SetVertices(NodeField* value) {
    StorePoints(vertices, value);
}

// Read at every draw.
void TriangleSet2D::SetSolid(NodeField* value) {
    StoreDelivered(solid, value);
}

void TriangleSet2D::SetColor(NodeField* value) {
    if (StoreDeliveredNode(color, value))
        MarkCache(&GeometryRenderFlags::colorChanged);
}

void TriangleSet2D::SetTexCoord(NodeField* value) {
    if (StoreDeliveredNode(texCoord, value))
        MarkCache(&GeometryRenderFlags::texCoordChanged);
}

void TriangleSet2D::SetAttrib(NodeField* value) {
    if (StoreDeliveredNodes(attrib, value))
        MarkCache(&GeometryRenderFlags::attribChanged);
}

} // namespace core
