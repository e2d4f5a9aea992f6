#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace core {

class NodeBase;

// The DEF-name table of one scope. A DEF id is the index of an entry; released ids are reused
// last-released first so the table stays dense. Nodes are held without a reference count.
class NodeIdMap {
public:
    NodeIdMap();
    NodeIdMap(const NodeIdMap&) = delete;
    NodeIdMap& operator=(const NodeIdMap&) = delete;
    // Detaches every named node from the fields that hold it.
    ~NodeIdMap();

    int64_t AllocateId();
    int64_t AddName(NodeBase* node, const std::string& name);
    void SetNode(int64_t id, NodeBase* node);
    void RemoveId(int64_t id);
    int64_t GetId(const std::string& name) const;
    NodeBase* GetNode(int64_t id) const;
    std::optional<std::string> GetName(int64_t id) const;
    // Forgets every name; the named nodes lose their DEF ids.
    void Clear();

    // Number of id slots, free ones included.
    size_t GetSize() const;

private:
    struct Entry {
        NodeBase* node;
        std::string name;
    };

    int64_t _AllocateIdLocked();
    bool _IsLiveLocked(int64_t id) const;
    void _UnindexLocked(const std::string& name, int64_t id);

    std::vector<std::unique_ptr<Entry>> m_entries;
    // Every live id carrying a name, in registration order; the first one is the name's id.
    std::unordered_map<std::string, std::vector<int64_t>> m_nameIndex;
    std::vector<int64_t> m_freeIds;
    mutable std::mutex m_lock;
};

} // namespace core
