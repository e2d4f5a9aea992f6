/*
 * Gives the group its type number and a field table built from the shared group helpers; the class
 * adds no field of its own.
 */
#include "nodes/appearance/RenderGroup.h"

#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/StructureNode.h"

namespace core {

RenderGroup::RenderGroup(RootContext* rootContext) : AppearanceNode(rootContext) {
    SetNodeType(NodeTypeRenderGroup);
}

RenderGroup::~RenderGroup() {
    DeleteOutputRoutes();
}

void RenderGroup::BuildFieldTable(FieldTable<RenderGroup>& table) {
    table.SetName("RenderGroup");
    AddAddRemoveEntries(table);
    AddChildrenEntry(table);
    table.AddMetadataEntry();
    AddBoundsEntries(table);
}

} // namespace core
