#pragma once

#include "core/abstract/GroupInterface.h"

namespace core {

class NodeBase;
class Proto;

// The group interface of a PROTO instance: what its body registers is passed on to the groups that
// hold the instance, so sensors and scoped nodes in a body act on the enclosing group.
class ProtoGroupInterface : public GroupInterface {
public:
    explicit ProtoGroupInterface(Proto& instance) : m_instance(instance) {}

    void AddSensor(NodeBase* sensor) override;
    void RemoveSensor(NodeBase* sensor) override;
    void AddScopedNodes(uint32_t count) override;
    uint32_t RemoveScopedNodes(uint32_t count) override;

    // Hands every sensor and the scoped count to a group that now holds the instance, or takes them back.
    void PassTo(GroupInterface& group) const;
    void TakeFrom(GroupInterface& group) const;

private:
    template <class Action> void _ForEachHoldingGroup(Action action);

    Proto& m_instance;
};

} // namespace core
