#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// A circle around the origin in the plane z = 0, as an outline or filled.
class Circle2D : public PrimitiveNode<Circle2D> {
public:
    // The outline has one point per resolution step; 16-bit indices address them all.
    static constexpr int kMaxResolution = 65535;

    explicit Circle2D(RootContext* rootContext);
    ~Circle2D() override;

    static void BuildFieldTable(FieldTable<Circle2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override;
    // The point count the render cache tessellates with: the node's resolution, else
    // twice the renderer's.
    int GetTessellationPointCount(int defaultResolution) const;

    void SetFilled(NodeField* value);
    void SetRadius(NodeField* value);
    void SetResolution(NodeField* value);

    SF<bool> filled{false};
    SF<float> radius{1.0f};
    SF<int> resolution{-1};
};

} // namespace core
