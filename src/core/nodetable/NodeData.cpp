#include "core/nodetable/NodeData.h"

#include "core/nodetable/FieldData.h"

#include <unordered_map>

namespace core {

namespace {

constexpr uint16_t kNoIndex = 0xFFFF;

} // namespace

// The index of each name's first entry. The keys are the entries' own names, which never change.
struct FieldNameIndex {
    std::unordered_map<std::string_view, uint16_t> first;

    // Kept out of NodeData::GetFieldIndex, so that the search of a short table stays as lean as it was.
    [[gnu::noinline]] uint16_t Find(std::string_view name) const {
        const auto found = first.find(name);
        return found == first.end() ? kNoIndex : found->second;
    }

    void Add(const FieldData* entry, size_t index) {
        // An index of 0xFFFF would read as "none".
        if (entry && index < kNoIndex)
            first.try_emplace(entry->GetName(), static_cast<uint16_t>(index));
    }
};

NodeData::NodeData() = default;

NodeData::NodeData(const NodeData& source) : m_typeNumber(source.m_typeNumber), m_name(source.m_name) {}

NodeData::~NodeData() = default;

void NodeData::AppendEntry(FieldData* entry) {
    m_entries.push_back(entry);
    if (m_nameIndex) {
        m_nameIndex->Add(entry, m_entries.size() - 1);
    } else if (m_entries.size() > kIndexedFrom) {
        m_nameIndex = std::make_unique<FieldNameIndex>();
        for (size_t i = 0; i < m_entries.size(); ++i)
            m_nameIndex->Add(m_entries[i], i);
    }
}

uint16_t NodeData::GetFieldIndex(std::string_view name) const {
    if (m_nameIndex)
        return m_nameIndex->Find(name);
    const size_t count = m_entries.size() < kNoIndex ? m_entries.size() : kNoIndex;
    for (size_t i = 0; i < count; ++i)
        if (m_entries[i] && m_entries[i]->GetName() == name)
            return static_cast<uint16_t>(i);
    return kNoIndex;
}

} // namespace core
