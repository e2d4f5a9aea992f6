#pragma once

#include "core/abstract/GeometryBase.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/GeometryNode.h"
#include "nodes/geometry/TriangleMesh.h"

namespace core {

class NodeField;
class RootContext;

// A filled disc, or a ring when the inner radius lies between 0 and the outer one, in the
// plane z = 0.
class Disk2D : public GeometryNode<Disk2D, GeometryBase> {
public:
    explicit Disk2D(RootContext* rootContext);
    ~Disk2D() override;

    static void BuildFieldTable(FieldTable<Disk2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override;

    void SetOuterRadius(NodeField* value);
    void SetInnerRadius(NodeField* value);
    void SetSolid(NodeField* value);
    void SetResolution(NodeField* value);

    SF<float> outerRadius{1.0f};
    SF<float> innerRadius{0.0f};
    SF<bool> solid{false};
    SF<int> resolution{-1};
    TriangleMesh mesh;
};

} // namespace core
