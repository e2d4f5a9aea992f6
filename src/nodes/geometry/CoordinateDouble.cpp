/*
 * Registers CoordinateDouble over the same storage and SetPoint handler as Coordinate, with
 * MFVec3f as the type of `point`.
 */
#include "nodes/geometry/CoordinateDouble.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CoordinateDouble::CoordinateDouble(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeCoordinateDouble);
}

CoordinateDouble::~CoordinateDouble() {
    DeleteOutputRoutes();
}

void CoordinateDouble::BuildFieldTable(FieldTable<CoordinateDouble>& table) {
    table.SetName("CoordinateDouble");
    table.AddEntry(FieldCode::MFVec3f, "point", AccessCode::InputOutput, &CoordinateDouble::point,
                   &CoordinateDouble::SetPoint);
    // Applies to the entry just added, so keep it directly after `point`.
    table.LastEntryTakesOwnValue();
    table.AddMetadataEntry();
}

} // namespace core
