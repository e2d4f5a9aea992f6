#include "nodes/networking/NetworkSensor.h"

#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/module/BrowserContext.h"
#include "core/module/SPtr.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"
#include "nodes/networking/Connection.h"
#include "services/net/collab/CollaborationMessages.h"
#include "services/net/collab/FieldValueCodec.h"
#include "services/net/collab/WireBytes.h"

#include <utility>
#include <vector>

namespace core {

bool ConnectionNodeField::AcceptsNodeType(int nodeType) const {
    return nodeType == NodeTypeConnection || nodeType == NodeTypeProto || nodeType > NodeTypeRootNode;
}

NetworkSensor::NetworkSensor(RootContext* rootContext)
    : SensorBase(rootContext), m_fieldList(*this, kTypeName, NodeTypeNetworkSensor) {
    SetNodeType(NodeTypeNetworkSensor);
    m_fieldList.AddBuiltIn(&m_enabled, "enabled", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(GetMetadataFieldOf(*this), "metadata", AccessCode::InputOutput);
    m_fieldList.AddBuiltIn(&m_isActive, "isActive", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&connection, "connection", AccessCode::InitializeOnly);
    m_fieldList.AddBuiltIn(&httpRequest, "httpRequest", AccessCode::InputOnly);
    m_fieldList.AddBuiltIn(&httpResponse, "httpResponse", AccessCode::OutputOnly);
    m_fieldList.AddBuiltIn(&networkSensorId, "networkSensorId", AccessCode::InitializeOnly);
}

NetworkSensor::~NetworkSensor() {
    if (Connection* connection = _ResolveConnection())
        connection->UnregisterSensor(this);
    if (m_listed)
        if (RootContext* context = GetRootContext(false))
            context->RemoveNetworkSensor(this);
    DeleteOutputRoutes();
}

void NetworkSensor::Accept(NodeVisitorBase&) {
    VisitableBase::ModifyingVisitGuard guard(*this);
}

void NetworkSensor::ConstAccept(ReadVisitorBase& visitor) const {
    DispatchConstVisit(*this, visitor);
}

bool NetworkSensor::AddUserField(int accessCode, int typeCode, const std::string& name) {
    return m_fieldList.Declare(typeCode, name, accessCode);
}

bool NetworkSensor::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!m_listed && !IsInProtoDefinition()) {
        if (RootContext* context = GetRootContext(false)) {
            context->AddNetworkSensor(this);
            m_listed = true;
        }
    }
    return true;
}

NodeBase* NetworkSensor::Clone(NodeField* parentField, Namespace* target) {
    NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
    auto* copy = new NetworkSensor(owner ? owner->GetRootContext(false) : GetRootContext(false));
    copy->m_fieldList.DeclareLike(m_fieldList);
    if (parentField)
        copy->AddParent(parentField);
    if (GetNameId() != -1)
        copy->CopyName(*this, target);
    copy->CopyFields(*this, target);
    return copy;
}

void NetworkSensor::SetEnabled(NodeField* value) {
    SetField(0, value);
}

void NetworkSensor::SetField(uint16_t index, NodeField* value) {
    NodeField* field = m_fieldList.GetForValue(index, value);
    if (!field)
        return;
    field->SetValue(*value);
    if (m_fieldList.GetTable()->GetEntry(index)->GetAccessCode() == AccessCode::InputOnly)
        _SendFieldEvent(index);
}

Connection* NetworkSensor::_ResolveConnection() const {
    NodeBase* node = ResolveProtoInstance(connection.GetNode());
    return node && node->GetNodeType() == NodeTypeConnection ? static_cast<Connection*>(node) : nullptr;
}

bool NetworkSensor::IsRegistered() const {
    std::lock_guard<std::mutex> guard(m_stateLock);
    return m_registered;
}

void NetworkSensor::_SetRegistered(bool registered) {
    std::lock_guard<std::mutex> guard(m_stateLock);
    m_registered = registered;
}

void NetworkSensor::ClearRegistered() {
    _SetRegistered(false);
}

bool NetworkSensor::QueueIncoming(std::string record) {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    if (m_incoming.size() >= kMaxIncomingRecords || m_incomingBytes + record.size() > kMaxIncomingBytes) {
        ++m_dropped;
        m_droppedBytes += record.size();
        return false;
    }
    m_incomingBytes += record.size();
    m_incoming.push_back(std::move(record));
    return true;
}

size_t NetworkSensor::GetIncomingCount() {
    std::lock_guard<std::mutex> guard(m_incomingLock);
    return m_incoming.size();
}

void NetworkSensor::_SetActive(bool active) {
    if (m_isActive.GetValue() != active)
        m_isActive.SetValueAndNotify(active);
}

void NetworkSensor::_SendFieldEvent(uint16_t index) {
    if (!IsRegistered())
        return;
    const FieldData* description = m_fieldList.GetTable()->GetEntry(index);
    const NodeField* field = m_fieldList.Get(index);
    if (!description || !field)
        return;
    const std::string& name = description->GetName();
    uint8_t type = 0;
    if (name.rfind("set_", 0) == 0)
        type = CollaborationMessage::kSetField;
    else if (name.rfind("evt_", 0) == 0)
        type = CollaborationMessage::kEvtField;
    else
        return;
    if (Connection* node = _ResolveConnection())
        node->QueueMessage(CollaborationMessage::FieldEvent(type, GetSensorNumber(), index,
                                                            FieldValueCodec::EncodeValueRecord(*field)));
}

