/*
 * Declares the box node, whose fields are written through the handlers named in its field table.
 */
#pragma once

#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/geometry/PrimitiveNode.h"

namespace core {

class NodeField;
class RootContext;

// An axis-aligned box centred on the origin.
class Box : public PrimitiveNode<Box> {
public:
    explicit Box(RootContext* rootContext);
    ~Box() override;

    static void BuildFieldTable(FieldTable<Box>& table);

    void GetBBoxSize(Vec3<float>& size) const override;

    void SetSize(NodeField* value);
    void SetSolid(NodeField* value);

    // Full edge lengths, not half extents: the default runs from -1 to 1 on each axis.
    SF<Vec3<float>> size{Vec3<float>(2, 2, 2)};
    SF<bool> solid{true};
};

} // namespace core
