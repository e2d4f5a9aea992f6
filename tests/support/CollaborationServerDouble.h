#pragma once

// A collaboration server on loopback for tests and benchmarks: answers the hello (eight pad bytes and
// its clock), numbers sensor ids in the order they register, keeps the last value of every field of an
// id for the snapshot a newly registered sensor gets, and relays set_ and evt_ events to the other
// clients. It can also stay silent after the hello, or drop every client.
#include "services/net/OSocket.h"
#include "services/net/collab/WireBytes.h"
#include "services/net/websocket/ByteChannel.h"
#include "services/net/websocket/SocketChannel.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace testsupport {

class CollaborationServerDouble {
public:
    struct Options {
        bool answerHello = true;
        double clock = 1000.0;
    };

    CollaborationServerDouble() : CollaborationServerDouble(Options{}) {}
    explicit CollaborationServerDouble(Options options) : m_options(options) {
        m_listener = std::make_unique<core::OSocket>();
        m_listener->OpenServer(0, true);
        m_listener->Bind();
        m_listener->Listen();
        m_port = m_listener->GetLocalPort();
        m_acceptor = std::thread([this] { AcceptLoop(); });
    }
    ~CollaborationServerDouble() {
        m_stop = true;
        m_acceptor.join();
        DropClients();
        m_listener->Close();
    }
    CollaborationServerDouble(const CollaborationServerDouble&) = delete;
    CollaborationServerDouble& operator=(const CollaborationServerDouble&) = delete;

    uint16_t GetPort() const { return m_port; }

    // Closes every client connection (the server itself keeps listening).
    void DropClients() {
        std::vector<std::unique_ptr<Client>> clients;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            clients.swap(m_clients);
        }
        for (auto& client : clients) {
            client->stop = true;
            client->channel->Shutdown();
            client->reader.join();
            client->channel->Close();
        }
    }

    size_t ClientCount() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_clients.size();
    }
    // Every message the clients sent after their hello, as raw bytes, in the order they arrived.
    std::vector<std::string> Received() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_received;
    }
    std::vector<uint8_t> Hellos() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_hellos;
    }
    // Sends raw bytes to every client.
    void SendToAll(const std::string& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto& client : m_clients)
            core::SendAll(*client->channel, bytes.data(), bytes.size());
    }
    // Waits until the predicate holds or the time is up.
    template <class P> static bool WaitFor(P predicate, int milliseconds = 5000) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!predicate()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

private:
    struct Client {
        std::unique_ptr<core::ByteChannel> channel;
        std::thread reader;
        std::atomic<bool> stop{false};
    };

    void AcceptLoop() {
        m_listener->SetTimeout(20);
        while (!m_stop) {
            core::OSocket* accepted = m_listener->Accept();
            if (!accepted)
                continue;
            auto client = std::make_unique<Client>();
            client->channel = std::make_unique<core::SocketChannel>(std::unique_ptr<core::OSocket>(accepted));
            client->channel->SetCancelFlag(&client->stop);
            Client* raw = client.get();
            std::lock_guard<std::mutex> guard(m_lock);
            client->reader = std::thread([this, raw] { Serve(*raw); });
            m_clients.push_back(std::move(client));
        }
    }

    bool Read(core::ByteChannel& channel, std::string& out, size_t count) {
        out.resize(count);
        return count == 0 || core::ReceiveAll(channel, out.data(), count, nullptr);
    }

    void Serve(Client& client) {
        core::ByteChannel& channel = *client.channel;
        channel.SetTimeout(50);
        std::string hello;
        if (!Read(channel, hello, 1))
            return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_hellos.push_back(static_cast<uint8_t>(hello[0]));
        }
        if (!m_options.answerHello)
            return;
        std::string reply(8, '\0');
        core::WireWriter(reply).F64(m_options.clock);
        core::SendAll(channel, reply.data(), reply.size());
        std::string type;
        while (Read(channel, type, 1)) {
            if (!HandleMessage(client, static_cast<uint8_t>(type[0])))
                return;
        }
    }

    bool HandleMessage(Client& client, uint8_t type) {
        core::ByteChannel& channel = *client.channel;
        std::string bytes(1, static_cast<char>(type));
        std::string part;
        switch (type) {
        case 3: { // register
            if (!Read(channel, part, 2))
                return false;
            bytes += part;
            uint16_t length = 0;
            core::WireReader(part).U16(length);
            std::string id;
            if (!Read(channel, id, length))
                return false;
            bytes += id;
            Record(bytes);
            SendSnapshot(channel, id);
            return true;
        }
        case 5: // unregister
            if (!Read(channel, part, 2))
                return false;
            Record(bytes + part);
            return true;
        case 7: // quit
            Record(bytes);
            return false;
        case 9: { // ping: answer with the clock
            Record(bytes);
            std::string pong(1, '\x0A');
            core::WireWriter(pong).F64(m_options.clock);
            core::SendAll(channel, pong.data(), pong.size());
            return true;
        }
        case 10: // pong
            Record(bytes);
            return true;
        case 11:
        case 12: {
            if (!Read(channel, part, 8))
                return false;
            bytes += part;
            core::WireReader head(part);
            uint16_t number = 0;
            uint16_t index = 0;
            int32_t length = 0;
            head.U16(number);
            head.U16(index);
            head.I32(length);
            std::string value;
            if (length < 0 || !Read(channel, value, static_cast<size_t>(length)))
                return false;
            bytes += value;
            Record(bytes);
            Relay(client, type, number, index, value);
            return true;
        }
        default:
            Record(bytes);
            return false;
        }
    }

    void Record(const std::string& bytes) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_received.push_back(bytes);
    }

    void SendSnapshot(core::ByteChannel& channel, const std::string& id) {
        std::string message;
        core::WireWriter out(message);
        std::lock_guard<std::mutex> guard(m_lock);
        auto known = m_numbers.find(id);
        const uint16_t number = known != m_numbers.end() ? known->second : static_cast<uint16_t>(m_numbers.size());
        m_numbers.emplace(id, number);
        out.U8(4);
        out.U16(static_cast<uint16_t>(id.size()));
        out.Bytes(id);
        out.U16(number);
        for (const auto& [index, value] : m_values[number]) {
            out.U16(index);
            out.I32(static_cast<int32_t>(value.size()));
            out.Bytes(value);
        }
        out.U16(0xFFFF);
        core::SendAll(channel, message.data(), message.size());
    }

    void Relay(Client& from, uint8_t type, uint16_t number, uint16_t index, const std::string& value) {
        std::string message;
        core::WireWriter out(message);
        out.U8(type);
        out.U16(number);
        out.Bytes(std::string(8, '\x55'));
        out.U16(index);
        out.I32(static_cast<int32_t>(value.size()));
        out.Bytes(value);
        std::lock_guard<std::mutex> guard(m_lock);
        m_values[number][index] = value;
        for (auto& client : m_clients)
            if (client.get() != &from)
                core::SendAll(*client->channel, message.data(), message.size());
    }

    Options m_options;
    std::unique_ptr<core::OSocket> m_listener;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::mutex m_lock;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::string> m_received;
    std::vector<uint8_t> m_hellos;
    std::map<std::string, uint16_t> m_numbers;
    std::map<uint16_t, std::map<uint16_t, std::string>> m_values;
};

} // namespace testsupport
