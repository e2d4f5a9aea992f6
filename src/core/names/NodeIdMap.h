#pragma once

#include <cstdint>
#include <map>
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
        // When it was registered: ids are reused, so their numbers do not keep that order.
        uint64_t registered;
    };
    // Every live id carrying a name: the first registered one is the name's id. Only an IMPORT
    // publication registers a name again, so the later ones are rare.
    struct NameIds {
        int64_t first;
        std::unique_ptr<std::map<uint64_t, int64_t>> later;
    };

    int64_t _AllocateIdLocked();
    bool _IsLiveLocked(int64_t id) const;
    void _UnindexLocked(const Entry& entry, int64_t id);

    std::vector<std::unique_ptr<Entry>> m_entries;
    std::unordered_map<std::string, NameIds> m_nameIndex;
    uint64_t m_registrations = 0;
    std::vector<int64_t> m_freeIds;
    mutable std::mutex m_lock;
};

} // namespace core
