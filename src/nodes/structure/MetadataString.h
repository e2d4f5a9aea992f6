#pragma once

#include "core/fields/MFString.h"
#include "nodes/structure/MetadataNode.h"

namespace core {

class RootContext;

// Named strings attached to a node.
class MetadataString : public MetadataNode<MetadataString> {
public:
    explicit MetadataString(RootContext* rootContext);
    ~MetadataString() override;

    static void BuildFieldTable(FieldTable<MetadataString>& table);

    // Takes an MFURL too, string for string.
    void SetValueField(NodeField* incoming);

    MFString value;
};

} // namespace core
