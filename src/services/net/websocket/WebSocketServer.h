#pragma once

#include <atomic>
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
class WebSocketServer {
public:
    WebSocketServer();
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;
    ~WebSocketServer();

    // The settings of the next run; echo and the latency workaround go to the connections made in it.
    void Configure(uint16_t port, bool echo, bool latencyWorkaround, bool everyInterface = false);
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

    // The connection class the request's protocol version asks for; null for a version not served.
    static std::unique_ptr<WebSocketConnectionBase> CreateConnection(std::unique_ptr<ByteChannel> channel,
                                                                     const WebSocketRequest& request, bool echo,
                                                                     bool latencyWorkaround);

private:
    struct Handshake {
        std::thread thread;
        std::atomic<bool> done{false};
    };

    void _Run(std::unique_ptr<OSocket> listener);
    void _Serve(std::unique_ptr<ByteChannel> client);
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
};

} // namespace core
