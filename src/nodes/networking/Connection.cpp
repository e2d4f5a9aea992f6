#include "nodes/networking/Connection.h"

#include "core/module/BrowserContext.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/networking/NetworkSensor.h"
#include "services/net/OSocket.h"
#include "services/net/UrlInfo.h"
#include "services/net/collab/CollaborationMessages.h"
#include "services/net/collab/CollaborationSession.h"
#include "services/net/collab/CollaborationChannel.h"
#include "services/net/collab/WireBytes.h"
#include "services/net/websocket/ByteChannel.h"
#include "services/util/TimeValues.h"

#include <chrono>
#include <system_error>
#include <utility>
#include <vector>

namespace core {

// What the session hands back, on the receive thread.
class Connection::Link final : public CollaborationPeer {
public:
    explicit Link(Connection& owner) : m_owner(owner) {}

    bool TakeOutgoing(std::string& message) override { return m_owner._TakeOutgoing(message); }

    void OnSnapshot(const std::string& sensorId, uint16_t sensorNumber,
                    std::vector<std::pair<uint16_t, std::string>>&& records) override {
        std::lock_guard<std::mutex> numbers(m_owner.m_numberLock);
        std::lock_guard<std::mutex> ids(m_owner.m_idLock);
        auto found = m_owner.m_byId.find(sensorId);
        if (found == m_owner.m_byId.end())
            return;
        NetworkSensor* sensor = found->second;
        // A sensor answers to its latest number only.
        for (auto it = m_owner.m_byNumber.begin(); it != m_owner.m_byNumber.end();)
            it = it->second == sensor ? m_owner.m_byNumber.erase(it) : std::next(it);
        m_owner.m_byNumber[sensorNumber] = sensor;
        sensor->SetSensorNumber(sensorNumber);
        for (auto& [index, record] : records)
            sensor->QueueIncoming(IncomingRecord(CollaborationMessage::kSetField, index, record));
    }

    void OnFieldEvent(uint8_t type, uint16_t sensorNumber, uint16_t fieldIndex, std::string&& valueRecord) override {
        std::lock_guard<std::mutex> numbers(m_owner.m_numberLock);
        auto found = m_owner.m_byNumber.find(sensorNumber);
        if (found != m_owner.m_byNumber.end())
            found->second->QueueIncoming(IncomingRecord(type, fieldIndex, valueRecord));
    }

    void OnServerClock(double serverClock, double roundTrip) override {
        // The server's clock was read about half a round trip ago.
        if (BrowserContext* browser = m_owner.GetBrowserContext())
            browser->SetTimeOffset(TimeNow() - (serverClock + roundTrip * 0.5));
    }

    void LogWarning(const std::string& message) override {
        if (BrowserContext* browser = m_owner.GetBrowserContext())
            browser->LogWarning(message);
    }
    void Log(const std::string& message) override {
        if (BrowserContext* browser = m_owner.GetBrowserContext())
            browser->Log(message);
    }

private:
    // A record as a sensor applies it: the message type, the field index and the value record.
    static std::string IncomingRecord(uint8_t type, uint16_t index, const std::string& valueRecord) {
        std::string record;
        record.reserve(3 + valueRecord.size());
        WireWriter out(record);
        out.U8(type);
        out.U16(index);
        out.Bytes(valueRecord);
        return record;
    }

