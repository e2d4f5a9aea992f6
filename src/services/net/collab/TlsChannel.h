#pragma once

#include "services/net/websocket/ByteChannel.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace core {

class OSocket;

// A ByteChannel over TLS on a connected socket. The server's certificate must chain to the system's
// certificate store and name the host; anything less fails the handshake.
class TlsChannel final : public ByteChannel {
public:
    ~TlsChannel() override;

    // Null with the reason in failure when the TLS handshake does not complete within the time.
    static std::unique_ptr<TlsChannel> Open(std::unique_ptr<OSocket> socket, const std::string& host,
                                            int handshakeMilliseconds, std::string& failure);

    int Receive(char* buffer, int size) override;
    int Send(const char* bytes, int count) override;
    void SetTimeout(int milliseconds) override { m_timeout = milliseconds; }
    bool IsBroken() const override { return m_broken.load(); }
    void Shutdown() override;
    void Close() override;
    void SetCancelFlag(const std::atomic<bool>* flag) override { m_cancel = flag; }
    void SetDeadline(int milliseconds) override;

private:
    TlsChannel(std::unique_ptr<OSocket> socket, SSL_CTX* context, SSL* session);

    std::unique_ptr<OSocket> m_socket;
    SSL_CTX* m_context;
    SSL* m_session;
    int m_timeout = -1;
    const std::atomic<bool>* m_cancel = nullptr;
    bool m_hasDeadline = false;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_broken{false};
};

} // namespace core
