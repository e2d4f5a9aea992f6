#include "services/net/websocket/WebSocketServer.h"

#include "services/net/OSocket.h"
#include "services/net/websocket/ByteChannel.h"
#include "services/net/websocket/SocketChannel.h"
#include "services/net/websocket/WebSocketConnectionBase.h"
#include "services/net/websocket/WebSocketConnectionV0.h"
#include "services/net/websocket/WebSocketConnectionV13.h"
#include "services/net/websocket/WebSocketConnectionV8.h"
#include "services/net/websocket/WebSocketRequest.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace core {

namespace {

// How long one accept wait lasts: Stop waits at most about this long for an idle accept thread.
constexpr int kWebSocketAcceptWaitMs = 100;
// A client gets this long to send its whole request and take the answer; a silent one must not keep its
// thread.
constexpr int kWebSocketHandshakeLimitMs = 3000;
// When all handshakes are taken, the oldest gives way to a new client once it has had this long, which a
// real client needs a small part of; a client past them is closed unanswered.
constexpr int kWebSocketHandshakeRoomMs = 250;
// A client that takes no data for this long while a frame waits for it is dropped.
constexpr int kWebSocketSendLimitMs = 5000;

} // namespace

WebSocketServer::WebSocketServer() = default;

WebSocketServer::~WebSocketServer() {
    Stop();
    std::vector<std::unique_ptr<WebSocketConnectionBase>> connections;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        connections.swap(m_connections);
    }
    connections.clear();
}

void WebSocketServer::Configure(uint16_t port, bool echo, bool latencyWorkaround, bool everyInterface,
                                std::vector<std::string> expectedOrigins) {
    m_port = port;
    m_everyInterface = everyInterface;
    m_originPolicy = WebSocketOriginPolicy(std::move(expectedOrigins), everyInterface);
    m_echo = echo;
    m_latencyWorkaround = latencyWorkaround;
    m_stopRequest = false;
}

bool WebSocketServer::Start() {
    if (m_acceptThread.joinable())
        return true;
    // Bound here, not on the thread, so that a port in use is known to the caller at once.
    auto listener = std::make_unique<OSocket>();
    listener->SetTimeout(kWebSocketAcceptWaitMs);
    if (!listener->OpenServer(m_port, !m_everyInterface) || !listener->Bind() || !listener->Listen()) {
        listener->Close();
        return false;
    }
    m_listeningPort = listener->GetLocalPort();
    m_listeningEverywhere = m_everyInterface;
    m_stopRequest = false;
    m_running = true;
    try {
        m_acceptThread = std::thread([this, socket = std::move(listener)]() mutable { _Run(std::move(socket)); });
    } catch (const std::system_error&) {
        m_running = false;
        m_listeningPort = 0;
        return false;
    }
    return true;
}

void WebSocketServer::Stop() {
    m_stopRequest = true;
    if (m_acceptThread.joinable())
        m_acceptThread.join();
}

void WebSocketServer::_Run(std::unique_ptr<OSocket> listener) {
    std::list<Handshake> handshakes;
    while (!m_stopRequest) {
        _JoinHandshakes(handshakes, false);
        OSocket* accepted = listener->Accept();
        if (!accepted) {
            // A failing accept (no descriptors left, say) must not spin.
            if (listener->GetState() == OSocket::Error)
                std::this_thread::sleep_for(std::chrono::milliseconds(kWebSocketAcceptWaitMs));
            continue;
        }
        std::unique_ptr<OSocket> socket(accepted);
        if (!_MakeRoom(handshakes) || _CountOpen(handshakes) >= kMaxConnections) {
            // The socket's descriptor is not closed by its destructor.
            socket->Close();
            ++m_refusedForRoom;
            continue;
        }
        socket->SetNoDelay();
        socket->SetSendTimeout(kWebSocketSendLimitMs);
        Handshake& handshake = handshakes.emplace_back();
        try {
            handshake.thread = std::thread([this, &handshake, channel = std::make_unique<SocketChannel>(std::move(socket))]() mutable {
                _Serve(std::move(channel), handshake);
                handshake.done = true;
            });
        } catch (const std::system_error&) {
            // No thread to be had: the client is refused like one past the bounds.
            handshakes.pop_back();
            ++m_refusedForRoom;
        }
    }
    for (Handshake& handshake : handshakes)
        handshake.cancel = true;
    _JoinHandshakes(handshakes, true);
    listener->Close();
    m_listeningPort = 0;
    m_running = false;
}

size_t WebSocketServer::_CountOpen(const std::list<Handshake>& handshakes) const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    size_t count = m_connections.size();
    for (const Handshake& handshake : handshakes)
        if (!handshake.done)
            ++count;
    return count;
}

