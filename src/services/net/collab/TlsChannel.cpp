#include "services/net/collab/TlsChannel.h"

#include "services/net/OSocket.h"
#include "services/util/LibraryFunctions.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <fcntl.h>
#include <poll.h>

namespace core {

namespace {

constexpr int kTlsSliceMs = 50;
// A send that the server takes no byte of for this long fails.
constexpr int kTlsSendLimitMs = 10000;

// libssl and libcrypto are opened with the first secure channel, not by the engine's load; only their
// headers are used here. Macros of the headers that stand for a control call go through ctrl.
struct TlsFunctions {
    decltype(&TLS_client_method) clientMethod;
    decltype(&SSL_CTX_new) contextNew;
    decltype(&SSL_CTX_free) contextFree;
    decltype(&SSL_CTX_set_verify) contextSetVerify;
    decltype(&SSL_CTX_set_default_verify_paths) contextSetDefaultVerifyPaths;
    decltype(&SSL_new) sessionNew;
    decltype(&SSL_free) sessionFree;
    decltype(&SSL_ctrl) ctrl;
    decltype(&SSL_set1_host) set1Host;
    decltype(&SSL_set_fd) setFd;
    decltype(&SSL_connect) connect;
    decltype(&SSL_get_verify_result) getVerifyResult;
    decltype(&SSL_pending) pending;
    decltype(&SSL_read) read;
    decltype(&SSL_get_error) getError;
    decltype(&SSL_write) write;
    decltype(&SSL_shutdown) shutdown;
    decltype(&ERR_get_error) errGetError;
    decltype(&ERR_error_string_n) errErrorStringN;
    decltype(&ERR_clear_error) errClearError;
    decltype(&X509_verify_cert_error_string) verifyCertErrorString;
};

struct TlsLibraries {
    TlsFunctions functions;
    // Why the libraries could not be opened; empty when they were.
    std::string error;
};

// Never destroyed: a connection's thread may still open a channel while the program exits.
const TlsLibraries& Tls() {
    static const TlsLibraries* const opened = [] {
        auto* tls = new TlsLibraries;
        TlsFunctions& f = tls->functions;
        LibraryFunctions crypto("libcrypto.so.3");
        crypto.Bind(f.errGetError, "ERR_get_error");
        crypto.Bind(f.errErrorStringN, "ERR_error_string_n");
        crypto.Bind(f.errClearError, "ERR_clear_error");
        crypto.Bind(f.verifyCertErrorString, "X509_verify_cert_error_string");
        LibraryFunctions ssl("libssl.so.3");
        ssl.Bind(f.clientMethod, "TLS_client_method");
        ssl.Bind(f.contextNew, "SSL_CTX_new");
        ssl.Bind(f.contextFree, "SSL_CTX_free");
        ssl.Bind(f.contextSetVerify, "SSL_CTX_set_verify");
        ssl.Bind(f.contextSetDefaultVerifyPaths, "SSL_CTX_set_default_verify_paths");
        ssl.Bind(f.sessionNew, "SSL_new");
        ssl.Bind(f.sessionFree, "SSL_free");
        ssl.Bind(f.ctrl, "SSL_ctrl");
        ssl.Bind(f.set1Host, "SSL_set1_host");
        ssl.Bind(f.setFd, "SSL_set_fd");
        ssl.Bind(f.connect, "SSL_connect");
        ssl.Bind(f.getVerifyResult, "SSL_get_verify_result");
        ssl.Bind(f.pending, "SSL_pending");
        ssl.Bind(f.read, "SSL_read");
        ssl.Bind(f.getError, "SSL_get_error");
        ssl.Bind(f.write, "SSL_write");
        ssl.Bind(f.shutdown, "SSL_shutdown");
        tls->error = !ssl.IsComplete() ? ssl.GetError() : crypto.GetError();
        return tls;
    }();
    return *opened;
}

// Only reached once a channel exists, which the libraries opening made possible.
const TlsFunctions& Ssl() {
    return Tls().functions;
}

std::string LastTlsError(const char* fallback) {
    const unsigned long code = Ssl().errGetError();
    if (code == 0)
        return fallback;
    char text[256];
    Ssl().errErrorStringN(code, text, sizeof text);
    return text;
}

} // namespace

TlsChannel::TlsChannel(std::unique_ptr<OSocket> socket, SSL_CTX* context, SSL* session)
    : m_socket(std::move(socket)), m_context(context), m_session(session) {}

TlsChannel::~TlsChannel() {
    Close();
    Ssl().sessionFree(m_session);
    Ssl().contextFree(m_context);
}

std::unique_ptr<TlsChannel> TlsChannel::Open(std::unique_ptr<OSocket> socket, const std::string& host,
                                             int handshakeMilliseconds, std::string& failure,
                                             const std::atomic<bool>* cancel) {
    if (!Tls().error.empty()) {
        failure = Tls().error;
        return nullptr;
    }
    // Loading the system's certificates takes a while: a stop already asked for ends the open first.
    if (cancel && cancel->load()) {
        failure = "the TLS handshake was stopped";
        return nullptr;
    }
    const TlsFunctions& ssl = Ssl();
    SSL_CTX* context = ssl.contextNew(ssl.clientMethod());
    if (!context) {
        failure = LastTlsError("no TLS context");
        return nullptr;
    }
    ssl.contextSetVerify(context, SSL_VERIFY_PEER, nullptr);
    ssl.contextSetDefaultVerifyPaths(context);
    SSL* session = ssl.sessionNew(context);
    if (!session) {
        failure = LastTlsError("no TLS session");
        ssl.contextFree(context);
        return nullptr;
    }
    std::unique_ptr<TlsChannel> channel(new TlsChannel(std::move(socket), context, session));
    const int descriptor = channel->m_socket->GetDescriptor();
    // SSL_set_tlsext_host_name, a macro over the control call.
    ssl.ctrl(session, SSL_CTRL_SET_TLSEXT_HOSTNAME, TLSEXT_NAMETYPE_host_name,
             const_cast<char*>(host.c_str()));
    ssl.set1Host(session, host.c_str());
    ssl.setFd(session, descriptor);
    fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL, 0) | O_NONBLOCK);
    channel->m_cancel = cancel;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, handshakeMilliseconds));
    ssl.errClearError();
    int result = ssl.connect(session);
    while (result != 1 && channel->_WaitForLibrary(result, end))
        result = ssl.connect(session);
    if (result != 1) {
        const long verified = ssl.getVerifyResult(session);
        failure = verified != X509_V_OK ? ssl.verifyCertErrorString(verified)
                                        : LastTlsError("the TLS handshake did not complete");
        channel->m_broken = true;
        return nullptr;
    }
    return channel;
}

