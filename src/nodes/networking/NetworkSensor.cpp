#include "nodes/networking/NetworkSensor.h"

#include "core/abstract/VisitDispatch.h"
#include "core/fields/FieldCodes.h"
#include "core/module/SPtr.h"
#include "core/nodetable/MetadataEntry.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootContext.h"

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

NodeBase* NetworkSensor::_ResolveConnection() const {
    NodeBase* node = ResolveProtoInstance(connection.GetNode());
    return node && node->GetNodeType() == NodeTypeConnection ? node : nullptr;
}

void NetworkSensor::_SendFieldEvent(uint16_t index) {
    // Only a registered sensor has a server to send to; the Connection side owns the wire format.
    if (!m_registered || !_ResolveConnection())
        return;
    (void)index;
}

bool NetworkSensor::Update() {
    if (!m_enabled.GetValue())
        return false;
    if (!m_registered && m_isActive.GetValue())
        m_isActive.SetValueAndNotify(false);
    // Registration needs a running Connection; a sensor without one stays unregistered.
    return false;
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
