#pragma once

#include "core/abstract/SensorBase.h"
#include "core/abstract/UserFieldInterface.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/util/TenfoldReport.h"
#include "nodes/appearance/DeclaredFieldList.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace core {

class Connection;
class Namespace;
class NodeVisitorBase;
class ReadVisitorBase;
class RootContext;

// The connection field of a NetworkSensor: a Connection node, or what may stand for one (a PROTO
// instance, a type made at run time).
class ConnectionNodeField : public SFGenericNode {
public:
    using SFGenericNode::SFGenericNode;
    bool AcceptsNodeType(int nodeType) const override;
};

// Shares field events between browsers through a Connection node: the scene declares its fields
// besides the built-in ones, as for a Script. Without a Connection it stays unregistered and inactive,
// and no event leaves it.
class NetworkSensor : public SensorBase, public UserFieldInterface {
public:
    static constexpr const char* kTypeName = "NetworkSensor";
    static constexpr bool kHasOwnFieldTable = true;
    static constexpr uint16_t kBuiltInFieldCount = 7;
    // What may wait for the frames to apply it; records past it are dropped, with a warning.
    static constexpr size_t kMaxIncomingBytes = size_t{64} << 20;
    static constexpr size_t kMaxIncomingRecords = 1 << 16;

    explicit NetworkSensor(RootContext* rootContext);
    ~NetworkSensor() override;

    static void BuildFieldTable(FieldTable<NetworkSensor>& table) { table.SetName(kTypeName); }
    // One frame of every sensor listed in the context (the top world's, Inline scenes' are not
    // walked); returns how many registered or took a received record.
    static int UpdateAll(RootContext& context);

    // NodeBase
    void GetTypes(std::vector<int>& types) const override { ChildBase::GetTypes(types); }
    bool IsOfType(int code) const override { return ChildBase::IsOfType(code); }
    NodeField* GetField(uint16_t index) override { return m_fieldList.Get(index); }
    NodeData* GetNodeData() const override { return m_fieldList.GetTable(); }
    // Stores the value and sends it on; an input field's event is then offered to the connection.
    void SetField(uint16_t index, NodeField* value) override;
    NodeBase* Clone(NodeField* parentField, Namespace* target) override;
    void Accept(NodeVisitorBase& visitor) override;
    void ConstAccept(ReadVisitorBase& visitor) const override;
    bool AddParent(NodeField* field) override;

    // SensorBase: an enabled event is stored and sent; the next update acts on it.
    void SetEnabled(NodeField* value) override;
    SF<bool>* GetEnabled() override { return &m_enabled; }

    bool AddUserField(int accessCode, int typeCode, const std::string& name) override;

    // The frame's work; true when the sensor registered or took a received record.
    bool Update();
    bool IsRegistered() const;
    // From the connection's receive thread: the number the server gave, the end of the connection (the
    // sensor registers again on the next one) and a received record (message type, field index, value
    // record) that the next update applies.
    void SetSensorNumber(int number) { m_sensorNumber = number; }
    int GetSensorNumber() const { return m_sensorNumber.load(); }
    void ClearRegistered();
    // False when the record was dropped, the queue being full.
    bool QueueIncoming(std::string record);
    size_t GetIncomingCount();

    ConnectionNodeField connection{this};
    SF<std::string> httpRequest;
    MFString httpResponse;
    SF<std::string> networkSensorId;

private:
    enum class Handled { Consumed, Deferred };
    enum class Warning : uint32_t { UnknownField, NoOutput, Twice, BadType };

    // The connection's node when it is a Connection; null otherwise.
    Connection* _ResolveConnection() const;
    // Builds and queues the event of an input field; nothing leaves an unregistered sensor.
    void _SendFieldEvent(uint16_t index);
    void _SetRegistered(bool registered);
    void _SetActive(bool active);
    // Applies one received record to the output field its input maps to.
    Handled _HandleMessage(const std::string& record);
    // True the first time this sensor meets the fault for the field: a server may repeat a record
    // without end, and its warning is said once.
    bool _FirstWarning(Warning kind, uint16_t index);
    bool _ApplyIncoming();

    SF<bool> m_enabled{true};
    DeclaredFieldList<NetworkSensor> m_fieldList;
    bool m_listed = false;

    mutable std::mutex m_stateLock;
    bool m_registered = false;
    std::atomic<int> m_sensorNumber{-1};
    std::mutex m_incomingLock;
    std::deque<std::string> m_incoming;
    size_t m_incomingBytes = 0;
    // Dropped since the last frame, under the incoming lock; then, on the main thread, in all.
    size_t m_dropped = 0;
    size_t m_droppedBytes = 0;
    size_t m_droppedInAll = 0;
    size_t m_droppedBytesInAll = 0;
    TenfoldReport m_dropReport;
    // Outputs set in this frame: a second SFBool record for one waits for the next frame, and so do the
    // later records for that output (held), while those for other outputs go on.
    std::vector<bool> m_marks;
    std::vector<bool> m_held;
    std::unordered_set<uint32_t> m_warned;
};

} // namespace core
