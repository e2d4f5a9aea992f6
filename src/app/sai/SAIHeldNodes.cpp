#include "app/sai/SAIHeldNodes.h"

#include "core/node/NodeBase.h"

namespace core {

SAIHeldNodes::~SAIHeldNodes() {
    // Letting one node go may delete others the page held inside it; take the list out first.
    std::unordered_map<NodeBase*, size_t> holds;
    holds.swap(m_holds);
    for (auto& [node, count] : holds) {
        for (size_t i = 0; i < count; ++i)
            node->Release();
    }
}

void SAIHeldNodes::Hold(NodeBase* node) {
    if (!node)
        return;
    node->AddRef();
    ++m_holds[node];
}

bool SAIHeldNodes::Release(NodeBase* node) {
    const auto found = m_holds.find(node);
    if (found == m_holds.end())
        return false;
    if (--found->second == 0)
        m_holds.erase(found);
    node->Release();
    return true;
}

size_t SAIHeldNodes::Count(NodeBase* node) const {
    const auto found = m_holds.find(node);
    return found == m_holds.end() ? 0 : found->second;
}

} // namespace core
