#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// One bit per field index: the fields whose new values the renderer still has to upload.
class ChangedFieldSet {
public:
    // Marks the index. A set that is too short grows to reach it, and every bit it gains is
    // marked too: fields the renderer has never seen must be uploaded as well.
    void Mark(uint16_t index) {
        if (index >= m_bits.size())
            m_bits.resize(static_cast<size_t>(index) + 1, true);
        m_bits[index] = true;
    }
    // Grows to `count` bits without marking the new ones: the renderer sizes the set to the fields it
    // has just uploaded.
    void Grow(size_t count) {
        if (count > m_bits.size())
            m_bits.resize(count, false);
    }
    bool IsMarked(uint16_t index) const { return index < m_bits.size() && m_bits[index]; }
    void Clear(uint16_t index) {
        if (index < m_bits.size())
            m_bits[index] = false;
    }
    size_t GetSize() const { return m_bits.size(); }

private:
    std::vector<bool> m_bits;
};

} // namespace core
