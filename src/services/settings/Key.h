#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace core {

class RegistryValueBase;

// One named node of the settings tree. Children and values keep insertion order; lookups
// take the first match of a name, byte for byte, through an index of the first of each name.
// A key lies at most kMaxDepth keys below the root it belongs to: far deeper than any the player
// writes, and shallow enough for the recursion of destruction and writing.
class Key {
public:
    // `depth` counts the keys above this one up to its root (0 for a root).
    explicit Key(std::string name, size_t depth = 0);
    virtual ~Key();
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    const std::string& GetName() const { return m_name; }
    size_t GetDepth() const { return m_depth; }
    size_t GetChildCount() const { return m_children.size(); }
    Key* GetChild(size_t index) const { return m_children[index].get(); }
    size_t GetValueCount() const { return m_values.size(); }
    RegistryValueBase* GetValue(size_t index) const { return m_values[index].get(); }

    // Null when the child would lie deeper than kMaxDepth.
    Key* AddChildKey(const std::string& name);
    // Removes the first child of that name with its whole subtree.
    bool RemoveChildKey(const std::string& name);
    // Takes ownership; a null value is ignored.
    void AddValue(RegistryValueBase* value);

    // Paths are '/'-separated, relative to this key.
    Key* FindKey(std::string_view path) const;
    RegistryValueBase* FindValue(std::string_view path) const;
    // Creates missing keys on the way and a missing value of `typeCode`; an existing value is
    // returned whatever its type. Null when a value had to be made for an unknown type code, or
    // when the path's keys would lie deeper than kMaxDepth (nothing is made then).
    RegistryValueBase* GetOrCreateValue(const std::string& path, int typeCode);

    bool Write(std::ostream& out, uint8_t indentation) const;

    static constexpr size_t kMaxDepth = 32;

private:
    Key* _FindChild(std::string_view name) const;
    RegistryValueBase* _FindOwnValue(std::string_view name) const;

    std::string m_name;
    size_t m_depth;
    std::vector<std::unique_ptr<Key>> m_children;
    std::vector<std::unique_ptr<RegistryValueBase>> m_values;
    // The first child and the first value of each name; the views are the names their owners keep.
    std::unordered_map<std::string_view, Key*> m_childByName;
    std::unordered_map<std::string_view, RegistryValueBase*> m_valueByName;
};

} // namespace core
