/*
 * Registers the concrete Coordinate node, whose `point` storage and handler come from
 * CoordinateBase.
 */
#include "nodes/geometry/Coordinate.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Coordinate::Coordinate(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeCoordinate);
}

Coordinate::~Coordinate() {
    DeleteOutputRoutes();
}

void Coordinate::BuildFieldTable(FieldTable<Coordinate>& table) {
    table.SetName("Coordinate");
    table.AddEntry(FieldCode::MFVec3f, "point", AccessCode::InputOutput, &Coordinate::point,
                   &Coordinate::SetPoint);
    // Names no field, so it has to follow the `point` entry, before the metadata entry is added.
    table.LastEntryTakesOwnValue();
    table.AddMetadataEntry();
}

} // namespace core
