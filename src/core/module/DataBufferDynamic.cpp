/*
 * Manages one heap block with separate read and write positions for a network message. Every
 * operation checks its count before moving a position, so a refused call changes nothing.
 * ForPeerMessage bounds the size a peer announces before anything is allocated.
 */
#include "core/module/DataBufferDynamic.h"

#include "core/module/BrowserContext.h"

#include <new>

namespace core {

DataBufferDynamic::DataBufferDynamic(uint64_t capacity) : m_capacity(capacity) {
    // A size the process cannot hold leaves an empty buffer that refuses every write.
    m_block = capacity > 0 ? new (std::nothrow) uint8_t[capacity] : nullptr;
    if (!m_block)
        m_capacity = 0;
    m_readPos = m_writePos = m_block;
}

DataBufferDynamic::~DataBufferDynamic() {
    delete[] m_block;
}

std::unique_ptr<DataBufferDynamic> DataBufferDynamic::ForPeerMessage(uint64_t headerBytes,
                                                                     uint64_t payloadBytes, uint64_t limit) {
    // Subtracting avoids overflow in the sum: with limit 100 and header 8, a payload of 93 exceeds
    // the remaining 92.
    if (headerBytes > limit || payloadBytes > limit - headerBytes)
        return nullptr;
    auto buffer = std::make_unique<DataBufferDynamic>(headerBytes + payloadBytes);
    // A failed allocation shows up as capacity 0.
    if (buffer->GetCapacity() != headerBytes + payloadBytes)
        return nullptr;
    return buffer;
}

uint64_t DataBufferDynamic::MaxMessageBytes(const BrowserContext* browser) {
    int limit = 0;
    // Zero or negative settings fall back to the default; a negative value would convert to a huge
    // unsigned limit.
    if (browser && browser->GetSetting("config/network/maxMessageBytes", limit) && limit > 0)
        return static_cast<uint64_t>(limit);
    return kDefaultMaxMessageBytes;
}

void DataBufferDynamic::Reset() {
    m_readPos = m_writePos = m_block;
}

bool DataBufferDynamic::WriteBytes(const void* source, uint64_t count) {
    // The written size never exceeds the capacity, so this subtraction cannot wrap below zero.
    if (count > m_capacity - GetWrittenSize())
        return false;
    if (count > 0)
        std::memcpy(m_writePos, source, count);
    m_writePos += count;
    return true;
}

bool DataBufferDynamic::AdvanceWrite(uint64_t count) {
    if (count > m_capacity - GetWrittenSize()) {
        // Only a count that fits the whole block may restart at its beginning.
        if (!m_wrapAround || count > m_capacity)
            return false;
        // The written size restarts from 0: with capacity 10 and 8 written, a count of 5 leaves it
        // at 5. The read position stays.
        m_writePos = m_block;
    }
    m_writePos += count;
    return true;
}

bool DataBufferDynamic::ReadBytes(void* target, uint64_t count) {
    if (count > GetUnreadSize())
        return false;
    // An empty buffer has a null block, which memcpy must not receive even for zero bytes.
    if (count > 0)
        std::memcpy(target, m_readPos, count);
    m_readPos += count;
    return true;
}

} // namespace core
