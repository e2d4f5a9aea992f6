#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace core {

// Little-endian numbers appended to a message buffer, as the collaboration server reads them.
class WireWriter {
public:
    explicit WireWriter(std::string& out) : m_out(out) {}

    void U8(uint8_t value) { m_out.push_back(static_cast<char>(value)); }
    void U16(uint16_t value) { Put(value); }
    void I32(int32_t value) { Put(static_cast<uint32_t>(value)); }
    void F32(float value) {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits);
    }
    void F64(double value) {
        uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        Put(bits);
    }
    void Bytes(std::string_view bytes) { m_out.append(bytes); }
    size_t Size() const { return m_out.size(); }
    // Rewrites an i32 written earlier at the offset (a size known only after what follows).
    void PatchI32(size_t offset, int32_t value) {
        for (size_t i = 0; i < 4; ++i)
            m_out[offset + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    }

private:
    template <class U> void Put(U value) {
        for (size_t i = 0; i < sizeof(U); ++i)
            m_out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    }

    std::string& m_out;
};

// Reads little-endian numbers from a received record; a read past the end fails and every later read
// fails too, so a caller may check once after a run of reads.
class WireReader {
public:
    explicit WireReader(std::string_view data) : m_data(data) {}

    bool U8(uint8_t& value) { return Get(value); }
    bool U16(uint16_t& value) { return Get(value); }
    bool I32(int32_t& value) {
        uint32_t bits = 0;
        if (!Get(bits))
            return false;
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool F32(float& value) {
        uint32_t bits = 0;
        if (!Get(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool F64(double& value) {
        uint64_t bits = 0;
        if (!Get(bits))
            return false;
        std::memcpy(&value, &bits, sizeof value);
        return true;
    }
    bool Bytes(size_t count, std::string& out) {
        if (!Have(count))
            return false;
        out.assign(m_data.data() + m_position, count);
        m_position += count;
        return true;
    }
    // The next count bytes where they are, without a copy.
    bool View(size_t count, std::string_view& out) {
        if (!Have(count))
            return false;
        out = m_data.substr(m_position, count);
        m_position += count;
        return true;
    }
    bool Skip(size_t count) {
        if (!Have(count))
            return false;
        m_position += count;
        return true;
    }
    // Whether count more bytes can be read; a failed reader has none.
    bool Have(size_t count) {
        if (m_failed || count > m_data.size() - m_position)
            m_failed = true;
        return !m_failed;
    }

    size_t Remaining() const { return m_failed ? 0 : m_data.size() - m_position; }
    size_t Position() const { return m_position; }
    void Rewind() {
        m_position = 0;
        m_failed = false;
    }
    bool Failed() const { return m_failed; }
    void Fail() { m_failed = true; }

private:
    template <class U> bool Get(U& value) {
        if (!Have(sizeof(U)))
            return false;
        U result = 0;
        for (size_t i = 0; i < sizeof(U); ++i)
            result = static_cast<U>(result | static_cast<U>(static_cast<U>(static_cast<uint8_t>(m_data[m_position + i])) << (8 * i)));
        m_position += sizeof(U);
        value = result;
        return true;
    }

    std::string_view m_data;
    size_t m_position = 0;
    bool m_failed = false;
};

} // namespace core
