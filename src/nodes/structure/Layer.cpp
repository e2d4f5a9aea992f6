/*
 * Sets up the Layer node type, whose field table is made up entirely of entries added by inherited
 * helpers.
 */
#include "nodes/structure/Layer.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

Layer::Layer(RootContext* rootContext) : LayerNode(rootContext, NodeTypeLayer) {}

Layer::~Layer() {
    DeleteOutputRoutes();
}

void Layer::BuildFieldTable(FieldTable<Layer>& table) {
    table.SetName("Layer");
    AddLeadingEntries(table);
    AddViewportEntry(table);
}

} // namespace core
