#include "script/bindings/ScriptNodeHolder.h"

#include <functional>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace core {

namespace {

using HolderKey = std::pair<const NodeBase*, const NodeBase*>;

struct HolderKeyHash {
    size_t operator()(const HolderKey& key) const {
        const size_t script = std::hash<const void*>()(key.first);
        const size_t node = std::hash<const void*>()(key.second);
        return script ^ (node + 0x9e3779b97f4a7c15ull + (script << 6) + (script >> 2));
    }
};

// The holders by Script node and node. A holder keeps its node alive and its Script node outlives the
// values, so neither key is reused while its entry lives.
struct HolderTable {
    std::mutex mutex;
    std::unordered_map<HolderKey, ScriptNodeHolder*, HolderKeyHash> holders;
};

HolderTable& Holders() {
    static HolderTable table;
    return table;
}

} // namespace

ScriptNodeHolder* ScriptNodeHolder::Acquire(NodeBase* node, NodeBase* scriptNode) {
    HolderTable& table = Holders();
    ScriptNodeHolder* holder = nullptr;
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        auto [entry, made] = table.holders.try_emplace(HolderKey(scriptNode, node), nullptr);
        // A holder whose link was cut is left to the values that have it.
        if (!made && entry->second->GetNode() == node) {
            ++entry->second->m_values;
            return entry->second;
        }
        holder = new ScriptNodeHolder(node, scriptNode);
        holder->m_values = 1;
        entry->second = holder;
    }
    // Linking runs the node's own parent handling, which must not find the table locked.
    holder->SetNode(node);
    return holder;
}

void ScriptNodeHolder::Release(ScriptNodeHolder* holder) {
    if (!holder)
        return;
    HolderTable& table = Holders();
    {
        std::lock_guard<std::mutex> lock(table.mutex);
        if (--holder->m_values > 0)
            return;
        auto entry = table.holders.find(HolderKey(holder->GetOwnerNode(), holder->m_keyNode));
        if (entry != table.holders.end() && entry->second == holder)
            table.holders.erase(entry);
    }
    // Unlinking may free the node and with it a Script node whose values come back here.
    delete holder;
}

size_t ScriptNodeHolder::ValuesHeldThrough(const NodeField* field) {
    const auto* holder = dynamic_cast<const ScriptNodeHolder*>(field);
    if (!holder)
        return 0;
    std::lock_guard<std::mutex> lock(Holders().mutex);
    return holder->m_values;
}

} // namespace core
