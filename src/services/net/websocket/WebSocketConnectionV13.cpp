#include "services/net/websocket/WebSocketConnectionV13.h"

#include "services/net/websocket/ByteChannel.h"
#include "services/text/TextConversion.h"
#include "services/util/Base64.h"
#include "services/util/MessageDigest.h"

#include <algorithm>

namespace core {

namespace {

constexpr const char* kWebSocketGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

bool WebSocketV13ValidCloseCode(unsigned code) {
    if (code < 1000 || code == 1004 || code == 1005 || code == 1006)
        return false;
    return !(code >= 1012 && code <= 2999);
}

} // namespace

void UnmaskWebSocketPayload(char* bytes, size_t count, const uint8_t key[4], uint64_t offset) {
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ key[(offset + i) % 4]);
}

std::string WebSocketConnectionV13::ComputeAccept(const std::string& key) {
    return Base64Encode(MessageDigest(key + kWebSocketGuid).Compute("SHA1"));
}

std::string WebSocketConnectionV13::HandshakeResponse(const std::string& key) {
    return "HTTP/1.1 101 Switching Protocols\r\n"
           "Upgrade: websocket\r\n"
           "Connection: Upgrade\r\n"
           "Sec-WebSocket-Accept: " +
           ComputeAccept(key) + "\r\n\r\n";
}

bool WebSocketConnectionV13::Handshake() {
    // A send failure shows on the channel; the reader thread then ends the connection.
    SendNow(HandshakeResponse(m_request.key));
    return true;
}

void WebSocketConnectionV13::SendText(const std::string& text) {
    Post(EncodeWebSocketFrame(0x1, text));
}

void WebSocketConnectionV13::SendBinary(const std::string& bytes) {
    Post(EncodeWebSocketFrame(0x2, bytes));
}

void WebSocketConnectionV13::SendClose(uint16_t code, const std::string& reason) {
    if (reason.size() + 2 > 125)
        return;
    std::string frame{static_cast<char>(0x88), static_cast<char>(reason.size() + 2), static_cast<char>(code >> 8),
                      static_cast<char>(code & 0xFF)};
    Post(frame + reason);
}

void WebSocketConnectionV13::SendPong(const std::string& payload) {
    if (payload.size() > 125)
        return;
    Post(std::string{static_cast<char>(0x8A), static_cast<char>(payload.size())} + payload);
}

void WebSocketConnectionV13::AfterRead() {
    // Some tablet browsers hold back a client's frames until the server sends something.
    if (UsesLatencyWorkaround())
        SendPong("ack");
}

void WebSocketConnectionV13::_Fail(uint16_t code) {
    m_failed = true;
    SendClose(code);
}

void WebSocketConnectionV13::_ResetMessage() {
    m_fragments.clear();
    m_messageOpcode = 255;
    m_utf8Position = 0;
}

