#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// A cone along the Y axis, centred on the origin.
class Cone : public PrimitiveNode<Cone> {
public:
    // 2 res segments: side and bottom vertices must fit 16-bit indices.
    static constexpr int kMaxResolution = 8191;

    explicit Cone(RootContext* rootContext);
    ~Cone() override;

    static void BuildFieldTable(FieldTable<Cone>& table);

    void GetBBoxSize(Vec3<float>& size) const override;
    int GetTessellationResolution(int defaultResolution) const;

    void SetBottomRadius(NodeField* value);
    void SetHeight(NodeField* value);
    void SetResolution(NodeField* value);

    SF<float> bottomRadius{1.0f};
    SF<float> height{2.0f};
    SF<bool> side{true};
    SF<bool> bottom{true};
    SF<bool> solid{true};
    SF<int> resolution{-1};
};

} // namespace core
