#pragma once

#include "core/util/PrefetchAhead.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace core {

class NodeBase;

// An insertion-ordered list of distinct nodes, not counted, with constant-time membership and
// removal. Removal leaves an empty slot that walks skip; slots are reclaimed when no walk runs.
// Entries appended during a walk are reached by that walk.
class NodeList {
public:
    NodeList() = default;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

    // False when the node is already listed.
    bool Add(NodeBase* node);
    bool Remove(NodeBase* node);
    bool Contains(const NodeBase* node) const;
    // Takes the first node off the list; null when empty.
    NodeBase* PopFront();
    void Clear();
    size_t GetCount() const { return m_index.size(); }
    bool IsEmpty() const { return m_index.empty(); }
    // The nodes in order, without the empty slots.
    std::vector<NodeBase*> GetNodes() const;

    // Calls f on each node in order, nodes appended meanwhile included.
    // The nodes a few places ahead are asked for, their first objectBytes bytes.
    template <class F> void ForEach(F&& f, size_t objectBytes = 1) {
        ++m_walks;
        for (size_t i = m_head; i < m_slots.size(); ++i) {
            PrefetchAhead(m_slots.data(), m_slots.size(), i, objectBytes);
            if (NodeBase* node = m_slots[i])
                f(node);
        }
        --m_walks;
        _CompactIfWorthIt();
    }

private:
    void _CompactIfWorthIt();

    std::vector<NodeBase*> m_slots;
    std::unordered_map<const NodeBase*, size_t> m_index;
    size_t m_head = 0;
    int m_walks = 0;
};

} // namespace core
