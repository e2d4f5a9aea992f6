#include "core/proto/ProtoGroupInterface.h"

#include "core/fields/NodeField.h"
#include "core/nodefields/NodeFieldRules.h"
#include "core/proto/Proto.h"

namespace core {

template <class Action> void ProtoGroupInterface::_ForEachHoldingGroup(Action action) {
    for (NodeField* field : m_instance.GetParentFields()) {
        NodeBase* owner = field->GetOwnerNode();
        if (!owner || NodeFieldRules::HoldsReferences(*field, owner))
            continue;
        if (GroupInterface* group = owner->GetGroupInterface())
            action(*group);
    }
}

void ProtoGroupInterface::AddSensor(NodeBase* sensor) {
    GroupInterface::AddSensor(sensor);
    _ForEachHoldingGroup([sensor](GroupInterface& group) { group.AddSensor(sensor); });
}

void ProtoGroupInterface::RemoveSensor(NodeBase* sensor) {
    GroupInterface::RemoveSensor(sensor);
    _ForEachHoldingGroup([sensor](GroupInterface& group) { group.RemoveSensor(sensor); });
}

void ProtoGroupInterface::AddScopedNodes(uint32_t count) {
    GroupInterface::AddScopedNodes(count);
    _ForEachHoldingGroup([count](GroupInterface& group) { group.AddScopedNodes(count); });
}

uint32_t ProtoGroupInterface::RemoveScopedNodes(uint32_t count) {
    uint32_t left = GroupInterface::RemoveScopedNodes(count);
    _ForEachHoldingGroup([count](GroupInterface& group) { group.RemoveScopedNodes(count); });
    return left;
}

void ProtoGroupInterface::PassTo(GroupInterface& group) const {
    for (NodeBase* sensor : GetSensors())
        group.AddSensor(sensor);
    if (GetScopedNodeCount() > 0)
        group.AddScopedNodes(GetScopedNodeCount());
}

void ProtoGroupInterface::TakeFrom(GroupInterface& group) const {
    for (NodeBase* sensor : GetSensors())
        group.RemoveSensor(sensor);
    if (GetScopedNodeCount() > 0)
        group.RemoveScopedNodes(GetScopedNodeCount());
}

} // namespace core
