#include "services/net/websocket/WebSocketConnectionBase.h"

#include "services/net/websocket/ByteChannel.h"
#include "services/net/websocket/WebSocketMemoryBudget.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace core {

WebSocketConnectionBase::WebSocketConnectionBase(std::unique_ptr<ByteChannel> channel, const WebSocketRequest& request,
                                                 bool echo, bool latencyWorkaround)
    : m_request(request), m_channel(std::move(channel)), m_echo(echo), m_latencyWorkaround(latencyWorkaround) {}

WebSocketConnectionBase::~WebSocketConnectionBase() {
    EndThreads();
    if (m_budget) {
        m_budget->Release(m_charged.exchange(0));
        std::lock_guard<std::mutex> lock(m_sendMutex);
        _DropOutgoing();
    }
}

bool WebSocketConnectionBase::Start() {
    if (m_reader.joinable())
        return true;
    // From now on only the connection's own end stops a wait, not the accept thread's limits.
    m_channel->SetDeadline(-1);
    m_channel->SetCancelFlag(&m_stop);
    try {
        m_writer = std::thread([this] { _WriteLoop(); });
        m_reader = std::thread([this] { _ReadLoop(); });
    } catch (const std::system_error&) {
        if (m_writer.joinable()) {
            {
                std::lock_guard<std::mutex> lock(m_sendMutex);
                m_writerEnd = true;
            }
            m_sendReady.notify_all();
            m_writer.join();
        }
        m_stop = true;
        m_closed = true;
        m_channel->Close();
        return false;
    }
    return true;
}

void WebSocketConnectionBase::EndThreads() {
    m_stop = true;
    if (m_reader.joinable()) {
        // Wakes both threads at once, whatever they wait on.
        m_channel->Shutdown();
        m_reader.join();
    }
}

