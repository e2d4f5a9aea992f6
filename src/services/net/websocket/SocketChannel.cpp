#include "services/net/websocket/SocketChannel.h"

#include "services/net/OSocket.h"

#include <algorithm>

namespace core {

namespace {

// The longest single wait, so that a cancel request is seen within about this time.
constexpr int kSocketChannelSliceMs = 50;

} // namespace

SocketChannel::SocketChannel(std::unique_ptr<OSocket> socket) : m_socket(std::move(socket)) {}

SocketChannel::~SocketChannel() {
    Close();
}

void SocketChannel::SetDeadline(int milliseconds) {
    m_hasDeadline = milliseconds >= 0;
    if (m_hasDeadline)
        m_deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
}

int SocketChannel::Receive(char* buffer, int size) {
    if (m_broken || !m_socket)
        return -1;
    // Seen before each receive too, so that a peer that keeps sending a little cannot keep the owner waiting.
    if (m_cancel && m_cancel->load()) {
        m_broken = true;
        return -1;
    }
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::milliseconds(std::max(0, m_timeout));
    for (;;) {
        int slice = kSocketChannelSliceMs;
        if (m_timeout >= 0)
            slice = std::min(slice, MillisecondsUntil(end));
        if (m_hasDeadline)
            slice = std::min(slice, MillisecondsUntil(m_deadline));
        m_socket->SetTimeout(slice);
        const int received = m_socket->Receive(buffer, size);
        if (received > 0)
            return received;
        if (received < 0 || m_socket->GetState() != OSocket::TimedOut) {
            m_broken = true;
            return -1;
        }
        // Giving up for the owner's sake ends the stream: nothing more is to be read from it.
        if ((m_cancel && m_cancel->load()) || (m_hasDeadline && Clock::now() >= m_deadline)) {
            m_broken = true;
            return -1;
        }
        if (m_timeout >= 0 && Clock::now() >= end)
            return 0;
    }
}

int SocketChannel::Send(const char* bytes, int count) {
    if (m_broken || !m_socket)
        return -1;
    const int sent = m_socket->Send(bytes, count);
    if (sent < 0)
        m_broken = true;
    return sent;
}

bool SocketChannel::IsBroken() const {
    if (m_broken)
        return true;
    const int state = m_socket ? m_socket->GetState() : OSocket::Error;
    return state == OSocket::PeerClosed || state == OSocket::Error;
}

void SocketChannel::Shutdown() {
    std::lock_guard<std::mutex> lock(m_endLock);
    m_broken = true;
    if (m_socket)
        m_socket->Shutdown();
}

void SocketChannel::Close() {
    std::lock_guard<std::mutex> lock(m_endLock);
    if (m_socket)
        m_socket->Close();
}

} // namespace core
