#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// A cylinder along the Y axis, centred on the origin.
class Cylinder : public PrimitiveNode<Cylinder> {
public:
    // 2 res segments: side and both caps must fit 16-bit indices.
    static constexpr int kMaxResolution = 8191;

    explicit Cylinder(RootContext* rootContext);
    ~Cylinder() override;

    static void BuildFieldTable(FieldTable<Cylinder>& table);

    void GetBBoxSize(Vec3<float>& size) const override;
    int GetTessellationResolution(int defaultResolution) const;

    void SetHeight(NodeField* value);
    void SetRadius(NodeField* value);
    void SetResolution(NodeField* value);

    SF<bool> bottom{true};
    SF<float> height{2.0f};
    SF<float> radius{1.0f};
    SF<bool> side{true};
    SF<bool> top{true};
    SF<bool> solid{true};
    SF<int> resolution{-1};
};

} // namespace core
