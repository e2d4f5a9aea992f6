#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class FieldData;
struct FieldNameIndex;

// The description of one node type: its name, number and fields in index order. The
// class that adds the entries owns them.
class NodeData {
public:
    NodeData();
    // Takes the source's name and number, not its entries.
    NodeData(const NodeData& source);
    NodeData& operator=(const NodeData&) = delete;
    virtual ~NodeData();

    const std::vector<FieldData*>& GetEntries() const { return m_entries; }
    size_t GetEntryCount() const { return m_entries.size(); }
    // The entry at the index, or null past the end.
    const FieldData* GetEntry(uint16_t index) const {
        return index < m_entries.size() ? m_entries[index] : nullptr;
    }
    // The first entry of that name, byte for byte; 0xFFFF when there is none.
    uint16_t GetFieldIndex(std::string_view name) const;

    int GetTypeNumber() const { return m_typeNumber; }
    void SetTypeNumber(int number) { m_typeNumber = number; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

protected:
    void AppendEntry(FieldData* entry);

private:
    // A built-in table is searched in place; one that a Script or PROTO declaration makes long keeps an
    // index of its names.
    static constexpr size_t kIndexedFrom = 32;

    std::vector<FieldData*> m_entries;
    std::unique_ptr<FieldNameIndex> m_nameIndex;
    int32_t m_typeNumber = -1;
    std::string m_name;
};

} // namespace core
