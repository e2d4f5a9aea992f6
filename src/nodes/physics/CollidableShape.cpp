/*
 * Registers the shape node's fields: the shared collidable entries and the one holding the shape,
 * whose box feeds the bounds.
 */
#include "nodes/physics/CollidableShape.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CollidableShape::CollidableShape(RootContext* rootContext) : CollidableNode(rootContext) {
    SetNodeType(NodeTypeCollidableShape);
}

CollidableShape::~CollidableShape() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void CollidableShape::BuildFieldTable(FieldTable<CollidableShape>& table) {
    table.SetName("CollidableShape");
    AddCollidableEntries(table);
    table.AddEntry(FieldCode::SFNode, "shape", AccessCode::InitializeOnly, &CollidableShape::shape,
                   [](CollidableShape& node, NodeField* value) {
                       // A replaced shape counts as a child change, so that UpdateBounds asks the
                       // new shape for its box before reading it.
                       if (StoreDeliveredNode(node.shape, value))
                           node.MarkChildChanged();
                   });
}

} // namespace core