void WebSocketConnectionBase::_ReadLoop() {
    m_channel->SetTimeout(GetReadTimeout());
    while (!m_stop) {
        std::string message;
        bool isBinary = false;
        if (ReadMessage(message, isBinary))
            _Queue(std::move(message), isBinary);
        _SettleCharge();
        if (m_overBudget)
            m_closed = true;
        // Nothing follows a close frame.
        if (!m_closed)
            AfterRead();
        if (m_channel->IsBroken() || m_sendFailed)
            m_closed = true;
        if (m_closed) {
            m_stop = true;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        m_writerEnd = true;
    }
    m_sendReady.notify_all();
    // The writer sends what is queued (a close frame, say) before the socket goes.
    m_writer.join();
    m_channel->Close();
    m_closed = true;
}

void WebSocketConnectionBase::_WriteLoop() {
    std::unique_lock<std::mutex> lock(m_sendMutex);
    for (;;) {
        m_sendReady.wait(lock, [this] { return !m_outgoing.empty() || m_writerEnd; });
        if (m_outgoing.empty())
            return;
        std::string frame = std::move(m_outgoing.front());
        m_outgoing.pop_front();
        m_outgoingBytes -= frame.size();
        if (m_budget)
            m_budget->Release(frame.size());
        lock.unlock();
        const bool sent = SendAll(*m_channel, frame.data(), frame.size());
        lock.lock();
        if (!sent) {
            m_sendFailed = true;
            _DropOutgoing();
        }
    }
}

void WebSocketConnectionBase::_Queue(std::string&& message, bool isBinary) {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    // A client whose messages nobody takes (the sensor is disabled) may not fill the memory.
    if (m_queuedBytes + message.size() > kMaxQueuedBytes) {
        m_closed = true;
        return;
    }
    m_queuedBytes += message.size();
    (isBinary ? m_binaryQueue : m_textQueue).push_back(std::move(message));
}

void WebSocketConnectionBase::_SettleCharge() {
    if (!m_budget)
        return;
    std::lock_guard<std::mutex> lock(m_messageMutex);
    const size_t held = GetHeldMessageBytes() + m_queuedBytes;
    const size_t charged = m_charged.load();
    if (charged > held)
        _Discharge(charged - held);
}

void WebSocketConnectionBase::_Discharge(size_t n) {
    if (!m_budget)
        return;
    n = std::min(n, m_charged.load());
    m_charged -= n;
    m_budget->Release(n);
}

void WebSocketConnectionBase::_DropOutgoing() {
    if (m_budget)
        m_budget->Release(m_outgoingBytes);
    m_outgoing.clear();
    m_outgoingBytes = 0;
}

void WebSocketConnectionBase::TakeTextMessages(std::vector<std::string>& out) {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    for (std::string& message : m_textQueue) {
        m_queuedBytes -= message.size();
        _Discharge(message.size());
        out.push_back(std::move(message));
    }
    m_textQueue.clear();
}

void WebSocketConnectionBase::TakeBinaryMessages(std::vector<std::string>& out) {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    for (std::string& message : m_binaryQueue) {
        m_queuedBytes -= message.size();
        _Discharge(message.size());
        out.push_back(std::move(message));
    }
    m_binaryQueue.clear();
}

size_t WebSocketConnectionBase::GetQueuedMessageCount() {
    std::lock_guard<std::mutex> lock(m_messageMutex);
    return m_textQueue.size() + m_binaryQueue.size();
}

std::string WebSocketConnectionBase::TakeQueuedOutput() {
    std::lock_guard<std::mutex> lock(m_sendMutex);
    std::string all;
    for (const std::string& frame : m_outgoing)
        all += frame;
    _DropOutgoing();
    return all;
}

void WebSocketConnectionBase::Post(std::string frame) {
    {
        std::lock_guard<std::mutex> lock(m_sendMutex);
        if (m_sendFailed || m_writerEnd)
            return;
        // A client that stopped reading is dropped rather than buffered without end.
        if (m_outgoingBytes + frame.size() > kMaxQueuedBytes || (m_budget && !m_budget->Reserve(frame.size()))) {
            m_sendFailed = true;
            _DropOutgoing();
            return;
        }
        m_outgoingBytes += frame.size();
        m_outgoing.push_back(std::move(frame));
    }
    m_sendReady.notify_one();
}

bool WebSocketConnectionBase::SendNow(const std::string& bytes) {
    return SendAll(*m_channel, bytes.data(), bytes.size());
}

bool WebSocketConnectionBase::ReceiveBytes(char* buffer, size_t n) {
    return ReceiveAll(*m_channel, buffer, n, &m_stop);
}

bool WebSocketConnectionBase::Reserve(size_t n) {
    if (!m_budget || n == 0)
        return true;
    if (m_overBudget || !m_budget->Reserve(n)) {
        m_overBudget = true;
        return false;
    }
    m_charged += n;
    return true;
}

bool WebSocketConnectionBase::ReceivePayload(uint64_t length, std::string& out) {
    char chunk[16384];
    while (length > 0) {
        const size_t count = static_cast<size_t>(std::min<uint64_t>(length, sizeof chunk));
        if (!Reserve(count) || !ReceiveBytes(chunk, count))
            return false;
        out.append(chunk, count);
        length -= count;
    }
    return true;
}

bool WebSocketConnectionBase::ReceiveByte(uint8_t& byte) {
    char value = 0;
    if (m_channel->Receive(&value, 1) != 1)
        return false;
    byte = static_cast<uint8_t>(value);
    return true;
}

std::string EncodeWebSocketFrame(uint8_t opcode, const std::string& payload) {
    std::string frame;
    frame.reserve(payload.size() + 10);
    frame.push_back(static_cast<char>(0x80 | opcode));
    const uint64_t length = payload.size();
    if (length <= 125) {
        frame.push_back(static_cast<char>(length));
    } else if (length <= 0xFFFF) {
        frame.push_back(static_cast<char>(126));
        frame.push_back(static_cast<char>(length >> 8));
        frame.push_back(static_cast<char>(length & 0xFF));
    } else {
        frame.push_back(static_cast<char>(127));
        for (int shift = 56; shift >= 0; shift -= 8)
            frame.push_back(static_cast<char>((length >> shift) & 0xFF));
    }
    frame += payload;
    return frame;
}

} // namespace core
