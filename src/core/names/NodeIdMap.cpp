#include "core/names/NodeIdMap.h"

#include "core/module/SPtr.h"
#include "core/node/NodeBase.h"

#include <vector>

namespace core {

NodeIdMap::NodeIdMap() = default;

NodeIdMap::~NodeIdMap() {
    std::unique_lock<std::mutex> guard(m_lock);
    // Every named node is held until all of them have let go of their parents and of this table: the
    // namespace owning it is already unhooked from its scene, so a named node freed meanwhile (by a
    // reference cycle through a Script or prototype field that a detach breaks) could not take its own
    // name out, and its entry would point at freed memory.
    std::vector<SPtr<NodeBase>> held;
    held.reserve(m_entries.size());
    for (const auto& entry : m_entries)
        if (entry && entry->node && entry->node->GetRefCount() > 0)
            held.emplace_back(entry->node);
    for (size_t id = 0; id < m_entries.size(); ++id) {
        if (!m_entries[id] || !m_entries[id]->node)
            continue;
        NodeBase* node = m_entries[id]->node;
        // Detaching can come back here through RemoveId, so the lock is not held meanwhile.
        guard.unlock();
        node->DetachFromParents();
        guard.lock();
        if (m_entries[id] && m_entries[id]->node == node) {
            // It outlives this table and must not refer to it.
            node->ResetNameId();
            _UnindexLocked(*m_entries[id], static_cast<int64_t>(id));
            m_entries[id].reset();
        }
    }
    m_entries.clear();
    m_nameIndex.clear();
    m_freeIds.clear();
    guard.unlock();
    held.clear();
}

int64_t NodeIdMap::AllocateId() {
    std::lock_guard<std::mutex> guard(m_lock);
    return _AllocateIdLocked();
}

int64_t NodeIdMap::_AllocateIdLocked() {
    if (m_freeIds.empty())
        return static_cast<int64_t>(m_entries.size());
    int64_t id = m_freeIds.back();
    m_freeIds.pop_back();
    return id;
}

int64_t NodeIdMap::AddName(NodeBase* node, const std::string& name) {
    std::lock_guard<std::mutex> guard(m_lock);
    int64_t id = _AllocateIdLocked();
    if (static_cast<size_t>(id) >= m_entries.size())
        m_entries.resize(static_cast<size_t>(id) + 1);
    const uint64_t registered = m_registrations++;
    m_entries[static_cast<size_t>(id)] = std::make_unique<Entry>(Entry{node, name, registered});
    auto [ids, added] = m_nameIndex.try_emplace(name, NameIds{id, nullptr});
    if (!added) {
        if (!ids->second.later)
            ids->second.later = std::make_unique<std::map<uint64_t, int64_t>>();
        ids->second.later->emplace(registered, id);
    }
    return id;
}

bool NodeIdMap::_IsLiveLocked(int64_t id) const {
    return id >= 0 && static_cast<size_t>(id) < m_entries.size() && m_entries[static_cast<size_t>(id)];
}

void NodeIdMap::SetNode(int64_t id, NodeBase* node) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!_IsLiveLocked(id))
        return;
    m_entries[static_cast<size_t>(id)]->node = node;
}

void NodeIdMap::_UnindexLocked(const Entry& entry, int64_t id) {
    auto found = m_nameIndex.find(entry.name);
    if (found == m_nameIndex.end())
        return;
    NameIds& ids = found->second;
    if (ids.first != id) {
        if (ids.later)
            ids.later->erase(entry.registered);
        return;
    }
    if (!ids.later || ids.later->empty()) {
        m_nameIndex.erase(found);
        return;
    }
    // The next registration takes the name over.
    ids.first = ids.later->begin()->second;
    ids.later->erase(ids.later->begin());
}

void NodeIdMap::RemoveId(int64_t id) {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!_IsLiveLocked(id))
        return;
    std::unique_ptr<Entry>& entry = m_entries[static_cast<size_t>(id)];
    // Only this id leaves the index: another entry under the same name stays findable.
    _UnindexLocked(*entry, id);
    entry.reset();
    m_freeIds.push_back(id);
}

int64_t NodeIdMap::GetId(const std::string& name) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto found = m_nameIndex.find(name);
    return found == m_nameIndex.end() ? -1 : found->second.first;
}

NodeBase* NodeIdMap::GetNode(int64_t id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!_IsLiveLocked(id))
        return nullptr;
    return m_entries[static_cast<size_t>(id)]->node;
}

std::optional<std::string> NodeIdMap::GetName(int64_t id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    if (!_IsLiveLocked(id))
        return std::nullopt;
    return m_entries[static_cast<size_t>(id)]->name;
}

void NodeIdMap::Clear() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_nameIndex.clear();
    for (std::unique_ptr<Entry>& entry : m_entries) {
        if (entry && entry->node)
            entry->node->ResetNameId();
    }
    m_entries.clear();
    m_freeIds.clear();
}

size_t NodeIdMap::GetSize() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_entries.size();
}

} // namespace core
