#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/PixelImage.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "core/math/Matrix4.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "services/net/collab/CollaborationMessages.h"
#include "services/net/collab/CollaborationSession.h"
#include "services/net/collab/FieldValueCodec.h"
#include "services/net/collab/WireBytes.h"
#include "services/net/OSocket.h"
#include "services/net/websocket/MemoryChannel.h"
#include "services/net/websocket/SocketChannel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <limits>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace core;
namespace Message = core::CollaborationMessage;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int v : values)
        bytes.push_back(static_cast<char>(v));
    return bytes;
}

TEST(CollaborationMessageTest, ClientMessagesHaveTheServersLayout) {
    EXPECT_EQ(Message::Register("room1"), Bytes({3, 5, 0, 'r', 'o', 'o', 'm', '1'}));
    EXPECT_EQ(Message::Unregister(2), Bytes({5, 2, 0}));
    EXPECT_EQ(Message::Unregister(-1), Bytes({5, 0xFF, 0xFF}));
    SF<bool> on(true);
    EXPECT_EQ(Message::FieldEvent(Message::kSetField, 2, 7, FieldValueCodec::EncodeValueRecord(on)),
              Bytes({0x0B, 2, 0, 7, 0, 2, 0, 0, 0, 0, 1}));
}

TEST(CollaborationMessageTest, ValueRecordsHaveTheirTableSizes) {
    SF<std::string> text("abc");
    EXPECT_EQ(FieldValueCodec::EncodeValueRecord(text), Bytes({4, 3, 0, 'a', 'b', 'c'}));
    SF<Rotation4<float>> rotation(Rotation4<float>(0, 1, 0, 1.5f));
    EXPECT_EQ(FieldValueCodec::EncodedValueSize(rotation), 16u);
    SF<Matrix4<double>> matrix;
    EXPECT_EQ(FieldValueCodec::EncodedValueSize(matrix), 128u);
    MF<bool> flags(std::vector<bool>{true, false, true});
    EXPECT_EQ(FieldValueCodec::EncodeValueRecord(flags), Bytes({32, 3, 0, 0, 0, 1, 0, 1}));
    MFString strings(std::vector<std::string>{"a", ""});
    EXPECT_EQ(FieldValueCodec::EncodedValueSize(strings), 4u + 3u + 2u);
    SF<PixelImage> image;
    EXPECT_EQ(FieldValueCodec::EncodeValueRecord(image), Bytes({9}));
}

TEST(CollaborationMessageTest, IsoLocalTimeHasItsFixedForm) {
    const std::string text = FormatIsoLocalTime(86400.0 * 365);
    ASSERT_EQ(text.size(), 25u);
    EXPECT_EQ(text[4], '-');
    EXPECT_EQ(text[10], 'T');
    EXPECT_EQ(text[13], ':');
    EXPECT_TRUE(text[19] == '+' || text[19] == '-');
    EXPECT_EQ(text[22], ':');
}

// A peer that records what the session hands it.
class RecordingPeer : public CollaborationPeer {
public:
    bool TakeOutgoing(std::string& message) override {
        if (outgoing.empty())
            return false;
        message = outgoing.front();
        outgoing.erase(outgoing.begin());
        return true;
    }
    void OnSnapshot(const std::string& id, uint16_t number,
                    std::vector<std::pair<uint16_t, std::string>>&& records) override {
        snapshots.push_back({id, number, std::move(records)});
    }
    void OnFieldEvent(uint8_t type, uint16_t number, uint16_t index, std::string&& record) override {
        events.push_back({type, number, index, std::move(record)});
    }
    void OnServerClock(double clock, double roundTrip) override { clocks.emplace_back(clock, roundTrip); }
    void LogWarning(const std::string& message) override { warnings.push_back(message); }
    void Log(const std::string& message) override { lines.push_back(message); }

