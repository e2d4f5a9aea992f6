#pragma once

#include <cstddef>

#include "core/nodefields/SFNodeDataType.h"

namespace core {

// The field of a Script node through which its script's values hold one node. Every value of that Script
// node and node shares it and is counted on it, so the node's parent list grows by one link per Script node
// however many values hold it. The link places the node nowhere (IsReferenceOnly) and takes any node, the
// ones above its own Script node included (the owner being a Script node, the ancestor check passes it).
class ScriptNodeHolder final : public SFNodeDataType<NodeCategoryAnyNode> {
public:
    // The holder of the pair, made when there is none yet, with one more value counted on it.
    static ScriptNodeHolder* Acquire(NodeBase* node, NodeBase* scriptNode);
    // One value less; with the last one the holder clears: the node loses the link (and with its last link
    // its DEF name) and may go.
    static void Release(ScriptNodeHolder* holder);
    // How many values hold their node through the parent field: 0 for a field that is not a holder.
    static size_t ValuesHeldThrough(const NodeField* field);

    bool AcceptsNodeType(int) const override { return true; }
    bool IsReferenceOnly() const override { return true; }

private:
    ScriptNodeHolder(NodeBase* node, NodeBase* scriptNode) : SFNodeDataType(scriptNode), m_keyNode(node) {}

    // The node the holder was made for, its key among the holders even if its link were cut.
    const NodeBase* m_keyNode;
    size_t m_values = 0;
};

} // namespace core
