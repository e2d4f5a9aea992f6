#pragma once

#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/MF.h"
#include "core/math/Matrix3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// One 3x3 matrix per vertex for a shader input of the same name.
class Matrix3VertexAttribute : public AppearanceNode<Matrix3VertexAttribute, VertexAttributeBase> {
public:
    explicit Matrix3VertexAttribute(RootContext* rootContext);
    ~Matrix3VertexAttribute() override;

    static void BuildFieldTable(FieldTable<Matrix3VertexAttribute>& table);

    uint64_t GetValueCount() const override { return value.GetValue().size(); }

    void SetValue(NodeField* value);

    MF<Matrix3<float>> value;
};

} // namespace core
