#include "nodes/structure/Group.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Group::Group(RootContext* rootContext) : StructureNode(rootContext) {
    SetNodeType(NodeTypeGroup);
}

Group::~Group() {
    DeleteOutputRoutes();
}

void Group::BuildFieldTable(FieldTable<Group>& table) {
    table.SetName("Group");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

} // namespace core
