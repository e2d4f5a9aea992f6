#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// A rectangle centred on the origin in the plane z = 0, as an outline or filled.
class Rectangle2D : public PrimitiveNode<Rectangle2D> {
public:
    explicit Rectangle2D(RootContext* rootContext);
    ~Rectangle2D() override;

    static void BuildFieldTable(FieldTable<Rectangle2D>& table);

    void GetBBoxSize(Vec3<float>& size) const override;

    void SetFilled(NodeField* value);
    void SetSolid(NodeField* value);
    void SetSize(NodeField* value);

    SF<bool> filled{true};
    SF<bool> solid{false};
    SF<Vec2<float>> size{Vec2<float>(2, 2)};
};

} // namespace core
