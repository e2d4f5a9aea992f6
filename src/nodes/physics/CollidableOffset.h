#pragma once

#include "core/nodefields/SFNodeDataType.h"
#include "nodes/physics/CollidableNode.h"

namespace core {

class RootContext;

// Places another collidable relative to the body or the world that holds this one.
class CollidableOffset : public CollidableNode<CollidableOffset> {
public:
    explicit CollidableOffset(RootContext* rootContext);
    ~CollidableOffset() override;

    static void BuildFieldTable(FieldTable<CollidableOffset>& table);
    // The node whose box and drawing this one places.
    NodeBase* GetHeldNode() const { return collidable.GetNode(); }

    SFNodeDataType<8> collidable{this};
};

} // namespace core
