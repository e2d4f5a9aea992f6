/*
 * Sets up a group node whose table holds the add, remove, children, metadata and bounds entries,
 * leaving the handling of children to Group3DBase.
 */
#include "nodes/structure/ScreenGroup.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

ScreenGroup::ScreenGroup(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeScreenGroup);
}

ScreenGroup::~ScreenGroup() {
    DeleteOutputRoutes();
}

void ScreenGroup::BuildFieldTable(FieldTable<ScreenGroup>& table) {
    table.SetName("ScreenGroup");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

} // namespace core
