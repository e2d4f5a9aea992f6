#include "services/net/collab/TlsChannel.h"

#include "services/net/OSocket.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <atomic>
#include <chrono>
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

// A server that announces a large record and sends it a byte at a time cannot stretch the handshake past
// its time: it fails as soon as one that sends nothing does, and a stop ends it at once.
TEST(TlsChannelTest, AHandshakeHasItsTimeAsAWhole) {
    OSocket listener;
    ASSERT_TRUE(listener.OpenServer(0, true) && listener.Bind() && listener.Listen());
    listener.SetTimeout(5000);
    const auto seconds = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    const auto openSeconds = [&](bool drip, const std::atomic<bool>* cancel) {
        auto socket = std::make_unique<OSocket>();
        EXPECT_TRUE(socket->OpenClient("127.0.0.1", listener.GetLocalPort()) && socket->ConnectWithin(5000));
        std::unique_ptr<OSocket> peer(listener.Accept());
        std::atomic<bool> done{false};
        std::thread server([&] {
            // A handshake record header announcing 16 KB, then its bytes one at a time.
            const char header[] = {0x16, 0x03, 0x03, 0x40, 0x00};
            peer->Send(header, sizeof header);
            for (int i = 0; drip && i < 60 && !done; ++i) {
                peer->Send("\x02", 1);
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        std::string failure;
        const double start = seconds();
        EXPECT_EQ(TlsChannel::Open(std::move(socket), "localhost", 300, failure, cancel), nullptr);
        const double taken = seconds() - start;
        done = true;
        server.join();
        peer->Close();
        return taken;
    };
    const double silent = openSeconds(false, nullptr);
    const double dripped = openSeconds(true, nullptr);
    // Before, each byte gave the handshake another full wait: the drip's three seconds.
    EXPECT_LT(dripped / silent, 2.0) << dripped << " against " << silent;
    const std::atomic<bool> stopped{true};
    EXPECT_LT(openSeconds(true, &stopped) / silent, 0.5);
}

} // namespace
} // namespace core
