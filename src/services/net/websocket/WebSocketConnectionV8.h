#pragma once

#include "services/net/websocket/WebSocketConnectionBase.h"

#include <cstdint>
#include <string>

namespace core {

// The draft protocols of versions 4 to 8: the standard handshake and frames, checked more loosely (no
// UTF-8 check, unmasked frames accepted, close frames echo the client's status code).
class WebSocketConnectionV8 final : public WebSocketConnectionBase {
public:
    using WebSocketConnectionBase::WebSocketConnectionBase;
    ~WebSocketConnectionV8() override { EndThreads(); }

    bool Handshake() override;
    bool ReadMessage(std::string& message, bool& isBinary) override;
    void SendText(const std::string& text) override;
    void SendBinary(const std::string& bytes) override;

    // Answers a close: the client's status code when its payload carries one and a reason, else nothing.
    void SendClose(const std::string& receivedPayload);
    void SendPong(const std::string& payload);

protected:
    int GetReadTimeout() const override { return 1000; }
    void AfterRead() override { SendText("ack"); }
    size_t GetHeldMessageBytes() const override { return m_fragments.size(); }

private:
    void _Fail();

    std::string m_fragments;
    uint8_t m_messageOpcode = 255;
    bool m_failed = false;
};

} // namespace core
