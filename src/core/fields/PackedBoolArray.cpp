/*
 * Edits the packed words while keeping two rules that equality relies on: there are exactly as
 * many words as the count needs, and the unused high bits of the last word are 0.
 */
#include "core/fields/PackedBoolArray.h"

namespace core {

void PackedBoolArray::Set(size_t index, bool value) {
    if (index >= m_count)
        return;
    const uint32_t bit = 1u << (index % 32);
    if (value)
        m_words[index / 32] |= bit;
    else
        m_words[index / 32] &= ~bit;
}

void PackedBoolArray::PushBack(bool value) {
    if (m_count % 32 == 0)
        m_words.push_back(0);
    // The count grows first because Set ignores an index at or past it.
    ++m_count;
    Set(m_count - 1, value);
}

void PackedBoolArray::Erase(size_t index) {
    if (index >= m_count)
        return;
    for (size_t i = index; i + 1 < m_count; ++i)
        Set(i, Get(i + 1));
    --m_count;
    m_words.resize((m_count + 31) / 32);
    // Clears the vacated bits; with 5 values left the mask is 0x1F.
    if (m_count % 32 != 0)
        m_words.back() &= (1u << (m_count % 32)) - 1;
}

void PackedBoolArray::Clear() {
    m_words.clear();
    m_count = 0;
}

void PackedBoolArray::Resize(size_t count) {
    m_words.resize((count + 31) / 32, 0);
    // Growing needs no mask, as the spare bits are already 0.
    if (count < m_count && count % 32 != 0)
        m_words.back() &= (1u << (count % 32)) - 1;
    m_count = count;
}

bool PackedBoolArray::operator==(const PackedBoolArray& other) const {
    // Bits past the count are always kept clear, so whole words compare.
    return m_count == other.m_count && m_words == other.m_words;
}

} // namespace core
