#pragma once

#include "services/net/websocket/WebSocketConnectionBase.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace core {

// The oldest protocol (version 0): a challenge answered with an MD5 digest, and text frames between a 0x00
// and a 0xFF byte. It knows no binary frames; binary sends go out as text.
class WebSocketConnectionV0 final : public WebSocketConnectionBase {
public:
    using WebSocketConnectionBase::WebSocketConnectionBase;
    ~WebSocketConnectionV0() override { EndThreads(); }

    bool Handshake() override;
    bool ReadMessage(std::string& message, bool& isBinary) override;
    void SendText(const std::string& text) override;
    void SendBinary(const std::string& bytes) override { SendText(bytes); }

    // The digits of a key value read as one number, divided by the number of blanks in it; none when the
    // value has no blank or its number does not fit 64 bits.
    static std::optional<uint64_t> ComputeKeyNumber(const std::string& key);
    // The MD5 digest of both numbers (low 32 bits, big-endian) and the 8 key bytes.
    static std::string ComputeChallengeResponse(uint64_t number1, uint64_t number2, const std::string& keyBytes);

protected:
    // Bounded, so that the reader thread sees a stop request.
    int GetReadTimeout() const override { return 500; }

private:
    // Receives into the buffer of unread bytes: one receive within the read time-out, or until bytes come
    // when waiting (a stop request ends the wait).
    bool _Fill(bool wait);
    bool _TakeBytes(char* out, size_t n, bool wait);

    // Frames are read by the buffer, not a byte a call.
    std::string m_pending;
    size_t m_pendingAt = 0;
};

} // namespace core