    struct Snapshot {
        std::string id;
        uint16_t number;
        std::vector<std::pair<uint16_t, std::string>> records;
    };
    struct Event {
        uint8_t type;
        uint16_t number;
        uint16_t index;
        std::string record;
    };
    std::vector<std::string> outgoing;
    std::vector<Snapshot> snapshots;
    std::vector<Event> events;
    std::vector<std::pair<double, double>> clocks;
    std::vector<std::string> warnings;
    std::vector<std::string> lines;
};

std::string HelloReply(double clock) {
    std::string reply(8, 'x');
    WireWriter(reply).F64(clock);
    return reply;
}

struct SessionRun {
    explicit SessionRun(std::string input, size_t chunk = 3)
        : channel(std::move(input), chunk), session(channel, peer, [this] { return now; }, {}) {}
    // Runs passes until the session ends or the limit is reached.
    int RunToEnd(int limit = 100) {
        for (int i = 0; i < limit; ++i)
            if (session.RunPass() == CollaborationSession::Pass::Ended)
                return i;
        return limit;
    }
    double now = 100.0;
    RecordingPeer peer;
    MemoryChannel channel;
    CollaborationSession session;
};

TEST(CollaborationSessionTest, HelloSetsTheClockAndSnapshotsAndEventsReachThePeer) {
    std::string input = HelloReply(5000.0);
    WireWriter out(input);
    out.U8(Message::kSnapshot);
    out.U16(5);
    out.Bytes("room1");
    out.U16(2);
    out.U16(7);
    out.I32(2);
    out.Bytes(Bytes({0, 1}));
    out.U16(0xFFFF);
    out.U8(Message::kEvtField);
    out.U16(2);
    out.Bytes("12345678");
    out.U16(8);
    out.I32(5);
    out.Bytes(Bytes({1, 0, 0, 0x80, 0x3F}));
    out.U8(Message::kQuit);

    SessionRun run(input);
    ASSERT_TRUE(run.session.Handshake(true));
    EXPECT_EQ(run.channel.TakeOutput(), Bytes({1}));
    ASSERT_EQ(run.peer.clocks.size(), 1u);
    EXPECT_EQ(run.peer.clocks[0].first, 5000.0);

    run.peer.outgoing.push_back(Message::Register("room1"));
    run.RunToEnd();
    ASSERT_EQ(run.peer.snapshots.size(), 1u);
    EXPECT_EQ(run.peer.snapshots[0].id, "room1");
    EXPECT_EQ(run.peer.snapshots[0].number, 2);
    ASSERT_EQ(run.peer.snapshots[0].records.size(), 1u);
    EXPECT_EQ(run.peer.snapshots[0].records[0], std::make_pair(uint16_t{7}, Bytes({0, 1})));
    ASSERT_EQ(run.peer.events.size(), 1u);
    EXPECT_EQ(run.peer.events[0].type, Message::kEvtField);
    EXPECT_EQ(run.peer.events[0].index, 8);
    EXPECT_EQ(run.peer.events[0].record.size(), 5u);
    ASSERT_EQ(run.peer.lines.size(), 1u);
    EXPECT_NE(run.peer.lines[0].find(" : Received MSG_QUIT from CollaborationServer. Terminating connection"),
              std::string::npos);

    // What is still queued leaves before the quit byte.
    run.peer.outgoing.push_back(Message::Unregister(2));
    run.channel.TakeOutput();
    run.session.Finish();
    EXPECT_EQ(run.channel.TakeOutput(), Bytes({5, 2, 0, 7}));
}

TEST(CollaborationSessionTest, ShortOrSilentHelloFails) {
    SessionRun shortReply(std::string(15, 'x'));
    EXPECT_FALSE(shortReply.session.Handshake(false));
    EXPECT_EQ(shortReply.channel.TakeOutput(), Bytes({0}));
    EXPECT_TRUE(shortReply.peer.clocks.empty());
}

