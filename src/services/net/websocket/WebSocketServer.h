#pragma once

#include "services/net/websocket/WebSocketMemoryBudget.h"
#include "services/net/websocket/WebSocketOriginPolicy.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace core {

class ByteChannel;
class OSocket;
class WebSocketConnectionBase;
struct WebSocketRequest;

// A WebSocket server on one TCP port: clients (a page, a tablet application) connect, and the frame takes
// their messages and sends to all of them. It listens on the loopback interface unless told to listen on
// every interface, since any client that reaches it can send events into the world. An accept thread takes
// the clients; each client's request and handshake are read on a thread of their own, so a slow client
// holds up no other, and each connection has threads of its own. Stopping the server ends the accept
// thread and the handshakes under way: connected clients stay until they leave or the server goes.
// Clients past the bounds below are refused with a close; a page of another site gets 403.
class WebSocketServer {
public:
    // Connections served at once, handshakes under way included.
    static constexpr size_t kMaxConnections = 64;
    // Handshakes read at once.
    static constexpr size_t kMaxHandshakes = 32;
    // What all connections together may hold: messages being received, waiting to be taken or sent.
    static constexpr size_t kMaxBufferedBytes = size_t{128} << 20;

    WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;
    ~WebSocketServer();

    // The settings of the next run; echo and the latency workaround go to the connections made in it.
    // Named origins are the only pages let in; with none, pages of the host the client addressed.
    void Configure(uint16_t port, bool echo, bool latencyWorkaround, bool everyInterface = false,
                   std::vector<std::string> expectedOrigins = {});
    // Listens on the configured port and starts the accept thread; true when it runs (also when it already
    // did), false when the port cannot be bound.
    bool Start();
    // Ends the accept thread and waits for it.
    void Stop();
    // The port the running server listens on (the one the system chose for port 0); 0 while it does not.
    uint16_t GetListeningPort() const { return m_listeningPort; }
    // Whether the running server listens on every interface (else on the loopback one only).
    bool ListensOnEveryInterface() const { return m_listeningEverywhere; }
    bool IsAcceptThreadRunning() const { return m_running; }

    // The messages queued by every connection, connection by connection in the order they were accepted.
    std::vector<std::string> TakeMessages();
    std::vector<std::string> TakeBinaryMessages();
    // Drops the connections whose client left or failed.
    void RemoveClosedConnections();
    // One message to every connection; it is queued for sending, so no client can hold the caller.
    void SendToAll(const std::string& text);
    void SendBinaryToAll(const std::string& bytes);
    size_t GetConnectionCount() const;
    // Text and binary messages waiting in all connections.
    size_t GetQueuedMessageCount() const;
    // Bytes the connections hold against the server's bound.
    size_t GetBufferedBytes() const { return m_budget.GetUsed(); }
    // Clients refused so far: for want of room (connections, handshakes, threads) and for their page.
    size_t GetRefusedForRoomCount() const { return m_refusedForRoom; }
    size_t GetRefusedForOriginCount() const { return m_refusedForOrigin; }

    // The connection class the request's protocol version asks for; null for a version not served.
    static std::unique_ptr<WebSocketConnectionBase> CreateConnection(std::unique_ptr<ByteChannel> channel,
                                                                     const WebSocketRequest& request, bool echo,
                                                                     bool latencyWorkaround);

private:
    struct Handshake {
        std::thread thread;
        std::atomic<bool> done{false};
        // Set to end the handshake: the server stops, or a newer client needs its room.
        std::atomic<bool> cancel{false};
        std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    };

    void _Run(std::unique_ptr<OSocket> listener);
    // Whether an accepted client may have a handshake: the oldest idle one gives way when all are taken.
    bool _MakeRoom(std::list<Handshake>& handshakes);
    // Connections and handshakes under way.
    size_t _CountOpen(const std::list<Handshake>& handshakes) const;
    void _Serve(std::unique_ptr<ByteChannel> client, Handshake& handshake);
    // Joins the handshake threads that have ended (all of them with wait, once the stop is asked).
    void _JoinHandshakes(std::list<Handshake>& handshakes, bool wait);

    mutable std::mutex m_listMutex;
    std::vector<std::unique_ptr<WebSocketConnectionBase>> m_connections;

    std::thread m_acceptThread;
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_running{false};
    std::atomic<uint16_t> m_listeningPort{0};
    std::atomic<bool> m_listeningEverywhere{false};
    uint16_t m_port = 9998;
    bool m_everyInterface = false;
    bool m_echo = false;
    bool m_latencyWorkaround = true;
    WebSocketOriginPolicy m_originPolicy;
    WebSocketMemoryBudget m_budget{kMaxBufferedBytes};
    std::atomic<size_t> m_refusedForRoom{0};
    std::atomic<size_t> m_refusedForOrigin{0};
};

} // namespace core
