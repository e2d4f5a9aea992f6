#include "core/scene/NodeList.h"

namespace core {

bool NodeList::Add(NodeBase* node) {
    if (!node || m_index.count(node))
        return false;
    m_index.emplace(node, m_slots.size());
    m_slots.push_back(node);
    return true;
}

bool NodeList::Remove(NodeBase* node) {
    auto found = m_index.find(node);
    if (found == m_index.end())
        return false;
    m_slots[found->second] = nullptr;
    m_index.erase(found);
    _CompactIfWorthIt();
    return true;
}

bool NodeList::Contains(const NodeBase* node) const {
    return m_index.count(node) != 0;
}

NodeBase* NodeList::PopFront() {
    while (m_head < m_slots.size() && !m_slots[m_head])
        ++m_head;
    if (m_head == m_slots.size())
        return nullptr;
    NodeBase* node = m_slots[m_head];
    m_slots[m_head] = nullptr;
    m_index.erase(node);
    ++m_head;
    _CompactIfWorthIt();
    return node;
}

void NodeList::Clear() {
    if (m_walks > 0) {
        // A walk is running over the slots: empty them in place.
        for (NodeBase*& slot : m_slots)
            slot = nullptr;
        m_index.clear();
        return;
    }
    m_slots.clear();
    m_index.clear();
    m_head = 0;
}

std::vector<NodeBase*> NodeList::GetNodes() const {
    std::vector<NodeBase*> nodes;
    nodes.reserve(m_index.size());
    for (size_t i = m_head; i < m_slots.size(); ++i) {
        if (m_slots[i])
            nodes.push_back(m_slots[i]);
    }
    return nodes;
}

void NodeList::_CompactIfWorthIt() {
    // Reclaiming only when at least half the slots are empty keeps every operation amortised O(1).
    if (m_walks > 0 || m_slots.size() < 16 || m_index.size() * 2 > m_slots.size())
        return;
    size_t kept = 0;
    for (size_t i = m_head; i < m_slots.size(); ++i) {
        if (!m_slots[i])
            continue;
        m_slots[kept] = m_slots[i];
        m_index[m_slots[kept]] = kept;
        ++kept;
    }
    m_slots.resize(kept);
    m_head = 0;
}

} // namespace core
