#include "core/nodetable/NodeData.h"

#include "core/nodetable/FieldData.h"

namespace core {

uint16_t NodeData::GetFieldIndex(std::string_view name) const {
    const size_t count = m_entries.size() < 0xFFFF ? m_entries.size() : 0xFFFF;
    for (size_t i = 0; i < count; ++i)
        if (m_entries[i] && m_entries[i]->GetName() == name)
            return static_cast<uint16_t>(i);
    return 0xFFFF;
}

} // namespace core
