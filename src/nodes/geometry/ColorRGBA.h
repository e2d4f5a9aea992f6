#pragma once

#include "core/abstract/ColorBase.h"
#include "core/fields/MF.h"
#include "core/math/Color4.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"

namespace core {

class NodeField;
class RootContext;

// Colours with an alpha value that geometry nodes apply per vertex or per face.
class ColorRGBA : public GeometryNode<ColorRGBA, ColorBase> {
public:
    explicit ColorRGBA(RootContext* rootContext);
    ~ColorRGBA() override;

    static void BuildFieldTable(FieldTable<ColorRGBA>& table);

    int GetComponentCount() const override { return 4; }
    uint64_t GetColorCount() const override { return color.GetValue().size(); }
    const float* GetColor(uint64_t index) const override { return &color.GetValue()[index].r; }

    void SetColorValue(NodeField* value);

    MF<Color4<float>> color;
};

} // namespace core
