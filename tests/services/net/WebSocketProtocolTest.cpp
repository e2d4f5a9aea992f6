#include "services/net/websocket/MemoryChannel.h"
#include "services/net/websocket/WebSocketConnectionBase.h"
#include "services/net/websocket/WebSocketConnectionV0.h"
#include "services/net/websocket/WebSocketConnectionV13.h"
#include "services/net/websocket/WebSocketConnectionV8.h"
#include "services/net/websocket/WebSocketRequest.h"
#include "services/net/websocket/WebSocketServer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace core;

namespace {

// A client frame: the first byte as given, a mask over the payload unless `masked` is false, and the
// shortest length form unless `length` forces a stated length.
std::string ClientFrame(uint8_t first, const std::string& payload, bool masked = true) {
    std::string frame(1, static_cast<char>(first));
    const uint8_t maskBit = masked ? 0x80 : 0x00;
    if (payload.size() <= 125) {
        frame.push_back(static_cast<char>(maskBit | payload.size()));
    } else {
        frame.push_back(static_cast<char>(maskBit | 126));
        frame.push_back(static_cast<char>(payload.size() >> 8));
        frame.push_back(static_cast<char>(payload.size() & 0xFF));
    }
    const uint8_t key[4] = {0x37, 0xFA, 0x21, 0x3D};
    if (masked)
        frame.append(reinterpret_cast<const char*>(key), 4);
    for (size_t i = 0; i < payload.size(); ++i)
        frame.push_back(static_cast<char>(static_cast<uint8_t>(payload[i]) ^ (masked ? key[i % 4] : 0)));
    return frame;
}

std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (int value : values)
        bytes.push_back(static_cast<char>(value));
    return bytes;
}

struct Outcome {
    std::vector<std::string> messages;
    std::vector<bool> binary;
    // Everything the connection queued for sending, in order.
    std::string sent;
    bool closed = false;
};

// Feeds the bytes to a connection of the version, a few bytes per receive, and reads until they run out.
Outcome Read(int version, const std::string& input, bool echo = false) {
    WebSocketRequest request;
    request.version = version;
    std::unique_ptr<WebSocketConnectionBase> connection = WebSocketServer::CreateConnection(
        std::make_unique<MemoryChannel>(input, 3), request, echo, false);
    Outcome outcome;
    for (int pass = 0; pass < 64; ++pass) {
        std::string message;
        bool isBinary = false;
        if (connection->ReadMessage(message, isBinary)) {
            outcome.messages.push_back(message);
            outcome.binary.push_back(isBinary);
        }
        if (connection->IsClosed())
            break;
    }
    outcome.sent = connection->TakeQueuedOutput();
    outcome.closed = connection->IsClosed();
    return outcome;
}

std::string Close13(int code) {
    return Bytes({0x88, 0x02, code >> 8, code & 0xFF});
}

TEST(WebSocketRequestTest, VersionPicksTheConnectionClass) {
    enum Kind { None, V0, V8, V13 };
    struct Row {
        const char* headers;
        Kind kind;
    };
    const Row rows[] = {
        {"Sec-WebSocket-Key: k\r\nSec-WebSocket-Version: 13\r\n", V13},
        {"Sec-WebSocket-Version: 8\r\n", V8},
        {"Sec-WebSocket-Version: 7\r\n", V8},
        {"Sec-WebSocket-Version: 4\r\n", V8},
        {"Sec-WebSocket-Version: 9\r\n", None},
        {"Sec-WebSocket-Version:  +13x\r\n", V13},
        {"Sec-WebSocket-Version: 99999999999999999999\r\n", None},
        {"Sec-WebSocket-Key1: 1 2\r\nSec-WebSocket-Key2: 3 4\r\n", V0},
        // The last line that sets the version wins.
        {"Sec-WebSocket-Version: 13\r\nSec-WebSocket-Key1: 1 2\r\n", V0},
        {"Host: example\r\n", None},
        {"sec-websocket-version: 13\r\n", None},
        // A request cut off before its empty line is judged by what came.
        {"Sec-WebSocket-Version: 13\r\nHost: exa", V13},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.headers);
        WebSocketRequest request;
        MemoryChannel channel(std::string("GET / HTTP/1.1\r\n") + row.headers + "\r\nleft over");
        ReadHttpRequest(channel, request);
        std::unique_ptr<WebSocketConnectionBase> connection =
            WebSocketServer::CreateConnection(std::make_unique<MemoryChannel>(), request, false, false);
        const WebSocketConnectionBase* made = connection.get();
        const Kind kind = !made                                                   ? None
                          : dynamic_cast<const WebSocketConnectionV0*>(made) ? V0
                          : dynamic_cast<const WebSocketConnectionV8*>(made) ? V8
                                                                              : V13;
        EXPECT_EQ(kind, row.kind);
    }
}

