#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace core {

class FieldData;

// The description of one node type: its name, number and fields in index order. The
// class that adds the entries owns them.
class NodeData {
public:
    NodeData() = default;
    // Takes the source's name and number, not its entries.
    NodeData(const NodeData& source) : m_typeNumber(source.m_typeNumber), m_name(source.m_name) {}
    NodeData& operator=(const NodeData&) = delete;
    virtual ~NodeData() = default;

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
    void AppendEntry(FieldData* entry) { m_entries.push_back(entry); }

private:
    std::vector<FieldData*> m_entries;
    int32_t m_typeNumber = -1;
    std::string m_name;
};

} // namespace core
