#pragma once

#include "core/abstract/VertexAttributeBase.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/appearance/AppearanceNode.h"

#include <cstdint>

namespace core {

class NodeField;
class RootContext;

// One to four floats per vertex for a shader input of the same name.
class FloatVertexAttribute : public AppearanceNode<FloatVertexAttribute, VertexAttributeBase> {
public:
    static constexpr int kMaxComponents = 4;

    explicit FloatVertexAttribute(RootContext* rootContext);
    ~FloatVertexAttribute() override;

    static void BuildFieldTable(FieldTable<FloatVertexAttribute>& table);

    // Vertices, not floats: value holds numComponents floats per vertex. None while the component
    // count is unusable (0 until one is given).
    uint64_t GetValueCount() const override;

    void SetNumComponents(NodeField* value);
    void SetValue(NodeField* value);

    SF<int> numComponents{0};
    MF<float> value;
};

} // namespace core