NetworkSensor::Handled NetworkSensor::_HandleMessage(const std::string& record) {
    WireReader in(record);
    uint8_t type = 0;
    uint16_t index = 0;
    if (!in.U8(type) || !in.U16(index))
        return Handled::Consumed;
    const NodeData* table = m_fieldList.GetTable();
    m_marks.resize(table->GetEntryCount(), false);
    m_held.resize(table->GetEntryCount(), false);
    const FieldData* input = table->GetEntry(index);
    if (!input) {
        if (_FirstWarning(Warning::UnknownField, 0))
            GetBrowserContext()->LogWarning("NetworkSensor got message for unknown field from server");
        return Handled::Consumed;
    }
    const std::string& name = input->GetName();
    const char* prefix = type == CollaborationMessage::kEvtField ? "evt_" : "set_";
    const char* suffix = type == CollaborationMessage::kEvtField ? "_evt" : "_changed";
    uint16_t output = kNoFieldIndex;
    if (input->GetAccessCode() == AccessCode::InputOnly && name.rfind(prefix, 0) == 0)
        output = table->GetFieldIndex(name.substr(4) + suffix);
    if (output == kNoFieldIndex || output >= m_marks.size()) {
        if (_FirstWarning(Warning::NoOutput, index))
            GetBrowserContext()->LogWarning("NetworkSensor missing matching output field to " + name);
        return Handled::Consumed;
    }
    if (m_held[output])
        return Handled::Deferred;
    if (m_marks[output] && input->GetTypeCode() == FieldCode::SFBool) {
        if (_FirstWarning(Warning::Twice, index))
            GetBrowserContext()->LogWarning("NetworkSensor decoding same field twice (" + name + ")");
        m_held[output] = true;
        return Handled::Deferred;
    }
    m_marks[output] = true;
    if (FieldValueCodec::DecodeFieldValue(in, *this, output, *input) == FieldValueCodec::DecodeResult::TypeMismatch &&
        _FirstWarning(Warning::BadType, index))
        GetBrowserContext()->Log("NetworkSensor decoding field with bad fieldType for: " + name);
    return Handled::Consumed;
}

bool NetworkSensor::_FirstWarning(Warning kind, uint16_t index) {
    return m_warned.insert((static_cast<uint32_t>(kind) << 16) | index).second;
}

bool NetworkSensor::_ApplyIncoming() {
    std::deque<std::string> pending;
    {
        std::lock_guard<std::mutex> guard(m_incomingLock);
        pending.swap(m_incoming);
        m_incomingBytes = 0;
        m_droppedInAll += std::exchange(m_dropped, 0);
        m_droppedBytesInAll += std::exchange(m_droppedBytes, 0);
    }
    if (m_dropReport.IsDue(m_droppedInAll))
        GetBrowserContext()->LogWarning(
            "NetworkSensor dropped " + std::to_string(m_droppedInAll) + " record(s) from the server for \"" +
            networkSensorId.GetValue() + "\" so far (" + std::to_string(m_droppedBytesInAll) +
            " bytes of field values): more came than the frames could apply; said again at ten times as many");
    m_marks.assign(m_marks.size(), false);
    m_held.assign(m_held.size(), false);
    std::deque<std::string> deferred;
    size_t deferredBytes = 0;
    for (std::string& record : pending) {
        if (_HandleMessage(record) == Handled::Deferred) {
            deferredBytes += record.size();
            deferred.push_back(std::move(record));
        }
    }
    if (!deferred.empty()) {
        std::lock_guard<std::mutex> guard(m_incomingLock);
        for (std::string& record : m_incoming)
            deferred.push_back(std::move(record));
        m_incoming.swap(deferred);
        m_incomingBytes += deferredBytes;
    }
    return !pending.empty();
}

bool NetworkSensor::Update() {
    Connection* node = _ResolveConnection();
    if (!m_enabled.GetValue()) {
        // A disabled sensor leaves the server's list and stops sharing at once.
        if (IsRegistered() && node) {
            node->UnregisterSensor(this);
            _SetRegistered(false);
            _SetActive(false);
        }
        return false;
    }
    bool activity = false;
    if (!IsRegistered()) {
        _SetActive(false);
        if (node) {
            const bool connected = node->IsConnected();
            if (node->isConnected.GetValue() != connected)
                node->isConnected.SetValueAndNotify(connected);
            if (!node->IsStarted())
                node->Start();
            if (connected) {
                // Marked first, so that a link lost meanwhile releases this registration too.
                _SetRegistered(true);
                node->RegisterSensor(this);
                activity = true;
            }
        }
    }
    if (IsRegistered()) {
        if (GetSensorNumber() != CollaborationMessage::kNoSensorNumber)
            _SetActive(true);
        if (_ApplyIncoming())
            activity = true;
    }
    return activity;
}

int NetworkSensor::UpdateAll(RootContext& context) {
    int served = 0;
    // Held: an update's events may take sensors out of the scene meanwhile.
    std::vector<SPtr<NodeBase>> sensors;
    for (NodeBase* node : context.GetNetworkSensors())
        sensors.emplace_back(node);
    for (const SPtr<NodeBase>& node : sensors)
        if (static_cast<NetworkSensor&>(*node).Update())
            ++served;
    return served;
}

} // namespace core
