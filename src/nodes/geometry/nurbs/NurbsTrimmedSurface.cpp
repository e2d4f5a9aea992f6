/*
 * Adds trimming contours to the shared NURBS surface behaviour. The contour list can be replaced
 * whole or edited through an add and a remove input, and each of these paths ends by raising
 * trimChanged in the render cache. Changes inside the trimming curves reach the same flag through
 * OnChildChanged.
 */
#include "nodes/geometry/nurbs/NurbsTrimmedSurface.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/DeliveredNodes.h"

namespace core {

NurbsTrimmedSurface::NurbsTrimmedSurface(RootContext* rootContext) : NurbsSurfaceNode(rootContext) {
    SetNodeType(NodeTypeNurbsTrimmedSurface);
}

NurbsTrimmedSurface::~NurbsTrimmedSurface() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void NurbsTrimmedSurface::BuildFieldTable(FieldTable<NurbsTrimmedSurface>& table) {
    using Self = NurbsTrimmedSurface;
    table.SetName("NurbsTrimmedSurface");
    table.AddEntry(FieldCode::MFNode, "addTrimmingContour", AccessCode::InputOnly, &Self::addTrimmingContour,
                   &Self::SetAddTrimmingContour);
    table.AddEntry(FieldCode::MFNode, "removeTrimmingContour", AccessCode::InputOnly,
                   &Self::removeTrimmingContour, &Self::SetRemoveTrimmingContour);
    // The shared entries are added in two parts so that trimmingContour can sit between them;
    // moving these calls changes the order of the table.
    AddControlPointEntries(table);
    table.AddEntry(FieldCode::MFNode, "trimmingContour", AccessCode::InputOutput, &Self::trimmingContour,
                   &Self::SetTrimmingContour);
    AddTrailingEntries(table);
}

void NurbsTrimmedSurface::OnChildChanged(uint16_t kind, uint16_t detail) {
    switch (kind) {
    case NodeTypeContour2D:
    case NodeTypeContourPolyline2D:
    case NodeTypeNurbsCurve2D:
        MarkCache(&NurbsSurfaceRenderFlags::trimChanged);
        return;
    default:
        // Kinds other than the trimming curves still need the base handler, which watches for
        // changed coordinates.
        NurbsSurfaceNode::OnChildChanged(kind, detail);
    }
}

void NurbsTrimmedSurface::SetAddTrimmingContour(NodeField* value) {
    if (!StoreDeliveredNodes(addTrimmingContour, value))
        return;
    // The delivered list stays in its own field, and trimmingContour is edited from it. The flag
    // is raised afterwards without checking whether the edit changed anything.
    AddMissingNodes(trimmingContour, addTrimmingContour);
    MarkCache(&NurbsSurfaceRenderFlags::trimChanged);
}

void NurbsTrimmedSurface::SetRemoveTrimmingContour(NodeField* value) {
    if (!StoreDeliveredNodes(removeTrimmingContour, value))
        return;
    RemoveListedNodes(trimmingContour, removeTrimmingContour);
    MarkCache(&NurbsSurfaceRenderFlags::trimChanged);
}

void NurbsTrimmedSurface::SetTrimmingContour(NodeField* value) {
    if (StoreDeliveredNodes(trimmingContour, value))
        MarkCache(&NurbsSurfaceRenderFlags::trimChanged);
}

} // namespace core
