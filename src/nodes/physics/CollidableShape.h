#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/CollidableNode.h"

namespace core {

class RootContext;

// A Shape made collidable: its geometry becomes the collision geometry, placed by the node's pose.
class CollidableShape : public CollidableNode<CollidableShape> {
public:
    explicit CollidableShape(RootContext* rootContext);
    ~CollidableShape() override;

    static void BuildFieldTable(FieldTable<CollidableShape>& table);
    // The node whose box and drawing this one places.
    NodeBase* GetHeldNode() const { return shape.GetNode(); }

    SFNodeDataType<37> shape{this};
};

} // namespace core
