#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace core {

class ByteChannel;

// What a collaboration session hands to the node that runs it, on the session's thread.
class CollaborationPeer {
public:
    virtual ~CollaborationPeer() = default;

    // The next message to send, taken off the outgoing queue; false when none waits.
    virtual bool TakeOutgoing(std::string& message) = 0;
    // The server numbered the sensor registered under the id and sent the current values: each record
    // is a field index and a value record.
    virtual void OnSnapshot(const std::string& sensorId, uint16_t sensorNumber,
                            std::vector<std::pair<uint16_t, std::string>>&& records) = 0;
    // A relayed set_ (11) or evt_ (12) event for the sensor with that number.
    virtual void OnFieldEvent(uint8_t type, uint16_t sensorNumber, uint16_t fieldIndex, std::string&& valueRecord) = 0;
    // The server's clock, read the given round trip (seconds) after it was sent.
    virtual void OnServerClock(double serverClock, double roundTrip) = 0;
    virtual void LogWarning(const std::string& message) = 0;
    virtual void Log(const std::string& message) = 0;
};

// The client side of one connection to a collaboration server over a byte channel: the hello, then
// passes that each send one queued message, read at most one server message, and keep the link alive.
// Every length a server announces is bounded before anything is allocated.
class CollaborationSession {
public:
    struct Timing {
        int helloMilliseconds = 10000;  // for the whole 16-byte hello reply
        int bodyMilliseconds = 10000;   // for each part of a message body
        double keepAliveSeconds = 5.0;  // silence before a ping
        double timeOutSeconds = 10.0;   // silence after a ping before the link is given up
    };
    enum class Pass { Idle, Busy, Ended };

    CollaborationSession(ByteChannel& channel, CollaborationPeer& peer, std::function<double()> now, Timing timing);

    // Sends the hello byte and reads the reply; false, with nothing logged, when either fails.
    bool Handshake(bool noDelay);
    // One pass of the receive loop; Ended once the connection is over (the reason is logged).
    Pass RunPass();
    // Sends what is still queued and the quit byte.
    void Finish();

    bool IsPingOutstanding() const { return m_pingOutstanding; }

private:
    bool ReadExact(char* buffer, size_t count);
    bool ReadU16(uint16_t& value);
    bool ReadI32(int32_t& value);
    bool ReadF64(double& value);
    bool ReadLengthPrefixed(size_t length, std::string& bytes);
    bool Send(const std::string& message);
    bool HandleMessage(uint8_t type);
    bool ReadSnapshot();
    bool ReadSnapshotBody();
    bool ReadFieldEvent(uint8_t type);
    bool ReadPong();
    // Hands a reading of the server's clock to the peer unless it cannot be right: not a finite number, or
    // one that moves the offset between the clocks by more than an hour from the last reading.
    void TakeServerClock(double serverClock, double roundTrip, double now);

    ByteChannel& m_channel;
    CollaborationPeer& m_peer;
    std::function<double()> m_now;
    Timing m_timing;
    double m_lastReceived = 0;
    double m_pingSent = 0;
    bool m_pingOutstanding = false;
    bool m_hasClockOffset = false;
    double m_clockOffset = 0;
    bool m_clockRefusalSaid = false;
};

} // namespace core
