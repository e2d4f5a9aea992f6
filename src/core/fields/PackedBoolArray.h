#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// Truth values packed 32 to a word, value i in bit i % 32 of word i / 32.
class PackedBoolArray {
public:
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    const std::vector<uint32_t>& GetWords() const { return m_words; }

    bool Get(size_t index) const { return (m_words[index / 32] >> (index % 32)) & 1u; }
    bool operator[](size_t index) const { return Get(index); }
    void Set(size_t index, bool value);
    void PushBack(bool value);
    // Later values move down by one bit, across word boundaries.
    void Erase(size_t index);
    void Clear();
    void Resize(size_t count);

    bool operator==(const PackedBoolArray& other) const;

private:
    std::vector<uint32_t> m_words;
    size_t m_count = 0;
};

} // namespace core
