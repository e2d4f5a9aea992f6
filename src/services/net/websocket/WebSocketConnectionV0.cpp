#include "services/net/websocket/WebSocketConnectionV0.h"

#include "services/net/websocket/ByteChannel.h"
#include "services/util/MessageDigest.h"

#include <cstring>

namespace core {

std::optional<uint64_t> WebSocketConnectionV0::ComputeKeyNumber(const std::string& key) {
    uint64_t number = 0;
    uint64_t blanks = 0;
    for (const char c : key) {
        if (c == ' ') {
            ++blanks;
        } else if (c >= '0' && c <= '9') {
            const auto digit = static_cast<uint64_t>(c - '0');
            if (number > (UINT64_MAX - digit) / 10)
                return std::nullopt;
            number = number * 10 + digit;
        }
    }
    if (blanks == 0)
        return std::nullopt;
    return number / blanks;
}

std::string WebSocketConnectionV0::ComputeChallengeResponse(uint64_t number1, uint64_t number2,
                                                            const std::string& keyBytes) {
    std::string challenge;
    for (const uint64_t number : {number1, number2})
        for (int shift = 24; shift >= 0; shift -= 8)
            challenge.push_back(static_cast<char>((number >> shift) & 0xFF));
    challenge += keyBytes;
    return ComputeMD5(challenge);
}

bool WebSocketConnectionV0::Handshake() {
    char start[3];
    if (!ReceiveBytes(start, 3))
        return false;
    std::string keyBytes;
    if (std::string(start, 3) == "GET") {
        ReadHttpRequest(GetChannel(), m_request);
        keyBytes.resize(8);
        if (!ReceiveBytes(keyBytes.data(), 8))
            return false;
    } else {
        keyBytes.assign(start, 3);
        keyBytes.resize(8);
        if (!ReceiveBytes(keyBytes.data() + 3, 5))
            return false;
    }
    const std::optional<uint64_t> number1 = ComputeKeyNumber(m_request.key1);
    const std::optional<uint64_t> number2 = ComputeKeyNumber(m_request.key2);
    if (!number1 || !number2)
        return false;
    const std::string response = ComputeChallengeResponse(*number1, *number2, keyBytes);
    SendNow("HTTP/1.1 101 WebSocket Protocol Handshake\r\n"
            "Upgrade: WebSocket\r\n"
            "Connection: Upgrade\r\n"
            "Sec-WebSocket-Location: ws://" +
            m_request.host + m_request.resource +
            "\r\n"
            "Sec-WebSocket-Origin: " +
            m_request.origin + "\r\n\r\n" + response);
    return true;
}

bool WebSocketConnectionV0::_Fill(bool wait) {
    char chunk[16384];
    for (;;) {
        const int received = GetChannel().Receive(chunk, sizeof chunk);
        if (received > 0) {
            m_pending.erase(0, m_pendingAt);
            m_pendingAt = 0;
            m_pending.append(chunk, static_cast<size_t>(received));
            return true;
        }
        if (received < 0 || !wait || m_stop)
            return false;
    }
}

bool WebSocketConnectionV0::_TakeBytes(char* out, size_t n, bool wait) {
    while (m_pending.size() - m_pendingAt < n)
        if (!_Fill(wait))
            return false;
    std::memcpy(out, m_pending.data() + m_pendingAt, n);
    m_pendingAt += n;
    return true;
}

bool WebSocketConnectionV0::ReadMessage(std::string& message, bool& isBinary) {
    message.clear();
    char type = 0;
    if (!_TakeBytes(&type, 1, false))
        return false;
    if (static_cast<uint8_t>(type) == 0x00) {
        for (;;) {
            if (m_pendingAt == m_pending.size() && !_Fill(true))
                return false;
            const char* begin = m_pending.data() + m_pendingAt;
            const size_t available = m_pending.size() - m_pendingAt;
            const auto* end = static_cast<const char*>(std::memchr(begin, 0xFF, available));
            const size_t count = end ? static_cast<size_t>(end - begin) : available;
            if (message.size() + count > kMaxMessageBytes || !Reserve(count)) {
                MarkClosed();
                return false;
            }
            message.append(begin, count);
            m_pendingAt += end ? count + 1 : count;
            if (end)
                break;
        }
    } else if (static_cast<uint8_t>(type) == 0xFF) {
        char length = 0;
        if (!_TakeBytes(&length, 1, true))
            return false;
        // The closing frame; the connection ends when the client closes its side.
        if (length == 0)
            return false;
        message.resize(static_cast<uint8_t>(length));
        if (!Reserve(message.size()) || !_TakeBytes(message.data(), message.size(), true))
            return false;
    } else {
        return false;
    }
    if (IsEcho())
        SendText(message);
    isBinary = false;
    return true;
}

void WebSocketConnectionV0::SendText(const std::string& text) {
    std::string frame;
    frame.reserve(text.size() + 2);
    frame.push_back('\0');
    frame += text;
    frame.push_back(static_cast<char>(0xFF));
    Post(frame);
}

} // namespace core
