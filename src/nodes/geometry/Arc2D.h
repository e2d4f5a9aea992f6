#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// An arc of a circle around the origin in the plane z = 0, drawn as a line strip.
class Arc2D : public PrimitiveNode<Arc2D> {
public:
    // A full turn has 4 res points, which must stay addressable by 16-bit indices.
    static constexpr int kMaxResolution = 16383;

    explicit Arc2D(RootContext* rootContext);
    ~Arc2D() override;

    static void BuildFieldTable(FieldTable<Arc2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override { size = m_bboxSize; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_bboxCenter; }
    bool UpdateBounds(bool callerChanged = false) override;
    // The resolution the render cache tessellates with.
    int GetTessellationResolution(int defaultResolution) const;

    void SetShapeField(SF<float>& field, NodeField* value);
    void SetResolution(NodeField* value);

    SF<float> radius{1.0f};
    SF<float> startAngle{0.0f};
    SF<float> endAngle{1.570796f};
    SF<int> resolution{-1};

private:
    Vec3<float> m_bboxSize;
    Vec3<float> m_bboxCenter;
};

} // namespace core
