#pragma once

#include "core/fields/MF.h"
#include "nodes/structure/MetadataNode.h"

namespace core {

class RootContext;

// Named float values attached to a node.
class MetadataFloat : public MetadataNode<MetadataFloat> {
public:
    explicit MetadataFloat(RootContext* rootContext);
    ~MetadataFloat() override;

    static void BuildFieldTable(FieldTable<MetadataFloat>& table);

    MF<float> value;
};

} // namespace core
