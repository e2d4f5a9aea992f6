#pragma once

#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/MF.h"
#include "core/math/Matrix4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// One 4x4 matrix per vertex for a shader input of the same name.
class Matrix4VertexAttribute : public AppearanceNode<Matrix4VertexAttribute, VertexAttributeBase> {
public:
    explicit Matrix4VertexAttribute(RootContext* rootContext);
    ~Matrix4VertexAttribute() override;

    static void BuildFieldTable(FieldTable<Matrix4VertexAttribute>& table);

    uint64_t GetValueCount() const override { return value.GetValue().size(); }

    void SetValue(NodeField* value);

    MF<Matrix4<float>> value;
};

} // namespace core
