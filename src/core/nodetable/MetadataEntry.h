#pragma once

namespace core {

class NodeBase;
class NodeField;

// The "metadata" field that every node has and every shared table lists alike.

// The node's metadata field object, or null.
NodeField* GetMetadataFieldOf(NodeBase& node);

// Input handler of the metadata entry: the field's assign-and-notify with the delivered
// SFNode value; a value of any other type is ignored.
void SetMetadataAndNotify(NodeBase& node, NodeField* value);

} // namespace core
