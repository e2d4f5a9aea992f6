/*
 * Gives double metadata its type number and its field table, whose value entry carries the
 * MFDouble code that the field itself is declared with.
 */
#include "nodes/structure/MetadataDouble.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataDouble::MetadataDouble(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataDouble);
}

MetadataDouble::~MetadataDouble() {
    DeleteOutputRoutes();
}

void MetadataDouble::BuildFieldTable(FieldTable<MetadataDouble>& table) {
    BuildMetadataTable(table, "MetadataDouble", FieldCode::MFDouble);
}

} // namespace core
