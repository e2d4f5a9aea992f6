#pragma once

#include "core/fields/FieldCodes.h"
#include "nodes/registry/FieldTable.h"

namespace core {

class NodeBase;
class NodeField;

// The input handler of the metadata field every node has: stores a node of any type.
void SetMetadataValue(NodeBase& node, NodeField* value);

// Appends the `metadata` entry, which every geometry node lists at its own index.
template <class T> void AddMetadataEntry(FieldTable<T>& table) {
    table.AddEntry(
        FieldCode::SFNode, "metadata", AccessCode::InputOutput,
        [](T& node) -> NodeField* { return node.GetMetadataField(); },
        [](T& node, NodeField* value) { SetMetadataValue(node, value); });
}

} // namespace core
