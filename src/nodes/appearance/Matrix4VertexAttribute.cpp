#include "nodes/appearance/Matrix4VertexAttribute.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/VertexAttributeFields.h"

namespace core {

Matrix4VertexAttribute::Matrix4VertexAttribute(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeMatrix4VertexAttribute);
}

Matrix4VertexAttribute::~Matrix4VertexAttribute() {
    DeleteOutputRoutes();
}

void Matrix4VertexAttribute::BuildFieldTable(FieldTable<Matrix4VertexAttribute>& table) {
    table.SetName("Matrix4VertexAttribute");
    table.AddMetadataEntry();
    AddVertexAttributeNameEntry(table);
    table.AddEntry(FieldCode::MFMatrix4f, "value", AccessCode::InputOutput, &Matrix4VertexAttribute::value,
                   &Matrix4VertexAttribute::SetValue);
}

void Matrix4VertexAttribute::SetValue(NodeField* incoming) {
    if (StoreDelivered(value, incoming))
        ReportVertexAttributeChange(*this);
}

} // namespace core
