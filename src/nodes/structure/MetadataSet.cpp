/*
 * Sets up metadata whose value is a list of nodes and replaces the shared value handler with a
 * node-aware one.
 */
#include "nodes/structure/MetadataSet.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataSet::MetadataSet(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataSet);
}

MetadataSet::~MetadataSet() {
    DeleteOutputRoutes();
}

void MetadataSet::BuildFieldTable(FieldTable<MetadataSet>& table) {
    BuildMetadataTable(table, "MetadataSet", FieldCode::MFNode);
}

// When DeliveredNodes yields null, the present list stays.
void MetadataSet::SetValueField(NodeField* incoming) {
    if (const MFGenericNode* nodes = DeliveredNodes(incoming))
        value.SetValueAndNotify(*nodes);
}

} // namespace core
