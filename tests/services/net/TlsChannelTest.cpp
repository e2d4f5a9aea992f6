#include "services/net/collab/TlsChannel.h"

#include "services/net/OSocket.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

namespace core {
namespace {

const std::string kTlsData = std::string(KELVRA_TEST_DATA_DIR) + "/services/tls/";

// The system's certificate store for the length of a test: the files the TLS library reads as trusted.
class TrustedCertificates {
public:
    explicit TrustedCertificates(const std::string& file) { setenv("SSL_CERT_FILE", file.c_str(), 1); }
    ~TrustedCertificates() { unsetenv("SSL_CERT_FILE"); }
};

// A TLS server on 127.0.0.1 for one client, with the self-signed certificate of "localhost"; it echoes
// what the client sends.
class LoopbackTlsServer {
public:
    LoopbackTlsServer() {
        EXPECT_TRUE(m_listener.OpenServer(0, true) && m_listener.Bind() && m_listener.Listen());
        m_listener.SetTimeout(5000);
        m_thread = std::thread([this] { Serve(); });
    }
    ~LoopbackTlsServer() {
        m_thread.join();
        m_listener.Close();
    }
    uint16_t GetPort() const { return m_listener.GetLocalPort(); }

private:
    void Serve() {
        std::unique_ptr<OSocket> peer(m_listener.Accept());
        if (!peer)
            return;
        SSL_CTX* context = SSL_CTX_new(TLS_server_method());
        SSL_CTX_use_certificate_file(context, (kTlsData + "localhost-cert.pem").c_str(), SSL_FILETYPE_PEM);
        SSL_CTX_use_PrivateKey_file(context, (kTlsData + "localhost-key.pem").c_str(), SSL_FILETYPE_PEM);
        SSL* session = SSL_new(context);
        SSL_set_fd(session, peer->GetDescriptor());
        if (SSL_accept(session) == 1) {
            char buffer[64];
            const int received = SSL_read(session, buffer, sizeof buffer);
            if (received > 0)
                SSL_write(session, buffer, received);
            SSL_shutdown(session);
        }
        SSL_free(session);
        SSL_CTX_free(context);
        peer->Close();
    }

    OSocket m_listener;
    std::thread m_thread;
};

TEST(TlsChannelTest, TheServerMustBeTrustedAndNameTheHost) {
    struct Case {
        const char* trusted; // the certificate file taken as the system's store
        const char* host;
        const char* failure; // empty: the channel opens and carries bytes both ways
    };
    const Case cases[] = {
        {"localhost-cert.pem", "localhost", ""},
        {"localhost-cert.pem", "example.org", "hostname mismatch"},
        {"no-such-store.pem", "localhost", "self-signed certificate"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.trusted) + " " + c.host);
        const TrustedCertificates store(kTlsData + c.trusted);
        LoopbackTlsServer server;
        auto socket = std::make_unique<OSocket>();
        ASSERT_TRUE(socket->OpenClient("127.0.0.1", server.GetPort()) && socket->ConnectWithin(5000));
        std::string failure;
        std::unique_ptr<TlsChannel> channel = TlsChannel::Open(std::move(socket), c.host, 5000, failure);
        if (*c.failure) {
            EXPECT_EQ(channel, nullptr);
            EXPECT_EQ(failure, c.failure);
            continue;
        }
        ASSERT_NE(channel, nullptr) << failure;
        channel->SetTimeout(5000);
        ASSERT_TRUE(SendAll(*channel, "hello", 5));
        char echoed[5] = {};
        ASSERT_TRUE(ReceiveAll(*channel, echoed, sizeof echoed, nullptr));
        EXPECT_EQ(std::string(echoed, sizeof echoed), "hello");
        EXPECT_FALSE(channel->IsBroken());
    }
}

} // namespace
} // namespace core
