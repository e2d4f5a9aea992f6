#pragma once

#include "core/abstract/ChildBase.h"
#include "core/fields/MFURL.h"
#include "core/fields/SF.h"
#include "core/nodetable/FieldTable.h"
#include "nodes/structure/StructureNode.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace core {

class NetworkSensor;
class RootContext;

// One client connection to a collaboration server, run on a thread of its own. Network sensors that
// name the node start it, register through it and queue their events on it; what the server relays
// goes back to them by their server-given numbers. A lost or refused connection is tried again at the
// next sensor update, with the next url entry after a failed attempt.
class Connection : public StructureNode<Connection, ChildBase> {
public:
    // Limits of the link, in seconds; tests shorten them.
    struct Limits {
        double helloSeconds = 10.0;
        double readSeconds = 10.0;
        double keepAliveSeconds = 5.0;
        double timeOutSeconds = 10.0;
    };

    explicit Connection(RootContext* rootContext);
    ~Connection() override;

    static void BuildFieldTable(FieldTable<Connection>& table);

    // Starts an attempt with the current url entry, unless disabled, without urls or one is running.
    void Start();
    void RegisterSensor(NetworkSensor* sensor);
    void UnregisterSensor(NetworkSensor* sensor);
    // Takes a whole message; the receive thread sends it.
    void QueueMessage(std::string message);

    bool IsStarted() const { return m_started.load(); }
    bool IsConnected() const { return m_connected.load(); }
    void SetLimits(const Limits& limits) { m_limits = limits; }
    // Where the next attempt goes: the host and port parsed at the last start.
    const std::string& GetServerHost() const { return m_host; }
    uint16_t GetServerPort() const { return m_port; }

    SF<bool> enabled{true};
    SF<bool> isConnected;
    MFURL url;
    SF<int32_t> protocol;
    SF<double> timeOut;
    SF<bool> secure;
    SF<bool> noDelay;

private:
    class Link;
    friend class Link;

    void _Run(std::string host, uint16_t port, bool noDelay, bool secure);
    void _StopThread();
    bool _TakeOutgoing(std::string& message);
    void _ReleaseSensors();

    std::string m_host = "localhost";
    uint16_t m_port = 3000;
    std::atomic<size_t> m_urlIndex{0};
    Limits m_limits;

    std::thread m_thread;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_connected{false};
    bool m_threadFailureSaid = false;

    std::mutex m_queueLock;
    std::deque<std::string> m_outgoing;
    // Lock order: numbers before ids, as a snapshot takes them.
    std::mutex m_numberLock;
    std::map<int, NetworkSensor*> m_byNumber;
    std::mutex m_idLock;
    std::map<std::string, NetworkSensor*> m_byId;
};

} // namespace core
