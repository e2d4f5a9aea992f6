#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

namespace core {

class BrowserContext;

// A fixed-size byte block that one network message is written into or read from. Values are
// packed in their in-memory (little-endian) form. Writes stop at the end of the block and reads
// at the write position: an operation that would pass them does nothing and answers false.
class DataBufferDynamic {
public:
    // Limit on a message a peer announces, unless the "config/network/maxMessageBytes" setting says
    // otherwise.
    static constexpr uint64_t kDefaultMaxMessageBytes = uint64_t{16} << 20;

    explicit DataBufferDynamic(uint64_t capacity);
    virtual ~DataBufferDynamic();

    // A buffer for a received message: a header of headerBytes that the receiver writes itself, then
    // the payload length the peer announced. Null when the total passes the limit or cannot be had.
    static std::unique_ptr<DataBufferDynamic> ForPeerMessage(uint64_t headerBytes, uint64_t payloadBytes,
                                                             uint64_t limit);
    // The limit on peer messages from the settings.
    static uint64_t MaxMessageBytes(const BrowserContext* browser);
    DataBufferDynamic(const DataBufferDynamic&) = delete;
    DataBufferDynamic& operator=(const DataBufferDynamic&) = delete;

    // Read and write positions back to the start; the contents stay.
    virtual void Reset();

    template <typename T> bool Write(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return WriteBytes(&value, sizeof(T));
    }
    bool WriteBytes(const void* source, uint64_t count);
    // Commits bytes that something else placed at the write position (a receive into the block).
    bool AdvanceWrite(uint64_t count);

    template <typename T> bool Read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        return ReadBytes(&value, sizeof(T));
    }
    bool ReadBytes(void* target, uint64_t count);
    void RewindRead() { m_readPos = m_block; }

    uint8_t* GetBlock() const { return m_block; }
    uint64_t GetCapacity() const { return m_capacity; }
    uint8_t* GetWritePos() const { return m_writePos; }
    uint8_t* GetReadPos() const { return m_readPos; }
    uint64_t GetWrittenSize() const { return static_cast<uint64_t>(m_writePos - m_block); }
    // A write that restarted at the block's start leaves nothing after the read position.
    uint64_t GetUnreadSize() const {
        return m_readPos < m_writePos ? static_cast<uint64_t>(m_writePos - m_readPos) : 0;
    }
    bool GetWrapAround() const { return m_wrapAround; }

private:
    uint8_t* m_readPos = nullptr;
    uint8_t* m_writePos = nullptr;
    uint64_t m_capacity = 0;
    uint8_t* m_block = nullptr;
    bool m_wrapAround = true;
};

} // namespace core
