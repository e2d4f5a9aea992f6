#pragma once

#include "core/fields/MF.h"
#include "nodes/structure/MetadataNode.h"

namespace core {

class RootContext;

// Named boolean values attached to a node.
class MetadataBoolean : public MetadataNode<MetadataBoolean> {
public:
    explicit MetadataBoolean(RootContext* rootContext);
    ~MetadataBoolean() override;

    static void BuildFieldTable(FieldTable<MetadataBoolean>& table);

    MF<bool> value;
};

} // namespace core
