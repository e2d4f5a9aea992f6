#pragma once

#include "services/net/websocket/ByteChannel.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace core {

class OSocket;

// A ByteChannel over a connected socket. Receives wait in short slices so that a cancel flag or a deadline
// ends them promptly; the channel owns the socket and closes it when destroyed.
class SocketChannel final : public ByteChannel {
public:
    explicit SocketChannel(std::unique_ptr<OSocket> socket);
    ~SocketChannel() override;

    int Receive(char* buffer, int size) override;
    int Send(const char* bytes, int count) override;
    void SetTimeout(int milliseconds) override { m_timeout = milliseconds; }
    bool IsBroken() const override;
    void Shutdown() override;
    void Close() override;
    void SetCancelFlag(const std::atomic<bool>* flag) override { m_cancel = flag; }
    void SetDeadline(int milliseconds) override;

private:
    using Clock = std::chrono::steady_clock;

    std::unique_ptr<OSocket> m_socket;
    // Guards the descriptor's end: Shutdown may come from another thread while the owner closes it.
    std::mutex m_endLock;
    int m_timeout = -1;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_hasDeadline = false;
    Clock::time_point m_deadline;
    std::atomic<bool> m_broken{false};
};

} // namespace core
