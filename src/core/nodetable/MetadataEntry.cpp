/*
 * Gives shared tables one read and one write path to a node's metadata; null on either side fails
 * the casts and writes nothing.
 */
#include "core/nodetable/MetadataEntry.h"

#include "core/node/NodeBase.h"
#include "core/nodefields/SFGenericNode.h"

namespace core {

NodeField* GetMetadataFieldOf(NodeBase& node) {
    return node.GetMetadataField();
}

void SetMetadataAndNotify(NodeBase& node, NodeField* value) {
    auto* field = dynamic_cast<SFGenericNode*>(node.GetMetadataField());
    const auto* source = dynamic_cast<const SFGenericNode*>(value);
    if (field && source)
        field->SetValueAndNotify(*source);
}

} // namespace core
