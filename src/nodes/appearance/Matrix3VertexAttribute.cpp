#include "nodes/appearance/Matrix3VertexAttribute.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/VertexAttributeFields.h"

namespace core {

Matrix3VertexAttribute::Matrix3VertexAttribute(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMatrix3VertexAttribute);
}

Matrix3VertexAttribute::~Matrix3VertexAttribute() {
    DeleteOutputRoutes();
}

void Matrix3VertexAttribute::BuildFieldTable(FieldTable<Matrix3VertexAttribute>& table) {
    table.SetName("Matrix3VertexAttribute");
    table.AddMetadataEntry();
    AddVertexAttributeNameEntry(table);
    table.AddEntry(FieldCode::MFMatrix3f, "value", AccessCode::InputOutput, &Matrix3VertexAttribute::value,
                   &Matrix3VertexAttribute::SetValue);
}

void Matrix3VertexAttribute::SetValue(NodeField* incoming) {
    if (StoreDelivered(value, incoming))
        ReportVertexAttributeChange(*this);
}

} // namespace core
