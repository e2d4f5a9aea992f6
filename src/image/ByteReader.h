#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

// Little-endian reads over bytes in memory. A read past the end yields 0 and clears ok() for good, so a
// decoder checks once at the end of a step instead of after every byte.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool ok() const { return m_ok; }
    size_t Position() const { return m_position; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_position <= m_size ? m_size - m_position : 0; }

    uint8_t U8() {
        if (m_position >= m_size)
            return Fail();
        return m_data[m_position++];
    }
    uint16_t U16() {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | U8() << 8);
    }
    uint32_t U32() {
        const uint32_t low = U16();
        return low | static_cast<uint32_t>(U16()) << 16;
    }
    // The next count bytes, or null (and not ok) when fewer remain.
    const uint8_t* Take(size_t count) {
        if (count > Remaining()) {
            Fail();
            return nullptr;
        }
        const uint8_t* at = m_data + m_position;
        m_position += count;
        return at;
    }
    bool Skip(size_t count) { return Take(count) != nullptr || count == 0; }
    bool Seek(size_t position) {
        if (position > m_size)
            return Fail() != 0;
        m_position = position;
        return true;
    }

private:
    uint8_t Fail() {
        m_ok = false;
        m_position = m_size;
        return 0;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_position = 0;
    bool m_ok = true;
};

} // namespace core
