#include "nodes/geometry/MetadataEntry.h"

#include "core/node/NodeBase.h"
#include "core/nodefields/SFGenericNode.h"

namespace core {

void SetMetadataValue(NodeBase& node, NodeField* value) {
    auto* field = dynamic_cast<SFGenericNode*>(node.GetMetadataField());
    const auto* delivered = dynamic_cast<const SFGenericNode*>(value);
    if (field && delivered)
        field->SetValueAndNotify(*delivered);
}

} // namespace core
