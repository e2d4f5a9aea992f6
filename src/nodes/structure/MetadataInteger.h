#pragma once

#include "core/fields/MF.h"

#include "nodes/structure/MetadataNode.h"
#include <cstdint>

namespace core {

class RootContext;

// Named integer values attached to a node.
class MetadataInteger : public MetadataNode<MetadataInteger> {
public:
    explicit MetadataInteger(RootContext* rootContext);
    ~MetadataInteger() override;

    static void BuildFieldTable(FieldTable<MetadataInteger>& table);

    MF<int32_t> value;
};

} // namespace core