    Connection& m_owner;
};

Connection::Connection(RootContext* rootContext) : StructureNode(rootContext), url(rootContext) {
    SetNodeType(NodeTypeConnection);
}

Connection::~Connection() {
    _StopThread();
    DeleteOutputRoutes();
}

void Connection::BuildFieldTable(FieldTable<Connection>& table) {
    using C = Connection;
    table.SetName("Connection");
    table.AddEntry(FieldCode::SFBool, "enabled", AccessCode::InputOutput, &C::enabled,
                   [](C& node, NodeField* value) { StoreSameType(node.enabled, value); });
    table.AddMetadataEntry();
    table.AddEntry(FieldCode::SFBool, "isConnected", AccessCode::OutputOnly, &C::isConnected);
    table.AddEntry(FieldCode::MFURL, "url", AccessCode::InputOutput, &C::url,
                   [](C& node, NodeField* value) {
                       if (value && (value->GetType() == FieldCode::MFURL || value->GetType() == FieldCode::MFString))
                           node.url.SetValue(*value);
                   });
    table.AddEntry(FieldCode::SFInt32, "protocol", AccessCode::InputOutput, &C::protocol,
                   [](C& node, NodeField* value) { StoreSameType(node.protocol, value); });
    table.AddEntry(FieldCode::SFTime, "timeOut", AccessCode::InputOutput, &C::timeOut,
                   [](C& node, NodeField* value) { StoreSameType(node.timeOut, value); });
    table.AddEntry(FieldCode::SFBool, "secure", AccessCode::InputOutput, &C::secure,
                   [](C& node, NodeField* value) { StoreSameType(node.secure, value); });
    table.AddEntry(FieldCode::SFBool, "noDelay", AccessCode::InitializeOnly, &C::noDelay,
                   [](C& node, NodeField* value) { StoreSameType(node.noDelay, value); });
}

void Connection::Start() {
    const std::vector<UrlEntry>& entries = url.GetValue();
    if (!enabled.GetValue() || entries.empty() || m_started.load())
        return;
    size_t index = m_urlIndex.load();
    if (index >= entries.size()) {
        index = 0;
        m_urlIndex = 0;
    }
    // The scheme says nothing here: only the host and a port are taken, and a port stays for later
    // entries that give none.
    std::string address = UrlInfo(entries[index].url).GetHost();
    int port = -1;
    std::string user;
    std::string password;
    SplitHostPort(address, port, user, password);
    m_host = address;
    if (port > 0 && port <= 0xFFFF)
        m_port = static_cast<uint16_t>(port);
    if (m_thread.joinable())
        m_thread.join();
    m_stopRequested = false;
    m_started = true;
    try {
        m_thread = std::thread(&Connection::_Run, this, m_host, m_port, noDelay.GetValue(), secure.GetValue());
    } catch (const std::system_error&) {
        // Like a refused attempt, tried again at a later update; said once until a link has its thread.
        m_started = false;
        if (!m_threadFailureSaid)
            if (BrowserContext* browser = GetBrowserContext())
                browser->LogWarning("Cannot connect to CollaborationServer " + m_host +
                                    ": the system has no thread to spare for the connection");
        m_threadFailureSaid = true;
        return;
    }
    m_threadFailureSaid = false;
}

void Connection::RegisterSensor(NetworkSensor* sensor) {
    {
        std::lock_guard<std::mutex> ids(m_idLock);
        m_byId[sensor->networkSensorId.GetValue()] = sensor;
    }
    QueueMessage(CollaborationMessage::Register(sensor->networkSensorId.GetValue()));
}

void Connection::UnregisterSensor(NetworkSensor* sensor) {
    {
        std::lock_guard<std::mutex> ids(m_idLock);
        auto found = m_byId.find(sensor->networkSensorId.GetValue());
        if (found != m_byId.end())
            m_byId.erase(found);
    }
    {
        std::lock_guard<std::mutex> numbers(m_numberLock);
        for (auto it = m_byNumber.begin(); it != m_byNumber.end();)
            it = it->second == sensor ? m_byNumber.erase(it) : std::next(it);
    }
    if (m_started.load() && m_connected.load())
        QueueMessage(CollaborationMessage::Unregister(sensor->GetSensorNumber()));
}

void Connection::QueueMessage(std::string message) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    m_outgoing.push_back(std::move(message));
}

bool Connection::_TakeOutgoing(std::string& message) {
    std::lock_guard<std::mutex> guard(m_queueLock);
    if (m_outgoing.empty())
        return false;
    message = std::move(m_outgoing.front());
    m_outgoing.pop_front();
    return true;
}

void Connection::_Run(std::string host, uint16_t port, bool noDelayWanted, bool secureWanted) {
    Link link(*this);
    const auto milliseconds = [](double seconds) { return static_cast<int>(seconds * 1000.0); };
    std::string failure;
    std::unique_ptr<ByteChannel> channel =
        OpenCollaborationChannel(host, port, secureWanted, noDelayWanted, milliseconds(m_limits.helloSeconds),
                                 &m_stopRequested, failure);
    CollaborationSession::Timing timing;
    timing.helloMilliseconds = milliseconds(m_limits.helloSeconds);
    timing.bodyMilliseconds = milliseconds(m_limits.readSeconds);
    timing.keepAliveSeconds = m_limits.keepAliveSeconds;
    timing.timeOutSeconds = m_limits.timeOutSeconds;
    std::unique_ptr<CollaborationSession> session;
    if (channel)
        session = std::make_unique<CollaborationSession>(*channel, link, &TimeNow, timing);
    if (!session || !session->Handshake(noDelayWanted)) {
        // Refused or silent servers are tried again quietly; only a secure link that could not be set
        // up says why, since plain text is never the fallback.
        if (!failure.empty())
            link.LogWarning(failure);
        if (channel)
            channel->Close();
        ++m_urlIndex;
        m_started = false;
        return;
    }
    m_connected = true;
    while (!m_stopRequested.load()) {
        const CollaborationSession::Pass pass = session->RunPass();
        if (pass == CollaborationSession::Pass::Ended)
            break;
        if (pass == CollaborationSession::Pass::Idle)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Not connected before the sensors are released: a frame that finds a sensor released while the link
    // still reads as connected would register it on the dead link and never start a new one.
    m_connected = false;
    session->Finish();
    channel->Close();
    _ReleaseSensors();
    m_stopRequested = false;
    m_started = false;
}

// Every sensor registers again on the next connection, numbered or not.
void Connection::_ReleaseSensors() {
    std::lock_guard<std::mutex> numbers(m_numberLock);
    std::lock_guard<std::mutex> ids(m_idLock);
    for (auto& [number, sensor] : m_byNumber)
        sensor->ClearRegistered();
    for (auto& [id, sensor] : m_byId)
        sensor->ClearRegistered();
}

void Connection::_StopThread() {
    m_stopRequested = true;
    if (m_thread.joinable())
        m_thread.join();
}

} // namespace core
