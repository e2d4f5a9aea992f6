/*
 * Completes the shared LayerNode code for one layer class by giving it its node type number and a
 * layout field, whose entry sits between the shared leading entries and the viewport entry.
 */
#include "nodes/structure/LayoutLayer.h"

#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

LayoutLayer::LayoutLayer(RootContext* rootContext) : LayerNode(rootContext, NodeTypeLayoutLayer) {}

LayoutLayer::~LayoutLayer() {
    // Runs before the base destructor, so the routes are deleted before the sub-scene is detached.
    DeleteOutputRoutes();
}

void LayoutLayer::BuildFieldTable(FieldTable<LayoutLayer>& table) {
    table.SetName("LayoutLayer");
    AddLeadingEntries(table);
    table.AddEntry(FieldCode::SFNode, "layout", AccessCode::InputOutput, &LayoutLayer::layout,
                   [](LayoutLayer& node, NodeField* value) {
                       if (const auto* delivered = dynamic_cast<const SFGenericNode*>(value))
                           node.layout.SetValueAndNotify(*delivered);
                   });
    AddViewportEntry(table);
}

} // namespace core
