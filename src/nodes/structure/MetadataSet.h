#pragma once

#include "core/nodefields/MFNodeDataType.h"
#include "nodes/structure/MetadataNode.h"

namespace core {

class RootContext;

// A named list of further metadata nodes.
class MetadataSet : public MetadataNode<MetadataSet> {
public:
    explicit MetadataSet(RootContext* rootContext);
    ~MetadataSet() override;

    static void BuildFieldTable(FieldTable<MetadataSet>& table);

    // Routes and scripts deliver lists that are checked like any other assignment.
    void SetValueField(NodeField* incoming);

    MFNodeDataType<NodeCategoryMetadata> value{this};
};

} // namespace core
