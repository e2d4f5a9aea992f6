#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/scene/RootNode.h"
#include "nodes/networking/NetworkingNodeClasses.h"
#include "nodes/networking/WebSocketSensor.h"
#include "services/net/OSocket.h"
#include "services/net/websocket/WebSocketConnectionV13.h"
#include "services/net/websocket/WebSocketOriginPolicy.h"
#include "services/net/websocket/WebSocketRequest.h"
#include "services/net/websocket/WebSocketServer.h"
#include "support/EventLog.h"
#include "support/NodeTestEnv.h"
#include "support/ThreadShortage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace core;

namespace {

using Strings = std::vector<std::string>;

template <class F> bool WaitFor(F done, int milliseconds = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A WebSocket client over a plain socket: it sends masked frames and reads the server's frames, passing
// over the pongs the server sends unasked.
class TestClient {
public:
    struct Frame {
        int opcode = -1;
        std::string payload;
    };

    ~TestClient() { m_socket.Close(); }

    bool Open(uint16_t port) {
        return m_socket.OpenClient("127.0.0.1", port) && m_socket.Connect();
    }
    // Connects and completes the handshake; false when the server did not answer as it should.
    bool Connect(uint16_t port) {
        const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
        if (!Open(port))
            return false;
        SendRaw("GET /chat HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                "Sec-WebSocket-Key: " + key + "\r\nSec-WebSocket-Version: 13\r\n\r\n");
        std::string header;
        return ReadHeader(header) && header.rfind("HTTP/1.1 101", 0) == 0 &&
               header.find("Sec-WebSocket-Accept: " + WebSocketConnectionV13::ComputeAccept(key) + "\r\n") !=
                   std::string::npos;
    }
    // The server's answer up to its blank line.
    bool ReadHeader(std::string& header) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_buffer.find("\r\n\r\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() > end || !_Fill() || m_socket.GetState() == OSocket::PeerClosed)
                return false;
        }
        const size_t headerEnd = m_buffer.find("\r\n\r\n") + 4;
        header = m_buffer.substr(0, headerEnd);
        m_buffer.erase(0, headerEnd);
        return true;
    }
    // The next count bytes, or fewer when the server sent no more in time.
    std::string ReadBytes(size_t count) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (m_buffer.size() < count && std::chrono::steady_clock::now() < end && _Fill()) {
        }
        const std::string bytes = m_buffer.substr(0, count);
        m_buffer.erase(0, bytes.size());
        return bytes;
    }
    void SendRaw(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            const int count = m_socket.Send(bytes.data() + sent, static_cast<int>(bytes.size() - sent));
            if (count <= 0)
                return;
            sent += static_cast<size_t>(count);
        }
    }
    void SendFrame(uint8_t first, const std::string& payload) {
        std::string frame(1, static_cast<char>(first));
        frame.push_back(static_cast<char>(0x80 | payload.size()));
        const char key[4] = {1, 2, 3, 4};
        frame.append(key, 4);
        for (size_t i = 0; i < payload.size(); ++i)
            frame.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
        SendRaw(frame);
    }
    // The next frame other than a pong, or opcode -1 when none came in time or the server closed.
    Frame Read(int milliseconds = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            Frame frame;
            if (_Parse(frame)) {
                if (frame.opcode == 0xA)
                    continue;
                return frame;
            }
            if (std::chrono::steady_clock::now() > end || !_Fill())
                return {};
        }
    }
    // Whether the server has closed the connection, judged at once.
    bool HasEnded() { return !_Fill(1); }
    // True once the server has closed the connection.
    bool SeesEnd() {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < end) {
            if (!_Fill())
                return m_socket.GetState() == OSocket::PeerClosed || m_socket.GetState() == OSocket::Error;
            m_buffer.clear();
        }
        return false;
    }

