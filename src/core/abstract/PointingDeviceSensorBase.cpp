#include "core/abstract/PointingDeviceSensorBase.h"

#include "core/abstract/GroupInterface.h"
#include "core/abstract/IncomingValue.h"
#include "core/abstract/ParentLinks.h"
#include "core/fields/NodeField.h"
#include "core/scene/RootNode.h"

namespace core {

namespace {

template <class F> void ForEachParentGroup(NodeBase* node, F&& f) {
    for (NodeField* field : node->GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner)
            continue;
        if (GroupInterface* group = owner->GetGroupInterface())
            f(*group);
    }
}

} // namespace

PointingDeviceSensorBase::PointingDeviceSensorBase(RootContext* rootContext)
    : SensorBase(rootContext), m_enabled(true) {
    // Picking skips scenes without the flag; it is never cleared.
    if (auto* root = dynamic_cast<RootNode*>(rootContext))
        root->SetHasPointingSensors();
}

PointingDeviceSensorBase::~PointingDeviceSensorBase() = default;

void PointingDeviceSensorBase::GetTypes(std::vector<int>& types) const {
    SensorBase::GetTypes(types);
    types.push_back(42);
}

bool PointingDeviceSensorBase::IsOfType(int code) const {
    return code == 42 || SensorBase::IsOfType(code);
}

void PointingDeviceSensorBase::SetEnabled(NodeField* value) {
    const auto* incoming = IncomingValue<SF<bool>>(value);
    if (!incoming || incoming->GetValue() == m_enabled.GetValue())
        return;
    m_enabled.SetValueAndNotify(incoming->GetValue());
    if (m_enabled.GetValue()) {
        AddSensorToParents(this);
        return;
    }
    RemoveSensorFromParents(this);
    // A disabled sensor receives no release, so an activity it had ends here.
    if (m_isActive.GetValue())
        m_isActive.SetValueAndNotify(false);
}

float PointingDeviceSensorBase::ClampToDragLimits(float value, float minimum, float maximum) {
    if (maximum < minimum)
        return value;
    if (value > maximum)
        value = maximum;
    if (value < minimum)
        value = minimum;
    return value;
}

bool PointingDeviceSensorBase::AddParent(NodeField* field) {
    if (!NodeBase::AddParent(field))
        return false;
    if (!field->GetOwnerNode())
        return false;
    RegisterWithParentGroup(field);
    return true;
}

bool PointingDeviceSensorBase::RemoveParent(NodeField* field) {
    UnregisterFromParentGroup(field);
    return NodeBase::RemoveParent(field);
}

void PointingDeviceSensorBase::RegisterWithParentGroup(NodeField* parentField) {
    if (GroupInterface* group = ParentLinks::GetScopingGroup(parentField))
        group->AddSensor(this);
}

void PointingDeviceSensorBase::UnregisterFromParentGroup(NodeField* parentField) {
    NodeBase* owner = parentField ? parentField->GetOwnerNode() : nullptr;
    if (!owner)
        return;
    if (GroupInterface* group = owner->GetGroupInterface())
        group->RemoveSensor(this);
}

void AddSensorToParents(NodeBase* sensor) {
    ForEachParentGroup(sensor, [sensor](GroupInterface& group) { group.AddSensor(sensor); });
}

void RemoveSensorFromParents(NodeBase* node) {
    ForEachParentGroup(node, [node](GroupInterface& group) { group.RemoveSensor(node); });
}

} // namespace core
