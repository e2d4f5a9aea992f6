#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// A sphere centred on the origin.
class Sphere : public PrimitiveNode<Sphere> {
public:
    // (res + 1) rings of (2 res + 1) vertices must fit 16-bit indices.
    static constexpr int kMaxResolution = 180;

    explicit Sphere(RootContext* rootContext);
    ~Sphere() override;

    static void BuildFieldTable(FieldTable<Sphere>& table);

    void GetBBoxSize(Vec3<float>& size) const override;
    // The resolution the render cache tessellates with.
    int GetTessellationResolution(int defaultResolution) const;

    void SetRadius(NodeField* value);
    void SetSolid(NodeField* value);
    void SetResolution(NodeField* value);

    SF<float> radius{1.0f};
    SF<bool> solid{true};
    SF<int> resolution{-1};
};

} // namespace core