private:
    bool _Fill(int milliseconds = 50) {
        char bytes[4096];
        m_socket.SetTimeout(milliseconds);
        const int count = m_socket.Receive(bytes, sizeof bytes);
        if (count > 0)
            m_buffer.append(bytes, static_cast<size_t>(count));
        return count >= 0;
    }
    bool _Parse(Frame& frame) {
        if (m_buffer.size() < 2)
            return false;
        size_t length = static_cast<uint8_t>(m_buffer[1]) & 0x7F;
        size_t offset = 2;
        if (length == 126) {
            if (m_buffer.size() < 4)
                return false;
            length = (static_cast<size_t>(static_cast<uint8_t>(m_buffer[2])) << 8) | static_cast<uint8_t>(m_buffer[3]);
            offset = 4;
        }
        if (m_buffer.size() < offset + length)
            return false;
        frame.opcode = m_buffer[0] & 0x0F;
        frame.payload = m_buffer.substr(offset, length);
        m_buffer.erase(0, offset + length);
        return true;
    }

    OSocket m_socket;
    std::string m_buffer;
};

struct WebSocketSensorFixture : ::testing::Test {
    WebSocketSensorFixture() {
        sensor = env.Make<WebSocketSensor>("WebSocketSensor");
        sensor->AddParent(&env.world->GetChildren());
        env.world->GetChildren().NodeInsert(sensor.Get());
        log.Watch(*sensor, "isActive", "ws");
        log.Watch(*sensor, "message", "ws");
        log.Watch(*sensor, "binaryMessage", "ws");
    }
    ~WebSocketSensorFixture() override { env.world->GetChildren().Clear(); }

    // Runs the frame step until the server listens; its port.
    uint16_t StartServer() {
        env.world->UpdateWebSocketSensors();
        uint16_t port = 0;
        EXPECT_TRUE(WaitFor([&] { return (port = sensor->GetServer().GetListeningPort()) != 0; }));
        return port;
    }
    void WaitForMessages(size_t count) {
        EXPECT_TRUE(WaitFor([&] { return sensor->GetServer().GetQueuedMessageCount() >= count; }));
    }
    void SetString(const char* field, const std::string& value) {
        SF<std::string> delivered(value);
        testsupport::NodeTestEnv::Set(*sensor, field, delivered);
    }
    void SetEnabled(bool on) {
        SF<bool> delivered(on);
        testsupport::NodeTestEnv::Set(*sensor, "enabled", delivered);
    }

    testsupport::NodeTestEnv env{testsupport::NodeClasses(AddNetworkingNodeClasses)};
    SPtr<WebSocketSensor> sensor;
    testsupport::EventLog log;
};

TEST_F(WebSocketSensorFixture, TextAndBinaryBothWays) {
    TestClient client;
    ASSERT_TRUE(client.Connect(StartServer()));
    log.Take();
    client.SendFrame(0x81, "hello");
    client.SendFrame(0x82, std::string("\0\x01", 2));
    WaitForMessages(2);
    EXPECT_EQ(env.world->UpdateWebSocketSensors(), 1);
    EXPECT_EQ(log.Take(), (Strings{"ws.message", "ws.binaryMessage"}));
    EXPECT_EQ(sensor->message.GetValue(), Strings{"hello"});
    EXPECT_EQ(sensor->binaryMessage.GetValue(), Strings{std::string("\0\x01", 2)});
    // A running sensor with nothing new is not counted.
    EXPECT_EQ(env.world->UpdateWebSocketSensors(), 0);
    EXPECT_EQ(log.Take(), Strings{});

    SetString("send", "to you");
    SetString("binarySend", std::string("\xFF\0", 2));
    const TestClient::Frame text = client.Read();
    EXPECT_EQ(text.opcode, 1);
    EXPECT_EQ(text.payload, "to you");
    const TestClient::Frame binary = client.Read();
    EXPECT_EQ(binary.opcode, 2);
    EXPECT_EQ(binary.payload, std::string("\xFF\0", 2));
}

TEST_F(WebSocketSensorFixture, TwoClientsInOneFrameGiveOneEventInConnectionOrder) {
    const uint16_t port = StartServer();
    TestClient first;
    TestClient second;
    // Each handshake is read on a thread of its own: the second client connects once the first is in, so
    // the connection order is the one the test means however the threads are scheduled.
    ASSERT_TRUE(first.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return sensor->GetServer().GetConnectionCount() == 1; }));
    ASSERT_TRUE(second.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return sensor->GetServer().GetConnectionCount() == 2; }));
    log.Take();
    second.SendFrame(0x81, "from second");
    WaitForMessages(1);
    first.SendFrame(0x81, "from first");
    WaitForMessages(2);
    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(log.Take(), Strings{"ws.message"});
    EXPECT_EQ(sensor->message.GetValue(), (Strings{"from first", "from second"}));
}

