#pragma once

#include "services/net/websocket/WebSocketRequest.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace core {

class ByteChannel;
class WebSocketMemoryBudget;

// One client of the WebSocket server. A reader thread reads messages and queues them until the frame
// takes them; a writer thread sends the queued frames, so that neither the frame nor the reader waits on
// a client that does not read. Each protocol version supplies the handshake, the reading of one message
// and the framing of what is sent.
class WebSocketConnectionBase {
public:
    // Beyond these sizes a client is dropped: a message (all its fragments), what waits to be taken, and
    // what waits to be sent.
    static constexpr uint64_t kMaxMessageBytes = uint64_t{32} << 20;
    static constexpr size_t kMaxQueuedBytes = size_t{64} << 20;

    WebSocketConnectionBase(std::unique_ptr<ByteChannel> channel, const WebSocketRequest& request, bool echo,
                            bool latencyWorkaround);
    WebSocketConnectionBase(const WebSocketConnectionBase&) = delete;
    WebSocketConnectionBase& operator=(const WebSocketConnectionBase&) = delete;
    // Derived classes end the threads in their own destructors (EndThreads), while their reading still exists.
    virtual ~WebSocketConnectionBase();

    // Answers the request on the channel; false leaves the client without an answer.
    virtual bool Handshake() = 0;
    // Counts what the connection holds against a budget shared with the other connections of its server;
    // set before Start.
    void SetMemoryBudget(WebSocketMemoryBudget* budget) { m_budget = budget; }
    // Starts the reader and writer threads; false, the connection closed, when the system has no thread
    // for them.
    bool Start();
    // Reads one message; false when none was completed (time-out, control frame, failure, close).
    virtual bool ReadMessage(std::string& message, bool& isBinary) = 0;
    virtual void SendText(const std::string& text) = 0;
    virtual void SendBinary(const std::string& bytes) = 0;

    // Asks the threads to end and waits for them; the channel is closed afterwards.
    void EndThreads();
    void RequestStop() { m_stop = true; }
    bool IsClosed() const { return m_closed; }
    const WebSocketRequest& GetRequest() const { return m_request; }

    // Append the queued messages, oldest first, to `out` and empty the queue.
    void TakeTextMessages(std::vector<std::string>& out);
    void TakeBinaryMessages(std::vector<std::string>& out);
    size_t GetQueuedMessageCount();
    // The frames queued for sending and not yet handed to the writer, taken (for a connection that was
    // never started).
    std::string TakeQueuedOutput();

protected:
    // The receive time-out of the reader thread and the step it takes after each read.
    virtual int GetReadTimeout() const = 0;
    virtual void AfterRead() {}
    // The bytes of a message still being put together.
    virtual size_t GetHeldMessageBytes() const { return 0; }

    // Queues one whole frame for the writer.
    void Post(std::string frame);
    // Sends at once, on the calling thread: the handshake answer, before the threads run.
    bool SendNow(const std::string& bytes);
    bool ReceiveBytes(char* buffer, size_t n);
    // Appends a payload of the stated length to `out` as it arrives, so that memory follows the bytes
    // received rather than the length a client claims.
    bool ReceivePayload(uint64_t length, std::string& out);
    // One byte within the read time-out; false when none came.
    bool ReceiveByte(uint8_t& byte);
    // Takes n bytes of the server's budget for what is about to be kept; false once the budget is spent,
    // and the connection is then over it.
    bool Reserve(size_t n);
    bool IsOverBudget() const { return m_overBudget; }

    ByteChannel& GetChannel() { return *m_channel; }
    bool IsEcho() const { return m_echo; }
    bool UsesLatencyWorkaround() const { return m_latencyWorkaround; }
    void MarkClosed() { m_closed = true; }

    WebSocketRequest m_request;
    std::atomic<bool> m_stop{false};

private:
    void _ReadLoop();
    void _WriteLoop();
    void _Queue(std::string&& message, bool isBinary);
    // Gives back the part of the budget that the connection no longer holds (a message that failed).
    void _SettleCharge();
    void _Discharge(size_t n);
    // Empties the outgoing queue, under the send mutex.
    void _DropOutgoing();

    std::unique_ptr<ByteChannel> m_channel;
    bool m_echo;
    bool m_latencyWorkaround;
    std::atomic<bool> m_closed{false};
    WebSocketMemoryBudget* m_budget = nullptr;
    // Received bytes taken from the budget and not yet given back.
    std::atomic<size_t> m_charged{0};
    bool m_overBudget = false;

    std::mutex m_messageMutex;
    std::vector<std::string> m_textQueue;
    std::vector<std::string> m_binaryQueue;
    size_t m_queuedBytes = 0;

    std::mutex m_sendMutex;
    std::condition_variable m_sendReady;
    std::deque<std::string> m_outgoing;
    size_t m_outgoingBytes = 0;
    bool m_writerEnd = false;
    std::atomic<bool> m_sendFailed{false};

    std::thread m_reader;
    std::thread m_writer;
};

// A frame as the server sends it: FIN set, never masked, the shortest length form that holds the payload.
std::string EncodeWebSocketFrame(uint8_t opcode, const std::string& payload);

} // namespace core