TEST(CollaborationSessionTest, BadMessagesEndTheConnectionWithTheirWarnings) {
    struct Case {
        const char* what;
        std::string body;
        const char* warning;
    };
    std::string hugeEvent = Bytes({Message::kSetField, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 7, 0});
    WireWriter(hugeEvent).I32(0x7FFFFFFF);
    std::string negativeRecord = Bytes({Message::kSnapshot, 1, 0, 'a', 0, 0, 7, 0});
    WireWriter(negativeRecord).I32(-5);
    // More empty records than a sensor has fields.
    std::string endlessSnapshot = Bytes({Message::kSnapshot, 1, 0, 'a', 0, 0});
    for (int i = 0; i <= 0xFFFF; ++i)
        endlessSnapshot += Bytes({7, 0, 0, 0, 0, 0});
    endlessSnapshot += Bytes({0xFF, 0xFF});
    const Case cases[] = {
        {"unknown type", Bytes({42}), "Received unknown message from CollaborationServer, terminating connection"},
        {"length past the cap", hugeEvent, "Received unknown message from CollaborationServer, terminating connection"},
        {"negative length", negativeRecord, "Received unknown message from CollaborationServer, terminating connection"},
        {"endless snapshot", endlessSnapshot, "Received unknown message from CollaborationServer, terminating connection"},
        {"peer closed", "", "Socket error, Connection to CollaborationServer lost "},
    };
    for (const Case& c : cases) {
        SessionRun run(HelloReply(0) + c.body, 1 << 16);
        ASSERT_TRUE(run.session.Handshake(false)) << c.what;
        EXPECT_LT(run.RunToEnd(), 100) << c.what;
        ASSERT_FALSE(run.peer.warnings.empty()) << c.what;
        EXPECT_EQ(run.peer.warnings.back(), c.warning) << c.what;
        EXPECT_TRUE(run.peer.events.empty() && run.peer.snapshots.empty()) << c.what;
    }
}

// A server that answers only when the test feeds it: with nothing fed, reads find nothing (a silent
// server), and the stream never breaks.
class ScriptedChannel : public ByteChannel {
public:
    void Feed(const std::string& bytes) { input += bytes; }
    int Receive(char* buffer, int size) override {
        const size_t count = std::min(static_cast<size_t>(size), input.size());
        std::copy(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(count), buffer);
        input.erase(0, count);
        return static_cast<int>(count);
    }
    int Send(const char* bytes, int count) override {
        sent.append(bytes, static_cast<size_t>(count));
        return count;
    }
    void SetTimeout(int) override {}
    bool IsBroken() const override { return false; }
    void Shutdown() override {}
    void Close() override {}
    std::string sent;
    std::string input;
};

TEST(CollaborationSessionTest, SilenceGetsAPingAndThenEndsTheConnection) {
    ScriptedChannel channel;
    RecordingPeer peer;
    double now = 0;
    CollaborationSession session(channel, peer, [&] { return now; }, {});
    channel.Feed(HelloReply(0));
    ASSERT_TRUE(session.Handshake(false));
    channel.sent.clear();
    now = 4.9;
    EXPECT_EQ(session.RunPass(), CollaborationSession::Pass::Idle);
    EXPECT_EQ(channel.sent, "");
    now = 5.1;
    session.RunPass();
    EXPECT_EQ(channel.sent, Bytes({Message::kPing}));
    EXPECT_TRUE(session.IsPingOutstanding());
    now = 15.0;
    EXPECT_NE(session.RunPass(), CollaborationSession::Pass::Ended);
    now = 15.2;
    EXPECT_EQ(session.RunPass(), CollaborationSession::Pass::Ended);
    ASSERT_EQ(peer.warnings.size(), 1u);
    EXPECT_NE(peer.warnings[0].find(" : Timeout. Connection to CollaborationServer lost"), std::string::npos);
}

TEST(CollaborationSessionTest, PongSetsTheClockFromTheMiddleOfTheRoundTrip) {
    ScriptedChannel channel;
    RecordingPeer peer;
    double now = 100.0;
    CollaborationSession session(channel, peer, [&] { return now; }, {});
    channel.Feed(HelloReply(0));
    ASSERT_TRUE(session.Handshake(false));
    now = 106.0; // past the keep-alive: the ping goes out now
    session.RunPass();
    ASSERT_TRUE(session.IsPingOutstanding());
    std::string pong = Bytes({Message::kPong});
    WireWriter(pong).F64(777.0);
    channel.Feed(pong);
    now = 106.5;
    session.RunPass();
    ASSERT_EQ(peer.clocks.size(), 2u);
    EXPECT_EQ(peer.clocks[1].first, 777.0);
    EXPECT_DOUBLE_EQ(peer.clocks[1].second, 0.5);
    EXPECT_FALSE(session.IsPingOutstanding());
}