TEST_F(WebSocketSensorFixture, DisablingStopsAcceptingButKeepsClients) {
    const uint16_t port = StartServer();
    TestClient kept;
    ASSERT_TRUE(kept.Connect(port));
    ASSERT_TRUE(WaitFor([&] { return sensor->GetServer().GetConnectionCount() == 1; }));
    EXPECT_EQ(log.Take(), Strings{"ws.isActive"});

    // A client that connects and says nothing holds its handshake, but not the frame that stops it.
    TestClient silent;
    ASSERT_TRUE(silent.Open(port));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    SetEnabled(false);
    log.Take();
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(env.world->UpdateWebSocketSensors(), 1);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(1000));
    EXPECT_TRUE(silent.SeesEnd());
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_EQ(env.world->UpdateWebSocketSensors(), 1);
    EXPECT_EQ(log.Take(), Strings{"ws.isActive"});
    EXPECT_FALSE(sensor->GetIsActiveField().GetValue());
    EXPECT_EQ(sensor->GetServer().GetListeningPort(), 0);
    TestClient refused;
    EXPECT_FALSE(refused.Open(port));

    // The connected client still hears sends and its messages wait for the next start.
    SetString("send", "still there");
    EXPECT_EQ(kept.Read().payload, "still there");
    kept.SendFrame(0x81, "while stopped");
    WaitForMessages(1);
    EXPECT_EQ(log.Take(), Strings{});

    SetEnabled(true);
    log.Take();
    const uint16_t again = StartServer();
    EXPECT_EQ(log.Take(), (Strings{"ws.isActive", "ws.message"}));
    EXPECT_TRUE(sensor->GetIsActiveField().GetValue());
    EXPECT_EQ(sensor->message.GetValue(), Strings{"while stopped"});
    TestClient late;
    EXPECT_TRUE(late.Connect(again));
}

