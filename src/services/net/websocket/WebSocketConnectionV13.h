#pragma once

#include "services/net/websocket/WebSocketConnectionBase.h"

#include <cstdint>
#include <string>

namespace core {

// The standard WebSocket protocol (version 13): masked client frames, fragmentation, UTF-8 checked text,
// close codes answered by what the client sent.
class WebSocketConnectionV13 final : public WebSocketConnectionBase {
public:
    using WebSocketConnectionBase::WebSocketConnectionBase;
    ~WebSocketConnectionV13() override { EndThreads(); }

    bool Handshake() override;
    bool ReadMessage(std::string& message, bool& isBinary) override;
    void SendText(const std::string& text) override;
    void SendBinary(const std::string& bytes) override;

    // The Sec-WebSocket-Accept value for a client key.
    static std::string ComputeAccept(const std::string& key);
    // The whole 101 answer for a client key; the version-8 drafts share it.
    static std::string HandshakeResponse(const std::string& key);

    void SendClose(uint16_t code, const std::string& reason = {});
    void SendPong(const std::string& payload);

protected:
    int GetReadTimeout() const override { return 500; }
    void AfterRead() override;
    size_t GetHeldMessageBytes() const override { return m_fragments.size(); }

private:
    void _Fail(uint16_t code);
    void _ResetMessage();
    // Receives a text payload into the fragment buffer, checking the UTF-8 as it comes.
    bool _ReceiveText(uint64_t length, const uint8_t key[4]);
    bool _CompleteText(bool fin, std::string& message);
    bool _CompleteBinary(const std::string& payload, bool fin, std::string& message);
    void _HandleClose(const std::string& payload);
    // Ends a read that stopped short: a client over the server's budget is told so.
    bool _EndShortRead();

    std::string m_fragments;
    uint8_t m_messageOpcode = 255;
    bool m_failed = false;
    size_t m_utf8Position = 0;
};

// Unmasks payload bytes that start at `offset` within their frame's payload.
void UnmaskWebSocketPayload(char* bytes, size_t count, const uint8_t key[4], uint64_t offset);

} // namespace core
