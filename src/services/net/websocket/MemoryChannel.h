#pragma once

#include "services/net/websocket/ByteChannel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace core {

// A ByteChannel over bytes in memory: receives hand out the input (at most `chunk` bytes a call, so that
// readers meet split frames), the end of the input is the peer closing, and sends collect the output.
class MemoryChannel final : public ByteChannel {
public:
    explicit MemoryChannel(std::string input = {}, size_t chunk = 1 << 16)
        : m_input(std::move(input)), m_chunk(std::max<size_t>(1, chunk)) {}

    int Receive(char* buffer, int size) override {
        ++m_receives;
        if (m_broken || size <= 0 || m_position >= m_input.size()) {
            m_broken = true;
            return -1;
        }
        const size_t count = std::min({static_cast<size_t>(size), m_chunk, m_input.size() - m_position});
        std::memcpy(buffer, m_input.data() + m_position, count);
        m_position += count;
        return static_cast<int>(count);
    }
    int Send(const char* bytes, int count) override {
        if (m_broken || count < 0)
            return -1;
        m_output.append(bytes, static_cast<size_t>(count));
        return count;
    }
    void SetTimeout(int) override {}
    bool IsBroken() const override { return m_broken; }
    void Shutdown() override { m_broken = true; }
    void Close() override { m_broken = true; }

    // What was sent so far; taken, so the next call starts empty.
    std::string TakeOutput() { return std::exchange(m_output, {}); }
    size_t GetUnread() const { return m_input.size() - std::min(m_position, m_input.size()); }
    size_t GetReceiveCount() const { return m_receives; }

private:
    std::string m_input;
    size_t m_chunk;
    size_t m_position = 0;
    std::string m_output;
    bool m_broken = false;
    size_t m_receives = 0;
};

} // namespace core
