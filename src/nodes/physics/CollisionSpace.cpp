/*
 * Describes the fields of a nested collision space to the field table. Each entry pairs a way to
 * reach a field with a way to store a delivered value; of the handlers written out here, only the
 * one for the collidables also marks the node changed.
 */
#include "nodes/physics/CollisionSpace.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

CollisionSpace::CollisionSpace(RootContext* rootContext) : PhysicsNode(rootContext) {
    SetNodeType(NodeTypeCollisionSpace);
}

CollisionSpace::~CollisionSpace() {
    // Both calls run in the destructor body, while the collidables field still exists; members are
    // destroyed after it.
    DropPhysicsCache();
    DeleteOutputRoutes();
}

void CollisionSpace::BuildFieldTable(FieldTable<CollisionSpace>& table) {
    using S = CollisionSpace;
    table.SetName("CollisionSpace");
    table.AddEntry(FieldCode::MFNode, "collidables", AccessCode::InputOutput, &S::collidables,
                   [](S& node, NodeField* value) {
                       // The mark is set only if the list was really stored.
                       if (StoreDeliveredNodes(node.collidables, value))
                           node.MarkChanged();
                   });
    // The switch and the declared box belong to the base class, so they are reached through
    // accessors, not through member pointers. Their handlers ignore the result of the store and
    // set no mark.
    table.AddEntry(
        FieldCode::SFBool, "enabled", AccessCode::InputOutput,
        [](S& node) -> NodeField* { return &node.GetEnabledField(); },
        [](S& node, NodeField* value) { StoreDelivered(node.GetEnabledField(), value); });
    table.AddMetadataEntry();
    AddStoredEntry(table, FieldCode::SFBool, "useGeometry", &S::useGeometry);
    table.AddEntry(
        FieldCode::SFVec3f, "bboxCenter", AccessCode::InitializeOnly,
        [](S& node) -> NodeField* { return &node.GetBboxCenterField(); },
        [](S& node, NodeField* value) { StoreDelivered(node.GetBboxCenterField(), value); });
    table.AddEntry(
        FieldCode::SFVec3f, "bboxSize", AccessCode::InitializeOnly,
        [](S& node) -> NodeField* { return &node.GetBboxSizeField(); },
        [](S& node, NodeField* value) { StoreDelivered(node.GetBboxSizeField(), value); });
}

} // namespace core
