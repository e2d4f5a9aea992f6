#include "nodes/geometry/Normal.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/geometry/PropertyData.h"

namespace core {

Normal::Normal(RootContext* rootContext) : GeometryNode(rootContext) {
    SetNodeType(NodeTypeNormal);
}

Normal::~Normal() {
    DeleteOutputRoutes();
}

void Normal::BuildFieldTable(FieldTable<Normal>& table) {
    table.SetName("Normal");
    table.AddEntry(FieldCode::MFVec3f, "vector", AccessCode::InputOutput, &Normal::vector,
                   &Normal::SetVector);
    table.AddMetadataEntry();
}

void Normal::SetVector(NodeField* value) {
    SetPropertyData(*this, vector, value, NodeTypeNormal);
}

} // namespace core
