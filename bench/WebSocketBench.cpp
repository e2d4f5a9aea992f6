// WebSocket text messages from a client on loopback into the server's queue, beside the floor: the same
// frame bytes read by a bare socket loop that does no framing, unmasking or UTF-8 checking.
#include "services/net/OSocket.h"
#include "services/net/websocket/WebSocketServer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

using namespace core;

namespace {

// Each benchmark builds one burst of masked frames up front, then in every iteration sends it over
// loopback and spins until the far side has taken in all of it, so the time covers delivery as
// well as sending. The first waits on the server's message count, the second on a byte total kept
// by a reader thread. Connecting, the handshake and teardown stay outside the timed loops.
constexpr int kMessagesPerRound = 500;

// One masked text frame of a 32-byte payload.
std::string MaskedFrame() {
    const std::string payload(32, 'm');
    std::string frame("\x81", 1);
    // The top bit marks the payload as masked and the low seven hold its length, here 0x80 | 32 =
    // 0xA0. That short form reaches only to 125. With the 4-byte key a frame is 2 + 4 + 32 = 38
    // bytes, a burst 19,000.
    frame.push_back(static_cast<char>(0x80 | payload.size()));
    const char key[4] = {1, 2, 3, 4};
    frame.append(key, 4);
    for (size_t i = 0; i < payload.size(); ++i)
        frame.push_back(static_cast<char>(payload[i] ^ key[i % 4]));
    return frame;
}

void SendAllBytes(OSocket& socket, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        // Send may take only part of the buffer, so the loop resumes at the first unsent byte.
        const int n = socket.Send(bytes.data() + sent, static_cast<int>(bytes.size() - sent));
        if (n <= 0)
            return;
        sent += static_cast<size_t>(n);
    }
}

void BM_WebSocketMessagesIntoServer(benchmark::State& state) {
    WebSocketServer server;
    server.Configure(0, false, false);
    server.Start();
    OSocket client;
    client.OpenClient("127.0.0.1", server.GetListeningPort());
    client.Connect();
    client.SetNoDelay();
    SendAllBytes(client, "GET / HTTP/1.1\r\nHost: localhost\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                         "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
    std::string answer;
    client.SetTimeout(2000);
    // The reply can arrive in pieces, so read up to the blank line that ends the HTTP headers
    // before sending any frame.
    while (answer.find("\r\n\r\n") == std::string::npos) {
        char bytes[512];
        const int n = client.Receive(bytes, sizeof bytes);
        if (n <= 0)
            break;
        answer.append(bytes, static_cast<size_t>(n));
    }
    std::string burst;
    for (int i = 0; i < kMessagesPerRound; ++i)
        burst += MaskedFrame();
    for (auto _ : state) {
        SendAllBytes(client, burst);
        while (server.GetQueuedMessageCount() < kMessagesPerRound)
            std::this_thread::yield();
        benchmark::DoNotOptimize(server.TakeMessages());
    }
    client.Close();
    server.Stop();
    state.SetItemsProcessed(state.iterations() * kMessagesPerRound);
}
BENCHMARK(BM_WebSocketMessagesIntoServer)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_BareSocketReadFloor(benchmark::State& state) {
    OSocket listener;
    listener.OpenServer(0, true);
    listener.Bind();
    listener.Listen();
    listener.SetTimeout(2000);
    OSocket client;
    client.OpenClient("127.0.0.1", listener.GetLocalPort());
    // Connecting before Accept works on one thread because the listening socket's backlog
    // completes the handshake.
    client.Connect();
    client.SetNoDelay();
    std::unique_ptr<OSocket> peer(listener.Accept());
    peer->SetTimeout(-1);
    std::string burst;
    for (int i = 0; i < kMessagesPerRound; ++i)
        burst += MaskedFrame();
    std::atomic<size_t> received{0};
    std::thread reader([&] {
        char bytes[65536];
        for (;;) {
            const int n = peer->Receive(bytes, sizeof bytes);
            if (n <= 0)
                return;
            received += static_cast<size_t>(n);
        }
    });
    size_t expected = 0;
    for (auto _ : state) {
        SendAllBytes(client, burst);
        // The target grows with each round because received is never reset: 19,000, then 38,000
        // bytes.
        expected += burst.size();
        while (received.load() < expected)
            std::this_thread::yield();
    }
    client.Close();
    // Ends a Receive still blocking the reader. The join must precede Close, as the thread uses
    // peer until it returns.
    peer->Shutdown();
    reader.join();
    peer->Close();
    listener.Close();
    state.SetItemsProcessed(state.iterations() * kMessagesPerRound);
}
BENCHMARK(BM_BareSocketReadFloor)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
