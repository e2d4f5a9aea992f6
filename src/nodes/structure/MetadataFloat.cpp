/*
 * Gives float metadata its type number and field table; incoming value lists go through the
 * inherited SetValueField, which hands them to StoreSameType.
 */
#include "nodes/structure/MetadataFloat.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataFloat::MetadataFloat(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataFloat);
}

MetadataFloat::~MetadataFloat() {
    DeleteOutputRoutes();
}

void MetadataFloat::BuildFieldTable(FieldTable<MetadataFloat>& table) {
    BuildMetadataTable(table, "MetadataFloat", FieldCode::MFFloat);
}

} // namespace core
