#include "services/net/collab/CollaborationSession.h"

#include "services/net/collab/CollaborationMessages.h"
#include "services/net/collab/FieldValueCodec.h"
#include "services/net/collab/WireBytes.h"
#include "services/net/websocket/ByteChannel.h"

#include <cmath>

namespace core {

namespace {

constexpr size_t kHelloReplyBytes = 16;
constexpr uint16_t kEndOfSnapshot = 0xFFFF;
// Beyond these a server's clock reading is refused: about 3,000 years either way from the epoch, and an
// hour's move of the offset between the clocks from one reading to the next.
constexpr double kLargestServerClock = 1e11;
constexpr double kLargestClockJump = 3600.0;

} // namespace

CollaborationSession::CollaborationSession(ByteChannel& channel, CollaborationPeer& peer,
                                           std::function<double()> now, Timing timing)
    : m_channel(channel), m_peer(peer), m_now(std::move(now)), m_timing(timing) {}

bool CollaborationSession::Handshake(bool noDelay) {
    const double start = m_now();
    const char hello = noDelay ? 1 : 0;
    if (!SendAll(m_channel, &hello, 1))
        return false;
    char reply[kHelloReplyBytes];
    m_channel.SetTimeout(m_timing.helloMilliseconds);
    m_channel.SetDeadline(m_timing.helloMilliseconds);
    size_t got = 0;
    while (got < kHelloReplyBytes) {
        const int received = m_channel.Receive(reply + got, static_cast<int>(kHelloReplyBytes - got));
        if (received <= 0)
            break;
        got += static_cast<size_t>(received);
    }
    m_channel.SetDeadline(-1);
    m_channel.SetTimeout(0);
    if (got < kHelloReplyBytes)
        return false;
    double serverClock = 0;
    WireReader(std::string_view(reply + 8, 8)).F64(serverClock);
    const double now = m_now();
    TakeServerClock(serverClock, now - start, now);
    m_lastReceived = now;
    return true;
}

CollaborationSession::Pass CollaborationSession::RunPass() {
    bool busy = false;
    std::string message;
    if (m_peer.TakeOutgoing(message)) {
        Send(message);
        busy = true;
    }
    char type = 0;
    m_channel.SetTimeout(0);
    const int received = m_channel.Receive(&type, 1);
    if (received < 0) {
        m_peer.LogWarning("Socket error, Connection to CollaborationServer lost ");
        return Pass::Ended;
    }
    if (received == 1) {
        busy = true;
        m_lastReceived = m_now();
        if (!HandleMessage(static_cast<uint8_t>(type)))
            return Pass::Ended;
    }
    const double now = m_now();
    if (!m_pingOutstanding && now - m_lastReceived > m_timing.keepAliveSeconds) {
        Send(std::string(1, static_cast<char>(CollaborationMessage::kPing)));
        m_pingSent = now;
        m_lastReceived = now;
        m_pingOutstanding = true;
    } else if (m_pingOutstanding && now - m_lastReceived > m_timing.timeOutSeconds) {
        m_peer.LogWarning(FormatIsoLocalTime(now) + " : Timeout. Connection to CollaborationServer lost");
        return Pass::Ended;
    }
    return busy ? Pass::Busy : Pass::Idle;
}

void CollaborationSession::Finish() {
    std::string message;
    while (m_peer.TakeOutgoing(message))
        if (!Send(message))
            break;
    Send(std::string(1, static_cast<char>(CollaborationMessage::kQuit)));
}

bool CollaborationSession::HandleMessage(uint8_t type) {
    switch (type) {
    case CollaborationMessage::kSnapshot:
        return ReadSnapshot();
    case CollaborationMessage::kQuit:
        m_peer.Log(FormatIsoLocalTime(m_now()) + " : Received MSG_QUIT from CollaborationServer. Terminating connection");
        return false;
    case CollaborationMessage::kPing:
        Send(std::string(1, static_cast<char>(CollaborationMessage::kPong)));
        return true;
    case CollaborationMessage::kPong:
        m_pingOutstanding = false;
        return ReadPong();
    case CollaborationMessage::kSetField:
    case CollaborationMessage::kEvtField:
        return ReadFieldEvent(type);
    default:
        m_peer.LogWarning("Received unknown message from CollaborationServer, terminating connection");
        return false;
    }
}

bool CollaborationSession::ReadExact(char* buffer, size_t count) {
    m_channel.SetTimeout(m_timing.bodyMilliseconds);
    size_t got = 0;
    while (got < count) {
        const int received = m_channel.Receive(buffer + got, static_cast<int>(std::min<size_t>(count - got, 1 << 20)));
        if (received <= 0)
            break;
        got += static_cast<size_t>(received);
    }
    m_channel.SetTimeout(0);
    return got == count;
}

bool CollaborationSession::ReadU16(uint16_t& value) {
    char bytes[2];
    return ReadExact(bytes, 2) && WireReader(std::string_view(bytes, 2)).U16(value);
}

bool CollaborationSession::ReadI32(int32_t& value) {
    char bytes[4];
    return ReadExact(bytes, 4) && WireReader(std::string_view(bytes, 4)).I32(value);
}

bool CollaborationSession::ReadF64(double& value) {
    char bytes[8];
    return ReadExact(bytes, 8) && WireReader(std::string_view(bytes, 8)).F64(value);
}

// Reads a body part of an announced length, after checking the length against the cap.
bool CollaborationSession::ReadLengthPrefixed(size_t length, std::string& bytes) {
    if (length > static_cast<size_t>(FieldValueCodec::kMaxWireBytes)) {
        m_peer.LogWarning("Received unknown message from CollaborationServer, terminating connection");
        return false;
    }
    bytes.resize(length);
    return length == 0 || ReadExact(bytes.data(), length);
}

bool CollaborationSession::Send(const std::string& message) {
    return SendAll(m_channel, message.data(), message.size());
}

bool CollaborationSession::ReadSnapshot() {
    // However its bytes are spaced out, a snapshot has its time as a whole.
    m_channel.SetDeadline(m_timing.bodyMilliseconds);
    const bool read = ReadSnapshotBody();
    m_channel.SetDeadline(-1);
    return read;
}

bool CollaborationSession::ReadSnapshotBody() {
    uint16_t idLength = 0;
    std::string id;
    uint16_t number = 0;
    if (!ReadU16(idLength) || !ReadLengthPrefixed(idLength, id) || !ReadU16(number))
        return false;
    std::vector<std::pair<uint16_t, std::string>> records;
    size_t total = 0;
    for (;;) {
        uint16_t index = 0;
        if (!ReadU16(index))
            return false;
        if (index == kEndOfSnapshot)
            break;
        int32_t length = 0;
        if (!ReadI32(length))
            return false;
        total += static_cast<size_t>(length < 0 ? 0 : length);
        // A sensor has fewer fields than a u16 index can name; more records than that repeat fields.
        if (length < 0 || total > static_cast<size_t>(FieldValueCodec::kMaxWireBytes) ||
            records.size() >= kEndOfSnapshot) {
            m_peer.LogWarning("Received unknown message from CollaborationServer, terminating connection");
            return false;
        }
        std::string record;
        if (!ReadLengthPrefixed(static_cast<size_t>(length), record))
            return false;
        records.emplace_back(index, std::move(record));
    }
    m_peer.OnSnapshot(id, number, std::move(records));
    return true;
}

bool CollaborationSession::ReadFieldEvent(uint8_t type) {
    uint16_t number = 0;
    char skipped[8];
    uint16_t index = 0;
    int32_t length = 0;
    if (!ReadU16(number) || !ReadExact(skipped, sizeof skipped) || !ReadU16(index) || !ReadI32(length))
        return false;
    if (length < 0) {
        m_peer.LogWarning("Received unknown message from CollaborationServer, terminating connection");
        return false;
    }
    std::string record;
    if (!ReadLengthPrefixed(static_cast<size_t>(length), record))
        return false;
    m_peer.OnFieldEvent(type, number, index, std::move(record));
    return true;
}

void CollaborationSession::TakeServerClock(double serverClock, double roundTrip, double now) {
    const double offset = now - serverClock;
    const bool plausible = std::isfinite(serverClock) && std::isfinite(roundTrip) &&
                           std::fabs(serverClock) <= kLargestServerClock &&
                           (!m_hasClockOffset || std::fabs(offset - m_clockOffset) <= kLargestClockJump);
    if (!plausible) {
        if (!m_clockRefusalSaid)
            m_peer.LogWarning("CollaborationServer sent a clock reading that cannot be right; the world's time "
                              "stays as it was");
        m_clockRefusalSaid = true;
        return;
    }
    m_hasClockOffset = true;
    m_clockOffset = offset;
    m_peer.OnServerClock(serverClock, roundTrip);
}

bool CollaborationSession::ReadPong() {
    double serverClock = 0;
    if (!ReadF64(serverClock))
        return false;
    const double now = m_now();
    TakeServerClock(serverClock, now - m_pingSent, now);
    return true;
}

} // namespace core