TEST(WebSocketRequestTest, HeaderValuesAndBoundedLines) {
    WebSocketRequest request;
    MemoryChannel channel("GET /chat?room=1 HTTP/1.1\r\nHost: server.example.com\r\nOrigin: http://example.com\r\n"
                          "Sec-WebSocket-Protocol: chat\r\nUpgrade: websocket\r\n\r\n");
    ReadHttpRequest(channel, request);
    EXPECT_EQ(request.resource, "/chat?room=1");
    EXPECT_EQ(request.host, "server.example.com");
    EXPECT_EQ(request.origin, "http://example.com");
    EXPECT_EQ(request.protocol, "chat");
    EXPECT_EQ(request.version, -1);

    // A line without end must not grow without limit: the reader gives up on it.
    MemoryChannel endless(std::string(100000, 'a'));
    EXPECT_EQ(ReadHttpLine(endless), "");
    EXPECT_GT(endless.GetUnread(), 50000u);
}

TEST(WebSocketHandshakeTest, AnswersOfBothGenerations) {
    // The sample key of the standard and its accept value.
    EXPECT_EQ(WebSocketConnectionV13::ComputeAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");

    // The sample challenge of the oldest protocol, whose 8 key bytes follow the request.
    WebSocketRequest request;
    request.version = 0;
    request.key1 = "4 @1  46546xW%0l 1 5";
    request.key2 = "12998 5 Y3 1  .P00";
    request.host = "example.com";
    request.resource = "/demo";
    request.origin = "http://example.com";
    auto channel = std::make_unique<MemoryChannel>("^n:ds[4U");
    MemoryChannel& output = *channel;
    WebSocketConnectionV0 connection(std::move(channel), request, false, false);
    ASSERT_TRUE(connection.Handshake());
    const std::string answer = output.TakeOutput();
    EXPECT_EQ(answer.substr(0, answer.find("\r\n")), "HTTP/1.1 101 WebSocket Protocol Handshake");
    EXPECT_NE(answer.find("Sec-WebSocket-Location: ws://example.com/demo\r\n"), std::string::npos);
    EXPECT_EQ(answer.substr(answer.size() - 16), "8jKS'y:G*Co,Wxa-");

    // Remainders are dropped; a value without a blank fails the handshake.
    EXPECT_EQ(WebSocketConnectionV0::ComputeKeyNumber("1  1"), 5u);
    EXPECT_FALSE(WebSocketConnectionV0::ComputeKeyNumber("123"));
    EXPECT_FALSE(WebSocketConnectionV0::ComputeKeyNumber(" 99999999999999999999999"));
}

TEST(WebSocketFrameTest, LengthForms) {
    EXPECT_EQ(EncodeWebSocketFrame(1, std::string(125, 'a')).substr(0, 2), Bytes({0x81, 125}));
    EXPECT_EQ(EncodeWebSocketFrame(1, std::string(126, 'a')).substr(0, 4), Bytes({0x81, 0x7E, 0x00, 0x7E}));
    const std::string big = EncodeWebSocketFrame(2, std::string(65536, 'a'));
    EXPECT_EQ(big.substr(0, 10), Bytes({0x82, 0x7F, 0, 0, 0, 0, 0, 1, 0, 0}));
    EXPECT_EQ(big.size(), 65546u);
}

TEST(WebSocketFrameTest, Version13Reading) {
    struct Row {
        const char* what;
        std::string input;
        std::vector<std::string> messages;
        std::string sent;
        bool closed;
    };
    const std::string hostileLength = Bytes({0x82, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4});
    const Row rows[] = {
        {"fragments", ClientFrame(0x01, "Hel") + ClientFrame(0x80, "lo"), {"Hello"}, "", false},
        {"character split over fragments",
         ClientFrame(0x01, "a\xE2\x82") + ClientFrame(0x80, "\xAC"),
         {"a\xE2\x82\xAC"},
         "",
         false},
        {"text ends inside a character", ClientFrame(0x81, "a\xE2\x82") + ClientFrame(0x81, "b"), {}, Close13(1007),
         false},
        {"invalid UTF-8", ClientFrame(0x81, "a\xFF"), {}, Close13(1007), true},
        {"ping", ClientFrame(0x89, "x"), {}, Bytes({0x8A, 0x01, 'x'}), false},
        {"close with reason", ClientFrame(0x88, Bytes({0x03, 0xE9}) + "bye"), {}, Close13(1000), true},
        {"close 1005", ClientFrame(0x88, Bytes({0x03, 0xED})), {}, Close13(1002), true},
        {"close with bad reason", ClientFrame(0x88, Bytes({0x03, 0xE8, 0xC3})), {}, Close13(1007), true},
        {"unmasked", ClientFrame(0x81, "hi", false), {}, Close13(1002), true},
        {"length 2^63", hostileLength, {}, Close13(1009), true},
        {"unknown opcode, then nothing more is delivered",
         ClientFrame(0x83, "?") + ClientFrame(0x81, "late"),
         {},
         Close13(1002),
         false},
        {"reserved bit", ClientFrame(0xC1, "r"), {}, Close13(1002), false},
        {"new message inside a fragmented one", ClientFrame(0x01, "a") + ClientFrame(0x81, "b"), {}, Close13(1002),
         false},
        {"long control frame", ClientFrame(0x89, std::string(126, 'p')), {}, Close13(1002), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const Outcome outcome = Read(13, row.input);
        EXPECT_EQ(outcome.messages, row.messages);
        EXPECT_EQ(outcome.sent, row.sent);
        EXPECT_EQ(outcome.closed, row.closed);
    }

    const Outcome binary = Read(13, ClientFrame(0x02, Bytes({0, 1})) + ClientFrame(0x80, Bytes({2})), true);
    EXPECT_EQ(binary.messages, std::vector<std::string>{Bytes({0, 1, 2})});
    EXPECT_EQ(binary.binary, std::vector<bool>{true});
    EXPECT_EQ(binary.sent, Bytes({0x82, 3, 0, 1, 2}));
}

TEST(WebSocketFrameTest, Version8AndVersion0Reading) {
    const Outcome unmasked = Read(8, ClientFrame(0x81, "hi", false) + ClientFrame(0x88, Bytes({0x03, 0xE8})));
    EXPECT_EQ(unmasked.messages, std::vector<std::string>{"hi"});
    EXPECT_EQ(unmasked.sent, Bytes({0x88, 0x00}));
    EXPECT_TRUE(unmasked.closed);
    EXPECT_EQ(Read(8, ClientFrame(0x88, Bytes({0x03, 0xE9, 'x'}))).sent, Bytes({0x88, 0x02, 0x03, 0xE9}));
    EXPECT_EQ(Read(8, ClientFrame(0xC1, "r")).sent, Bytes({0x88, 0x00}));

    const Outcome old = Read(0, Bytes({0x00, 'h', 'i', 0xFF, 0x42, 0xFF, 0x03, 'a', 'b', 'c', 0xFF, 0x00}), true);
    EXPECT_EQ(old.messages, (std::vector<std::string>{"hi", "abc"}));
    EXPECT_EQ(old.sent, Bytes({0x00, 'h', 'i', 0xFF, 0x00, 'a', 'b', 'c', 0xFF}));
}

// The oldest generation's text frames are read by the buffer: a large message takes a few receives, not
// one a byte.
TEST(WebSocketFrameTest, Version0ReadsByTheBuffer) {
    const std::string text(size_t{1} << 20, 'v');
    WebSocketRequest request;
    request.version = 0;
    auto channel = std::make_unique<MemoryChannel>(std::string(1, '\0') + text + "\xFF");
    MemoryChannel& counted = *channel;
    std::unique_ptr<WebSocketConnectionBase> connection =
        WebSocketServer::CreateConnection(std::move(channel), request, false, false);
    std::string message;
    bool isBinary = true;
    ASSERT_TRUE(connection->ReadMessage(message, isBinary));
    EXPECT_EQ(message, text);
    EXPECT_FALSE(isBinary);
    EXPECT_LT(counted.GetReceiveCount(), 200u);
}

} // namespace
