#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>

namespace core {

// The byte stream a WebSocket connection reads and writes: a connected socket in the program, bytes in
// memory where the protocol is exercised without a network.
class ByteChannel {
public:
    ByteChannel() = default;
    ByteChannel(const ByteChannel&) = delete;
    ByteChannel& operator=(const ByteChannel&) = delete;
    virtual ~ByteChannel() = default;

    // Bytes received (at most size), 0 when nothing came within the time-out, -1 when the peer closed the
    // stream or it failed.
    virtual int Receive(char* buffer, int size) = 0;
    // Bytes sent, or -1.
    virtual int Send(const char* bytes, int count) = 0;
    // How long one Receive waits; a negative value waits without limit.
    virtual void SetTimeout(int milliseconds) = 0;
    // True once the peer closed the stream or a receive or send failed.
    virtual bool IsBroken() const = 0;
    // Wakes a thread that waits in Receive or Send; both fail from then on. Safe from another thread.
    virtual void Shutdown() = 0;
    virtual void Close() = 0;

    // A set flag makes a waiting Receive fail within a short while, and the channel count as broken.
    virtual void SetCancelFlag(const std::atomic<bool>* flag) { (void)flag; }
    // Receives fail the same way once this many milliseconds have passed from now; negative: no limit.
    virtual void SetDeadline(int milliseconds) { (void)milliseconds; }
};

// Repeats Receive until n bytes are in; a time-out waits on unless the stop flag is set. False as soon as
// a receive fails or the stop flag ends the wait.
bool ReceiveAll(ByteChannel& channel, char* buffer, size_t n, const std::atomic<bool>* stop);
// Repeats Send until every byte is out; false as soon as a send fails.
bool SendAll(ByteChannel& channel, const char* bytes, size_t n);
// Whole milliseconds from now until end, 0 once it has passed: the wait a channel's slice may take.
inline int MillisecondsUntil(std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace core