// A clock reading that is not a number, is out of all range or moves the clocks' offset by more than an
// hour is refused with one warning, and the world's time stays as the last good reading set it.
TEST(CollaborationSessionTest, ImplausibleServerClocksAreRefused) {
    const double kNan = std::numeric_limits<double>::quiet_NaN();
    const double kInfinity = std::numeric_limits<double>::infinity();
    for (const double hello : {kNan, kInfinity, 1e300, -1e300}) {
        SessionRun run(HelloReply(hello));
        ASSERT_TRUE(run.session.Handshake(false));
        EXPECT_TRUE(run.peer.clocks.empty()) << hello;
        EXPECT_EQ(run.peer.warnings.size(), 1u) << hello;
    }
    ScriptedChannel channel;
    RecordingPeer peer;
    double now = 100.0;
    CollaborationSession session(channel, peer, [&] { return now; }, {});
    channel.Feed(HelloReply(50.0));
    ASSERT_TRUE(session.Handshake(false));
    for (const double clock : {kNan, 50.0 + 7200.0, 60.0, 1e300}) {
        now += 6.0;
        session.RunPass();
        std::string pong = Bytes({Message::kPong});
        WireWriter(pong).F64(clock);
        channel.Feed(pong);
        session.RunPass();
    }
    ASSERT_EQ(peer.clocks.size(), 2u);
    EXPECT_EQ(peer.clocks[0].first, 50.0);
    EXPECT_EQ(peer.clocks[1].first, 60.0);
    EXPECT_EQ(peer.warnings.size(), 1u);
}

// A stop ends a link thread that reads a snapshot a server drips a byte at a time as soon as a stalled
// server's does: it is seen before each receive, not only after a wait without data.
TEST(CollaborationSessionTest, AStopEndsADrippedSnapshotAtOnce) {
    OSocket listener;
    ASSERT_TRUE(listener.OpenServer(0, true) && listener.Bind() && listener.Listen());
    listener.SetTimeout(2000);
    const auto seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const auto stopSeconds = [&](bool drip) {
        auto client = std::make_unique<OSocket>();
        EXPECT_TRUE(client->OpenClient("127.0.0.1", listener.GetLocalPort()) && client->Connect());
        std::unique_ptr<OSocket> server(listener.Accept());
        std::atomic<bool> stop{false};
        std::atomic<bool> done{false};
        SocketChannel channel(std::move(client));
        channel.SetCancelFlag(&stop);
        RecordingPeer peer;
        CollaborationSession session(channel, peer, seconds, {});
        std::thread sender([&] {
            std::string start = HelloReply(0) + Bytes({Message::kSnapshot, 1, 0, 'a', 0, 0, 7, 0});
            WireWriter(start).I32(1000);
            server->Send(start.data(), static_cast<int>(start.size()));
            for (int i = 0; drip && i < 150 && !done; ++i) {
                server->Send("x", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
        EXPECT_TRUE(session.Handshake(false));
        std::atomic<bool> ended{false};
        std::thread link([&] {
            while (!stop && session.RunPass() != CollaborationSession::Pass::Ended) {
            }
            ended = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_FALSE(ended) << drip;
        const double start = seconds();
        stop = true;
        link.join();
        const double taken = seconds() - start;
        done = true;
        sender.join();
        server->Close();
        return taken;
    };
    const double stalled = stopSeconds(false);
    const double dripped = stopSeconds(true);
    // Before, the stop waited for the drip to end: thousands of times as long.
    EXPECT_LT(dripped / stalled, 50.0) << dripped << " against " << stalled;
}

} // namespace
