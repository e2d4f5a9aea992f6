#include "services/net/collab/TlsChannel.h"

#include "services/net/OSocket.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>

namespace core {

namespace {

constexpr int kTlsSliceMs = 50;

std::string LastTlsError(const char* fallback) {
    const unsigned long code = ERR_get_error();
    if (code == 0)
        return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

// Bounds the blocking reads and writes of the handshake.
void SetSocketTimeouts(int descriptor, int milliseconds) {
    timeval limit{milliseconds / 1000, (milliseconds % 1000) * 1000};
    setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(descriptor, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

TlsChannel::TlsChannel(std::unique_ptr<OSocket> socket, SSL_CTX* context, SSL* session)
    : m_socket(std::move(socket)), m_context(context), m_session(session) {}

TlsChannel::~TlsChannel() {
    Close();
    SSL_free(m_session);
    SSL_CTX_free(m_context);
}

std::unique_ptr<TlsChannel> TlsChannel::Open(std::unique_ptr<OSocket> socket, const std::string& host,
                                             int handshakeMilliseconds, std::string& failure) {
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context) {
        failure = LastTlsError("no TLS context");
        return nullptr;
    }
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_default_verify_paths(context);
    SSL* session = SSL_new(context);
    if (!session) {
        failure = LastTlsError("no TLS session");
        SSL_CTX_free(context);
        return nullptr;
    }
    std::unique_ptr<TlsChannel> channel(new TlsChannel(std::move(socket), context, session));
    const int descriptor = channel->m_socket->GetDescriptor();
    SSL_set_tlsext_host_name(session, host.c_str());
    SSL_set1_host(session, host.c_str());
    SSL_set_fd(session, descriptor);
    SetSocketTimeouts(descriptor, handshakeMilliseconds);
    ERR_clear_error();
    if (SSL_connect(session) != 1) {
        const long verified = SSL_get_verify_result(session);
        failure = verified != X509_V_OK ? X509_verify_cert_error_string(verified)
                                        : LastTlsError("the TLS handshake did not complete");
        channel->m_broken = true;
        return nullptr;
    }
    SetSocketTimeouts(descriptor, 0);
    return channel;
}

void TlsChannel::SetDeadline(int milliseconds) {
    m_hasDeadline = milliseconds >= 0;
    if (m_hasDeadline)
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

int TlsChannel::Receive(char* buffer, int size) {
    if (m_broken || size <= 0)
        return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(0, m_timeout));
    for (;;) {
        if (SSL_pending(m_session) == 0) {
            int slice = kTlsSliceMs;
            const auto left = [](Clock::time_point until) {
                return static_cast<int>(std::max<long long>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count()));
            };
            if (m_timeout >= 0)
                slice = std::min(slice, left(end));
            if (m_hasDeadline)
                slice = std::min(slice, left(m_deadline));
            pollfd entry{m_socket->GetDescriptor(), POLLIN, 0};
            const int ready = poll(&entry, 1, slice);
            if (ready < 0 && errno != EINTR) {
                m_broken = true;
                return -1;
            }
            if (ready <= 0) {
                if ((m_cancel && m_cancel->load()) || (m_hasDeadline && Clock::now() >= m_deadline)) {
                    m_broken = true;
                    return -1;
                }
                if (m_timeout >= 0 && Clock::now() >= end)
                    return 0;
                continue;
            }
        }
        const int received = SSL_read(m_session, buffer, size);
        if (received > 0)
            return received;
        const int error = SSL_get_error(m_session, received);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) {
            m_broken = true;
            return -1;
        }
        if (m_timeout >= 0 && Clock::now() >= end)
            return 0;
    }
}

int TlsChannel::Send(const char* bytes, int count) {
    if (m_broken)
        return -1;
    const int sent = SSL_write(m_session, bytes, count);
    if (sent <= 0) {
        m_broken = true;
        return -1;
    }
    return sent;
}

void TlsChannel::Shutdown() {
    m_broken = true;
    if (m_socket)
        m_socket->Shutdown();
}

void TlsChannel::Close() {
    if (m_socket && m_socket->GetDescriptor() >= 0) {
        if (!m_broken)
            SSL_shutdown(m_session);
        m_socket->Close();
    }
}

} // namespace core
