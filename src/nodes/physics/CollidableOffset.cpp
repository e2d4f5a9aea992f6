/*
 * Registers the offset node's fields, adding to the shared collidable entries the one that holds
 * the placed collidable.
 */
#include "nodes/physics/CollidableOffset.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CollidableOffset::CollidableOffset(RootContext* rootContext) : CollidableNode(rootContext) {
    SetNodeType(NodeTypeCollidableOffset);
}

CollidableOffset::~CollidableOffset() {
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void CollidableOffset::BuildFieldTable(FieldTable<CollidableOffset>& table) {
    table.SetName("CollidableOffset");
    AddCollidableEntries(table);
    table.AddEntry(FieldCode::SFNode, "collidable", AccessCode::InitializeOnly, &CollidableOffset::collidable,
                   [](CollidableOffset& node, NodeField* value) {
                       // Marked as a child change, not a plain one, because UpdateBounds refreshes
                       // the held node's box only under the child flag.
                       if (StoreDeliveredNode(node.collidable, value))
                           node.MarkChildChanged();
                   });
}

} // namespace core
