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
// certificate store and name the host; anything less fails the handshake. The socket does not block, so
// every wait is a short slice that a cancel flag ends, however a server spaces out its bytes.
class TlsChannel final : public ByteChannel {
public:
    ~TlsChannel() override;

    // Null with the reason in failure when the TLS handshake does not complete within the time (the whole
    // handshake's, however the server spaces its bytes), or the cancel flag is set meanwhile.
    static std::unique_ptr<TlsChannel> Open(std::unique_ptr<OSocket> socket, const std::string& host,
                                            int handshakeMilliseconds, std::string& failure,
                                            const std::atomic<bool>* cancel = nullptr);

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
    // Waits a slice for the socket to be ready for what the TLS library wants (its result's error);
    // false when it wants something else, the flag is set or the end has passed.
    bool _WaitForLibrary(int result, std::chrono::steady_clock::time_point end) const;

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