bool WebSocketConnectionV13::ReadMessage(std::string& message, bool& isBinary) {
    if (IsClosed())
        return false;
    message.clear();
    uint8_t header[2];
    if (!ReceiveByte(header[0]))
        return false;
    const bool fin = (header[0] & 0x80) != 0;
    int opcode = header[0] & 0x0F;
    if (header[0] & 0x70)
        _Fail(1002);
    if (!fin && opcode >= 8)
        _Fail(1002);
    else if ((opcode == 1 || opcode == 2) && m_messageOpcode != 255)
        _Fail(1002);
    if (!ReceiveBytes(reinterpret_cast<char*>(&header[1]), 1))
        return false;
    uint64_t length = header[1] & 0x7F;
    if ((opcode >= 8 && length > 125) || !(header[1] & 0x80)) {
        MarkClosed();
        SendClose(1002);
        return false;
    }
    if (length >= 126) {
        uint8_t extended[8];
        const size_t count = length == 126 ? 2 : 8;
        if (!ReceiveBytes(reinterpret_cast<char*>(extended), count))
            return false;
        length = 0;
        for (size_t i = 0; i < count; ++i)
            length = (length << 8) | extended[i];
    }
    // Checked before the payload is read: the length is only the client's word.
    if (length > kMaxMessageBytes || m_fragments.size() + length > kMaxMessageBytes) {
        MarkClosed();
        SendClose(1009);
        return false;
    }
    if (opcode == 0)
        opcode = m_messageOpcode;
    else if ((opcode == 1 || opcode == 2) && !fin)
        m_messageOpcode = static_cast<uint8_t>(opcode);
    uint8_t key[4];
    if (!ReceiveBytes(reinterpret_cast<char*>(key), 4))
        return false;

    std::string payload;
    if (opcode == 1) {
        if (!_ReceiveText(length, key))
            return _EndShortRead();
    } else {
        if (!ReceivePayload(length, payload))
            return _EndShortRead();
        UnmaskWebSocketPayload(payload.data(), payload.size(), key, 0);
    }
    switch (opcode) {
    case 1:
        isBinary = false;
        return _CompleteText(fin, message);
    case 2:
        isBinary = true;
        return _CompleteBinary(payload, fin, message);
    case 8:
        _HandleClose(payload);
        return false;
    case 9:
        if (!m_failed)
            SendPong(payload);
        return false;
    case 10:
        return false;
    default:
        _Fail(1002);
        return false;
    }
}

bool WebSocketConnectionV13::_ReceiveText(uint64_t length, const uint8_t key[4]) {
    char chunk[16384];
    uint64_t got = 0;
    while (got < length) {
        const int want = static_cast<int>(std::min<uint64_t>(length - got, sizeof chunk));
        const int received = GetChannel().Receive(chunk, want);
        if (received < 0 || (received == 0 && m_stop) || !Reserve(static_cast<size_t>(received)))
            return false;
        UnmaskWebSocketPayload(chunk, static_cast<size_t>(received), key, got);
        m_fragments.append(chunk, static_cast<size_t>(received));
        got += static_cast<uint64_t>(received);
        // Each byte is checked once: from the last complete character on.
        size_t position = m_utf8Position;
        if (!ValidateUtf8(m_fragments, m_utf8Position, position)) {
            MarkClosed();
            SendClose(1007);
            return false;
        }
        m_utf8Position = position;
    }
    return true;
}

bool WebSocketConnectionV13::_EndShortRead() {
    if (IsOverBudget()) {
        MarkClosed();
        SendClose(1009);
    }
    return false;
}

bool WebSocketConnectionV13::_CompleteText(bool fin, std::string& message) {
    if (!fin)
        return false;
    if (m_failed) {
        _ResetMessage();
        return false;
    }
    if (m_utf8Position != m_fragments.size()) {
        _Fail(1007);
        _ResetMessage();
        return false;
    }
    if (IsEcho())
        SendText(m_fragments);
    message = std::move(m_fragments);
    _ResetMessage();
    return true;
}

bool WebSocketConnectionV13::_CompleteBinary(const std::string& payload, bool fin, std::string& message) {
    if (m_failed) {
        if (fin)
            _ResetMessage();
        return false;
    }
    m_fragments += payload;
    if (!fin)
        return false;
    if (IsEcho())
        SendBinary(m_fragments);
    message = std::move(m_fragments);
    _ResetMessage();
    return true;
}

void WebSocketConnectionV13::_HandleClose(const std::string& payload) {
    if (m_failed) {
        MarkClosed();
        return;
    }
    m_failed = true;
    uint16_t answer = 1000;
    if (payload.size() == 1) {
        answer = 1002;
    } else if (payload.size() >= 2) {
        const unsigned code = (static_cast<uint8_t>(payload[0]) << 8) | static_cast<uint8_t>(payload[1]);
        if (!WebSocketV13ValidCloseCode(code)) {
            answer = 1002;
        } else if (payload.size() > 2) {
            size_t position = 0;
            const std::string reason = payload.substr(2);
            if (!ValidateUtf8(reason, 0, position) || position != reason.size())
                answer = 1007;
        }
    }
    SendClose(answer);
    MarkClosed();
}

} // namespace core