TEST_F(WebSocketSensorFixture, BadClientsEndOnlyTheirOwnConnection) {
    const uint16_t port = StartServer();
    TestClient good;
    TestClient huge;
    TestClient badOpcode;
    TestClient noVersion;
    ASSERT_TRUE(good.Connect(port));
    ASSERT_TRUE(huge.Connect(port));
    ASSERT_TRUE(badOpcode.Connect(port));

    // A stated length of 2^63 is answered with a close and the end of the connection.
    huge.SendRaw(std::string("\x82\xFF\x80\0\0\0\0\0\0\0\1\2\3\4", 14));
    const TestClient::Frame closing = huge.Read();
    EXPECT_EQ(closing.opcode, 8);
    EXPECT_EQ(closing.payload, std::string("\x03\xF1", 2));
    EXPECT_TRUE(huge.SeesEnd());
    // An unknown opcode is a protocol error: the client is told so and delivers nothing more.
    badOpcode.SendFrame(0x83, "?");
    EXPECT_EQ(badOpcode.Read().payload, std::string("\x03\xEA", 2));
    badOpcode.SendFrame(0x81, "ignored");
    // A request of no served version gets no answer.
    ASSERT_TRUE(noVersion.Open(port));
    noVersion.SendRaw("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_TRUE(noVersion.SeesEnd());

    good.SendFrame(0x81, "fine");
    WaitForMessages(1);
    ASSERT_TRUE(WaitFor([&] {
        sensor->GetServer().RemoveClosedConnections();
        return sensor->GetServer().GetConnectionCount() == 2;
    }));
    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(sensor->message.GetValue(), Strings{"fine"});
}

// Clients that send their request a line at a time hold up no other client's handshake.
TEST_F(WebSocketSensorFixture, SlowHandshakesDoNotHoldUpOtherClients) {
    const uint16_t port = StartServer();
    std::vector<std::unique_ptr<TestClient>> slow;
    for (int i = 0; i < 8; ++i) {
        slow.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(slow.back()->Open(port));
        slow.back()->SendRaw("GET /chat HTTP/1.1\r\n");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    TestClient quick;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(quick.Connect(port));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    quick.SendFrame(0x81, "first");
    WaitForMessages(1);
    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(sensor->message.GetValue(), Strings{"first"});
}

// Clients past the connection bound are refused with a close, and those served go on.
TEST_F(WebSocketSensorFixture, ConnectionsPastTheBoundAreRefused) {
    const uint16_t port = StartServer();
    constexpr size_t kExtra = 6;
    std::vector<std::unique_ptr<TestClient>> clients;
    size_t served = 0;
    for (size_t i = 0; i < WebSocketServer::kMaxConnections + kExtra; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        if (clients.back()->Connect(port))
            ++served;
    }
    EXPECT_EQ(served, WebSocketServer::kMaxConnections);
    EXPECT_EQ(sensor->GetServer().GetConnectionCount(), WebSocketServer::kMaxConnections);
    EXPECT_EQ(sensor->GetServer().GetRefusedForRoomCount(), kExtra);
    clients.front()->SendFrame(0x81, "still served");
    WaitForMessages(1);
    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(sensor->message.GetValue(), Strings{"still served"});
}

// A client no thread can be had for is refused with a close, and said; once threads can be had again the
// next client is served.
TEST_F(WebSocketSensorFixture, AClientNoThreadCanBeHadForIsRefused) {
    const uint16_t port = StartServer();
    {
        testsupport::ThreadShortage shortage;
        TestClient refused;
        EXPECT_FALSE(refused.Connect(port));
        EXPECT_TRUE(refused.SeesEnd());
        EXPECT_TRUE(WaitFor([&] { return sensor->GetServer().GetRefusedForRoomCount() == 1; }));
    }
    env.world->UpdateWebSocketSensors();
    EXPECT_NE(env.TakeLog().find("WebSocketSensor refused 1 client(s): there was no room for them"), std::string::npos);
    TestClient served;
    EXPECT_TRUE(served.Connect(port));
    EXPECT_TRUE(WaitFor([&] { return sensor->GetServer().GetConnectionCount() == 1; }));
}

// Clients that open a connection and say nothing cannot keep a real client out: the oldest of them gives
// way when every handshake is taken.
TEST_F(WebSocketSensorFixture, SilentClientsGiveWayToARealOne) {
    const uint16_t port = StartServer();
    std::vector<std::unique_ptr<TestClient>> silent;
    for (int i = 0; i < 32; ++i) {
        silent.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(silent.back()->Open(port));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    constexpr int kReal = 3;
    for (int i = 0; i < kReal; ++i) {
        TestClient real;
        EXPECT_TRUE(real.Connect(port)) << i;
    }
    // Only the oldest gave way, as the real clients needed: the others still hold their handshakes.
    int stillOpen = 0;
    for (auto& client : silent)
        if (!client->HasEnded())
            ++stillOpen;
    EXPECT_GE(stillOpen, 32 - kReal);
}

// Many clients that each hold back the end of a large message are bounded together: the client that
// would pass the server's bound is closed with "too big", the others keep their connections.
TEST_F(WebSocketSensorFixture, WhatAllClientsHoldIsBoundedTogether) {
    const uint16_t port = StartServer();
    const size_t part = WebSocketConnectionBase::kMaxMessageBytes - (size_t{1} << 20);
    const size_t clientCount = WebSocketServer::kMaxBufferedBytes / part + 1;
    // A binary frame without FIN, masked with a zero key.
    std::string frame{static_cast<char>(0x02), static_cast<char>(0xFF)};
    for (int shift = 56; shift >= 0; shift -= 8)
        frame.push_back(static_cast<char>((part >> shift) & 0xFF));
    frame.append(4, '\0');
    frame.append(part, 'x');
    std::vector<std::unique_ptr<TestClient>> clients;
    for (size_t i = 0; i < clientCount; ++i) {
        clients.push_back(std::make_unique<TestClient>());
        ASSERT_TRUE(clients.back()->Connect(port));
        clients.back()->SendRaw(frame);
    }
    EXPECT_TRUE(WaitFor([&] {
        sensor->GetServer().RemoveClosedConnections();
        return sensor->GetServer().GetConnectionCount() == clientCount - 1;
    }));
    EXPECT_LE(sensor->GetServer().GetBufferedBytes(), WebSocketServer::kMaxBufferedBytes);
    EXPECT_GE(sensor->GetServer().GetBufferedBytes(), (clientCount - 1) * part);
}

// A page is let in when it comes from the host the client addressed, on this machine, or from an origin
// the world names; others are answered 403 and never served.
TEST(WebSocketOriginTest, PagesOfOtherSitesAreRefused) {
    const struct {
        std::vector<std::string> expected;
        bool everyInterface;
        const char* host;
        const char* origin;
        bool allowed;
    } rows[] = {
        {{}, false, "localhost:9998", "", true},
        {{}, false, "localhost:9998", "http://localhost:8080", true},
        {{}, false, "127.0.0.1:9998", "http://127.0.0.1", true},
        {{}, false, "localhost:9998", "https://evil.example", false},
        {{}, false, "localhost:9998", "null", false},
        // A name of another site made to point here.
        {{}, false, "evil.example:9998", "http://evil.example", false},
        {{}, false, "127.0.0.1.evil.example:9998", "http://127.0.0.1.evil.example", false},
        {{}, false, "127.0.0.1:9998", "http://127.0.0.1x", false},
        // A page of this machine under another of its names than the one the request addressed.
        {{}, false, "127.0.0.1:9998", "http://localhost:8080", true},
        {{}, false, "localhost:9998", "http://[::1]:8080", true},
        {{}, false, "localhost:9998", "http://127.5.6.7", true},
        {{}, true, "player.lan:9998", "http://player.lan", true},
        {{}, true, "player.lan:9998", "http://evil.example", false},
        {{"https://app.example"}, false, "localhost:9998", "HTTPS://APP.EXAMPLE/", true},
        {{"https://app.example"}, false, "localhost:9998", "http://localhost", false},
    };
    for (const auto& row : rows) {
        WebSocketRequest request;
        request.host = row.host;
        request.origin = row.origin;
        EXPECT_EQ(WebSocketOriginPolicy(row.expected, row.everyInterface).Allows(request), row.allowed)
            << row.host << " " << row.origin;
    }
    // The drafts before version 13 name the page under a header of their own.
    WebSocketRequest draft;
    ApplyHttpRequestLine("Host: localhost:9998", draft);
    ApplyHttpRequestLine("Sec-WebSocket-Origin: https://evil.example", draft);
    EXPECT_FALSE(WebSocketOriginPolicy().Allows(draft));
    ApplyHttpRequestLine("Origin: http://localhost", draft);
    EXPECT_TRUE(WebSocketOriginPolicy().Allows(draft));

    WebSocketServer server;
    server.Configure(0, false, false);
    ASSERT_TRUE(server.Start());
    TestClient page;
    ASSERT_TRUE(page.Open(server.GetListeningPort()));
    page.SendRaw("GET /chat HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Origin: https://evil.example\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
    std::string header;
    ASSERT_TRUE(page.ReadHeader(header));
    EXPECT_EQ(header.rfind("HTTP/1.1 403", 0), 0u);
    EXPECT_TRUE(page.SeesEnd());
    EXPECT_EQ(server.GetConnectionCount(), 0u);
    EXPECT_EQ(server.GetRefusedForOriginCount(), 1u);
}

// The server listens on the loopback interface unless the settings open it to every interface.
TEST_F(WebSocketSensorFixture, ListensOnLoopbackUnlessTheSettingsOpenIt) {
    StartServer();
    EXPECT_FALSE(sensor->GetServer().ListensOnEveryInterface());
    SetEnabled(false);
    env.world->UpdateWebSocketSensors();
    env.registry.SetSetting("config/network/webSocketEveryInterface", 1);
    SetEnabled(true);
    StartServer();
    EXPECT_TRUE(sensor->GetServer().ListensOnEveryInterface());
}

TEST_F(WebSocketSensorFixture, SendWithoutClientsIsLostAndTeardownEndsOpenClients) {
    SetString("send", "nobody");
    EXPECT_EQ(sensor->send.GetValue(), "nobody");
    TestClient client;
    ASSERT_TRUE(client.Connect(StartServer()));
    EXPECT_EQ(client.Read(300).opcode, -1);

    // The node goes with a client connected: the client sees the end, and every thread is joined.
    env.world->GetChildren().Clear();
    sensor = nullptr;
    EXPECT_TRUE(client.SeesEnd());
}

TEST_F(WebSocketSensorFixture, OlderProtocolGenerationsOverASocket) {
    // The sample request comes from a page of example.com, which the world names.
    sensor->options.GetValue() = {"ORIGIN=http://example.com"};
    const uint16_t port = StartServer();
    std::string header;
    TestClient hybi;
    ASSERT_TRUE(hybi.Open(port));
    hybi.SendRaw("GET /chat HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 8\r\n\r\n");
    ASSERT_TRUE(hybi.ReadHeader(header));
    EXPECT_EQ(header.rfind("HTTP/1.1 101", 0), 0u);
    EXPECT_NE(header.find("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo=\r\n"), std::string::npos);
    hybi.SendFrame(0x81, "eight");
    WaitForMessages(1);

    // The oldest generation: two key headers, eight key bytes after the request, an MD5 answer.
    TestClient hixie;
    ASSERT_TRUE(hixie.Open(port));
    hixie.SendRaw("GET /demo HTTP/1.1\r\nHost: example.com\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Key2: 12998 5 Y3 1  .P00\r\nUpgrade: WebSocket\r\n"
                  "Sec-WebSocket-Key1: 4 @1  46546xW%0l 1 5\r\nOrigin: http://example.com\r\n\r\n^n:ds[4U");
    ASSERT_TRUE(hixie.ReadHeader(header));
    EXPECT_EQ(header.substr(0, header.find("\r\n")), "HTTP/1.1 101 WebSocket Protocol Handshake");
    EXPECT_EQ(hixie.ReadBytes(16), "8jKS'y:G*Co,Wxa-");
    hixie.SendRaw(std::string("\x00zero\xFF", 6));
    WaitForMessages(2);

    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(sensor->message.GetValue(), (std::vector<std::string>{"eight", "zero"}));
}

TEST_F(WebSocketSensorFixture, APortInUseIsReportedAndLeavesTheSensorInactive) {
    OSocket occupant;
    ASSERT_TRUE(occupant.OpenServer(0) && occupant.Bind() && occupant.Listen());
    sensor->port.GetValue() = occupant.GetLocalPort();
    env.TakeLog();
    env.world->UpdateWebSocketSensors();
    EXPECT_FALSE(sensor->GetIsActiveField().GetValue());
    EXPECT_NE(env.TakeLog().find("WebSocketSensor cannot listen on port " + std::to_string(occupant.GetLocalPort())),
              std::string::npos);
    // Tried again each frame, said once.
    env.world->UpdateWebSocketSensors();
    EXPECT_EQ(env.TakeLog().find("cannot listen"), std::string::npos);
    occupant.Close();
    env.world->UpdateWebSocketSensors();
    EXPECT_TRUE(sensor->GetIsActiveField().GetValue());
}

TEST(WebSocketSensorTest, OptionsAndCountsOverInlineScenes) {
    struct Row {
        Strings options;
        bool echo;
        bool workaround;
    };
    const Row rows[] = {
        {{}, false, true},
        {{"echo_server_mode"}, true, false},
        {{"ECHO_SERVER_MODE", "USE_IPAD_LATENCY_WORKAROUND"}, true, true},
        {{"USE_IPAD_LATENCY_WORKAROUND", "Echo_Server_Mode"}, true, false},
        {{"something else"}, false, true},
    };
    for (const Row& row : rows) {
        const WebSocketSensor::ServerOptions parsed = WebSocketSensor::ParseOptions(row.options);
        EXPECT_EQ(parsed.echo, row.echo);
        EXPECT_EQ(parsed.latencyWorkaround, row.workaround);
    }

    // A stopped sensor counts as served, here and in a loaded Inline scene's context.
    testsupport::NodeTestEnv env(testsupport::NodeClasses(AddNetworkingNodeClasses));
    testsupport::FreeStandingContext inlineScene(&env.registry);
    env.world->AddChildContext(&inlineScene);
    SPtr<WebSocketSensor> top = env.Make<WebSocketSensor>("WebSocketSensor");
    SPtr<WebSocketSensor> inner = env.Make<WebSocketSensor>("WebSocketSensor", &inlineScene);
    top->GetEnabled()->GetValue() = false;
    inner->GetEnabled()->GetValue() = false;
    env.world->AddWebSocketSensor(top.Get());
    env.world->AddWebSocketSensor(top.Get());
    inlineScene.AddWebSocketSensor(inner.Get());
    EXPECT_EQ(env.world->UpdateWebSocketSensors(), 2);
    env.world->RemoveWebSocketSensor(top.Get());
    inlineScene.RemoveWebSocketSensor(inner.Get());
    env.world->RemoveChildContext(&inlineScene);
}

} // namespace
