/*
 * Sets up string metadata, whose own value handler replaces the shared one.
 */
#include "nodes/structure/MetadataString.h"

#include "core/nodetable/NodeTypeNumbers.h"

namespace core {

MetadataString::MetadataString(RootContext* rootContext) : MetadataNode(rootContext) {
    SetNodeType(NodeTypeMetadataString);
}

MetadataString::~MetadataString() {
    DeleteOutputRoutes();
}

void MetadataString::BuildFieldTable(FieldTable<MetadataString>& table) {
    BuildMetadataTable(table, "MetadataString", FieldCode::MFString);
}

// Hides the template's version; the table calls it through the concrete class. A null field
// changes nothing.
void MetadataString::SetValueField(NodeField* incoming) {
    if (incoming)
        value.SetValue(*incoming);
}

} // namespace core
