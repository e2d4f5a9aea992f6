#include "nodes/geometry/nurbs/NurbsPatchSurface.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

NurbsPatchSurface::NurbsPatchSurface(RootContext* rootContext) : NurbsSurfaceNode(rootContext) {
    SetNodeType(NodeTypeNurbsPatchSurface);
}

NurbsPatchSurface::~NurbsPatchSurface() {
    SetRenderCache(nullptr);
    DeleteOutputRoutes();
}

void NurbsPatchSurface::BuildFieldTable(FieldTable<NurbsPatchSurface>& table) {
    table.SetName("NurbsPatchSurface");
    AddControlPointEntries(table);
    AddTrailingEntries(table);
}

} // namespace core
