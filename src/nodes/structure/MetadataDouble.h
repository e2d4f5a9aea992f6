#pragma once

#include "core/fields/MF.h"
#include "nodes/structure/MetadataNode.h"

namespace core {

class RootContext;

// Named double values attached to a node.
class MetadataDouble : public MetadataNode<MetadataDouble> {
public:
    explicit MetadataDouble(RootContext* rootContext);
    ~MetadataDouble() override;

    static void BuildFieldTable(FieldTable<MetadataDouble>& table);

    MF<double, FieldCode::MFDouble> value;
};

} // namespace core
