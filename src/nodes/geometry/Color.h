#pragma once

#include "core/abstract/ColorBase.h"
#include "core/fields/MF.h"
#include "core/math/Color3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;
class RootContext;

// Red, green and blue colours that geometry nodes apply per vertex or per face.
class Color : public GeometryNode<Color, ColorBase> {
public:
    explicit Color(RootContext* rootContext);
    ~Color() override;

    static void BuildFieldTable(FieldTable<Color>& table);

    int GetComponentCount() const override { return 3; }
    uint64_t GetColorCount() const override { return color.GetValue().size(); }
    const float* GetColor(uint64_t index) const override { return &color.GetValue()[index].r; }

    void SetColorValue(NodeField* value);

    MF<Color3<float>> color;
};

} // namespace core
