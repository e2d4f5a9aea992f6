/*
 * Sets up the boolean metadata node: the constructor records its type number, and the shared
 * metadata table receives a value entry declared as MFBool.
 */
#include "nodes/structure/MetadataBoolean.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataBoolean::MetadataBoolean(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataBoolean);
}

MetadataBoolean::~MetadataBoolean() {
    DeleteOutputRoutes();
}

void MetadataBoolean::BuildFieldTable(FieldTable<MetadataBoolean>& table) {
    BuildMetadataTable(table, "MetadataBoolean", FieldCode::MFBool);
}

} // namespace core
