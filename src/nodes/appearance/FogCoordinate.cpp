#include "nodes/appearance/FogCoordinate.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyData.h"

namespace core {

FogCoordinate::FogCoordinate(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeFogCoordinate);
}

FogCoordinate::~FogCoordinate() {
    DeleteOutputRoutes();
}

void FogCoordinate::BuildFieldTable(FieldTable<FogCoordinate>& table) {
    table.SetName("FogCoordinate");
    table.AddEntry(FieldCode::MFFloat, "depth", AccessCode::InputOutput, &FogCoordinate::depth,
                   &FogCoordinate::SetDepth);
    table.AddMetadataEntry();
}

// The holding geometries rebuild their fog depths when told with this node's type number.
void FogCoordinate::SetDepth(NodeField* value) {
    SetPropertyData(*this, depth, value, NodeTypeFogCoordinate);
}

} // namespace core
