#include "services/net/OSocket.h"

#include <arpa/inet.h>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using core::OSocket;

namespace {

// A listening socket on 127.0.0.1 with a port chosen by the system.
std::unique_ptr<OSocket> OpenListener() {
    auto server = std::make_unique<OSocket>();
    EXPECT_TRUE(server->OpenServer(0, true));
    EXPECT_EQ(server->GetState(), OSocket::Opened);
    EXPECT_TRUE(server->Bind());
    EXPECT_EQ(server->GetState(), OSocket::Bound);
    EXPECT_TRUE(server->Listen());
    EXPECT_EQ(server->GetState(), OSocket::Listening);
    return server;
}

struct Pair {
    std::unique_ptr<OSocket> server;
    std::unique_ptr<OSocket> client;
    std::unique_ptr<OSocket> peer;
};

Pair Connect() {
    Pair pair;
    pair.server = OpenListener();
    pair.client = std::make_unique<OSocket>();
    EXPECT_TRUE(pair.client->OpenClient("127.0.0.1", pair.server->GetLocalPort()));
    EXPECT_TRUE(pair.client->Connect());
    EXPECT_EQ(pair.client->GetState(), OSocket::Connected);
    pair.server->SetTimeout(2000);
    pair.peer.reset(pair.server->Accept());
    EXPECT_NE(pair.peer, nullptr);
    if (pair.peer) {
        EXPECT_EQ(pair.peer->GetState(), OSocket::Connected);
    }
    EXPECT_EQ(pair.server->GetState(), OSocket::Listening);
    return pair;
}

void CloseAll(Pair& pair) {
    for (OSocket* s : {pair.client.get(), pair.peer.get(), pair.server.get()}) {
        if (s != nullptr)
            s->Close();
    }
}

TEST(OSocketTest, ClientAndServerExchangeData) {
    Pair pair = Connect();
    ASSERT_NE(pair.peer, nullptr);
    EXPECT_EQ(pair.client->SetNoDelay(), 0);
    EXPECT_EQ(pair.client->Send("hello", 5), 5);
    pair.peer->SetTimeout(2000);
    char buffer[16] = {};
    EXPECT_EQ(pair.peer->Receive(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    EXPECT_EQ(pair.peer->Send("back", 4), 4);
    pair.client->SetTimeout(-1);
    EXPECT_EQ(pair.client->Receive(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, 4), "back");
    CloseAll(pair);
}

TEST(OSocketTest, TimeOutsAndPeerClosing) {
    Pair pair = Connect();
    ASSERT_NE(pair.peer, nullptr);
    char buffer[8];
    // Time-out 0 only polls.
    EXPECT_EQ(pair.peer->Receive(buffer, sizeof buffer), 0);
    EXPECT_EQ(pair.peer->GetState(), OSocket::TimedOut);

    pair.client->Close();
    pair.client->Close(); // closing twice is harmless
    pair.peer->SetTimeout(2000);
    EXPECT_EQ(pair.peer->Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(pair.peer->GetState(), OSocket::PeerClosed);

    // Sending into a closed connection fails without ending the process.
    std::string block(65536, 'x');
    int result = 0;
    for (int i = 0; i < 100 && result >= 0; ++i)
        result = pair.peer->Send(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(result, -1);
    EXPECT_EQ(pair.peer->GetState(), OSocket::PeerClosed);
    CloseAll(pair);
}

// A reset is a socket error, unlike the peer's orderly close: Receive gives -1 and the error state.
TEST(OSocketTest, ReceiveAfterResetSetsTheErrorState) {
    std::unique_ptr<OSocket> server = OpenListener();
    int raw = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(raw, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->GetLocalPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(raw, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    server->SetTimeout(2000);
    std::unique_ptr<OSocket> peer(server->Accept());
    ASSERT_NE(peer, nullptr);
    // Linger 0: close sends a reset instead of the orderly end.
    linger abort{1, 0};
    ASSERT_EQ(setsockopt(raw, SOL_SOCKET, SO_LINGER, &abort, sizeof abort), 0);
    close(raw);
    peer->SetTimeout(2000);
    char buffer[8];
    EXPECT_EQ(peer->Receive(buffer, sizeof buffer), -1);
    EXPECT_EQ(peer->GetState(), OSocket::Error);
    peer->Close();
    server->Close();
}

TEST(OSocketTest, AcceptWithoutClientTimesOutAndStaysUsable) {
    std::unique_ptr<OSocket> server = OpenListener();
    server->SetTimeout(300);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(server->Accept(), nullptr);
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(server->GetState(), OSocket::TimedOut);
    EXPECT_GE(waited, std::chrono::milliseconds(250));
    EXPECT_LT(waited, std::chrono::seconds(3));

    OSocket client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", server->GetLocalPort()));
    ASSERT_TRUE(client.Connect());
    std::unique_ptr<OSocket> peer(server->Accept());
    EXPECT_NE(peer, nullptr);
    client.Close();
    if (peer)
        peer->Close();
    server->Close();
}

TEST(OSocketTest, FailuresSetTheErrorState) {
    OSocket unopened;
    EXPECT_FALSE(unopened.Bind());
    EXPECT_EQ(unopened.GetState(), OSocket::Error);
    EXPECT_FALSE(unopened.Connect());
    EXPECT_EQ(unopened.Send("x", 1), -1);
    char buffer[4];
    EXPECT_EQ(unopened.Receive(buffer, 4), -1);
    unopened.Close();

    // Nobody listens on this port any more.
    std::unique_ptr<OSocket> server = OpenListener();
    uint16_t port = server->GetLocalPort();
    server->Close();
    OSocket client;
    ASSERT_TRUE(client.OpenClient("127.0.0.1", port));
    EXPECT_FALSE(client.Connect());
    EXPECT_EQ(client.GetState(), OSocket::Error);
    client.Close();
}

} // namespace