bool TlsChannel::_WaitForLibrary(int result, std::chrono::steady_clock::time_point end) const {
    const int error = Ssl().getError(m_session, result);
    if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
        return false;
    if ((m_cancel && m_cancel->load()) || std::chrono::steady_clock::now() >= end)
        return false;
    pollfd entry{m_socket->GetDescriptor(), static_cast<short>(error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
    poll(&entry, 1, std::min(kTlsSliceMs, MillisecondsUntil(end)));
    return true;
}

void TlsChannel::SetDeadline(int milliseconds) {
    m_hasDeadline = milliseconds >= 0;
    if (m_hasDeadline)
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

int TlsChannel::Receive(char* buffer, int size) {
    if (m_broken || size <= 0 || (m_cancel && m_cancel->load())) {
        m_broken = true;
        return -1;
    }
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(std::max(0, m_timeout));
    for (;;) {
        if (Ssl().pending(m_session) == 0) {
            int slice = kTlsSliceMs;
            if (m_timeout >= 0)
                slice = std::min(slice, MillisecondsUntil(end));
            if (m_hasDeadline)
                slice = std::min(slice, MillisecondsUntil(m_deadline));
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
        const int received = Ssl().read(m_session, buffer, size);
        if (received > 0)
            return received;
        const int error = Ssl().getError(m_session, received);
        // A record that comes a byte at a time must not keep the owner from its stop or its deadline.
        if ((error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE) || (m_cancel && m_cancel->load()) ||
            (m_hasDeadline && Clock::now() >= m_deadline)) {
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
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTlsSendLimitMs);
    int sent = Ssl().write(m_session, bytes, count);
    while (sent <= 0 && _WaitForLibrary(sent, end))
        sent = Ssl().write(m_session, bytes, count);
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
            Ssl().shutdown(m_session);
        m_socket->Close();
    }
}

} // namespace core