bool WebSocketServer::_MakeRoom(std::list<Handshake>& handshakes) {
    size_t active = 0;
    Handshake* oldest = nullptr;
    for (Handshake& handshake : handshakes) {
        if (handshake.cancel || handshake.done)
            continue;
        ++active;
        if (!oldest || handshake.started < oldest->started)
            oldest = &handshake;
    }
    if (active < kMaxHandshakes)
        return true;
    // Those given up are still in the list until their threads end; they may not pile up either.
    if (handshakes.size() >= 2 * kMaxHandshakes ||
        std::chrono::steady_clock::now() - oldest->started < std::chrono::milliseconds(kWebSocketHandshakeRoomMs))
        return false;
    oldest->cancel = true;
    return true;
}

void WebSocketServer::_JoinHandshakes(std::list<Handshake>& handshakes, bool wait) {
    for (auto it = handshakes.begin(); it != handshakes.end();) {
        if (!wait && !it->done) {
            ++it;
            continue;
        }
        it->thread.join();
        it = handshakes.erase(it);
    }
}

void WebSocketServer::_Serve(std::unique_ptr<ByteChannel> client, Handshake& handshake) {
    client->SetCancelFlag(&handshake.cancel);
    client->SetDeadline(kWebSocketHandshakeLimitMs);
    client->SetTimeout(-1);
    WebSocketRequest request;
    ReadHttpRequest(*client, request);
    if (!m_originPolicy.Allows(request)) {
        ++m_refusedForOrigin;
        const std::string refusal = "HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        SendAll(*client, refusal.data(), refusal.size());
        return;
    }
    std::unique_ptr<WebSocketConnectionBase> connection =
        CreateConnection(std::move(client), request, m_echo, m_latencyWorkaround);
    // A request of no served version, or a failed handshake, gets no answer: the socket just closes.
    if (!connection || !connection->Handshake())
        return;
    connection->SetMemoryBudget(&m_budget);
    if (!connection->Start()) {
        ++m_refusedForRoom;
        return;
    }
    std::lock_guard<std::mutex> lock(m_listMutex);
    m_connections.push_back(std::move(connection));
    // Under the lock, so that the client is never counted both as a handshake and as a connection.
    handshake.done = true;
}

std::unique_ptr<WebSocketConnectionBase> WebSocketServer::CreateConnection(std::unique_ptr<ByteChannel> channel,
                                                                           const WebSocketRequest& request,
                                                                           bool echo, bool latencyWorkaround) {
    if (request.version == 0)
        return std::make_unique<WebSocketConnectionV0>(std::move(channel), request, echo, latencyWorkaround);
    if (request.version >= 4 && request.version <= 8)
        return std::make_unique<WebSocketConnectionV8>(std::move(channel), request, echo, latencyWorkaround);
    if (request.version == 13)
        return std::make_unique<WebSocketConnectionV13>(std::move(channel), request, echo, latencyWorkaround);
    return nullptr;
}

std::vector<std::string> WebSocketServer::TakeMessages() {
    std::vector<std::string> messages;
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const auto& connection : m_connections)
        connection->TakeTextMessages(messages);
    return messages;
}

std::vector<std::string> WebSocketServer::TakeBinaryMessages() {
    std::vector<std::string> messages;
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const auto& connection : m_connections)
        connection->TakeBinaryMessages(messages);
    return messages;
}

void WebSocketServer::RemoveClosedConnections() {
    std::vector<std::unique_ptr<WebSocketConnectionBase>> closed;
    {
        std::lock_guard<std::mutex> lock(m_listMutex);
        auto kept = m_connections.begin();
        for (auto& connection : m_connections) {
            if (connection->IsClosed())
                closed.push_back(std::move(connection));
            else
                *kept++ = std::move(connection);
        }
        m_connections.erase(kept, m_connections.end());
    }
    // Their threads have ended or are about to; joined outside the lock.
    closed.clear();
}

void WebSocketServer::SendToAll(const std::string& text) {
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const auto& connection : m_connections)
        connection->SendText(text);
}

void WebSocketServer::SendBinaryToAll(const std::string& bytes) {
    std::lock_guard<std::mutex> lock(m_listMutex);
    for (const auto& connection : m_connections)
        connection->SendBinary(bytes);
}

size_t WebSocketServer::GetConnectionCount() const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    return m_connections.size();
}

size_t WebSocketServer::GetQueuedMessageCount() const {
    std::lock_guard<std::mutex> lock(m_listMutex);
    size_t count = 0;
    for (const auto& connection : m_connections)
        count += connection->GetQueuedMessageCount();
    return count;
}

} // namespace core
