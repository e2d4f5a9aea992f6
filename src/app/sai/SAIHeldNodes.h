#pragma once

#include <cstddef>
#include <unordered_map>

namespace core {

class NodeBase;

// The nodes an embedding page's objects stand for: each hold keeps one reference until the page lets the
// node go or the application shuts down, so no page object is left with a deleted node.
class SAIHeldNodes {
public:
    SAIHeldNodes() = default;
    SAIHeldNodes(const SAIHeldNodes&) = delete;
    SAIHeldNodes& operator=(const SAIHeldNodes&) = delete;
    ~SAIHeldNodes();

    void Hold(NodeBase* node);
    // False when the page holds the node no more times.
    bool Release(NodeBase* node);
    size_t Count(NodeBase* node) const;

private:
    std::unordered_map<NodeBase*, size_t> m_holds;
};

} // namespace core
