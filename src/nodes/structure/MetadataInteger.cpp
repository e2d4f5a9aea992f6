/*
 * Gives integer metadata its type number and a table with an MFInt32 value entry; output routes go
 * while the value member still exists.
 */
#include "nodes/structure/MetadataInteger.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataInteger::MetadataInteger(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataInteger);
}

MetadataInteger::~MetadataInteger() {
    DeleteOutputRoutes();
}

void MetadataInteger::BuildFieldTable(FieldTable<MetadataInteger>& table) {
    BuildMetadataTable(table, "MetadataInteger", FieldCode::MFInt32);
}

} // namespace core
