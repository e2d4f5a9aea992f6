#pragma once

#include <cstdint>
#include <vector>

namespace core {

class NodeBase;

// What a grouping node (and the Inline and the scene root) hands out to its children: the pointing-device
// sensors registered with the group and the count of scoped effect nodes (lights, LocalFog, ClipPlane)
// among its children. The sensors are not owned; they remove themselves when they lose the parent.
class GroupInterface {
public:
    GroupInterface() = default;
    GroupInterface(const GroupInterface&) = delete;
    GroupInterface& operator=(const GroupInterface&) = delete;
    virtual ~GroupInterface();

    // Appends the sensor unless it is listed already.
    virtual void AddSensor(NodeBase* sensor);
    // Removes every occurrence of the sensor.
    virtual void RemoveSensor(NodeBase* sensor);
    virtual void AddScopedNodes(uint32_t count);
    // Never goes below 0; returns the new count.
    virtual uint32_t RemoveScopedNodes(uint32_t count);

    const std::vector<NodeBase*>& GetSensors() const { return m_sensors; }
    uint32_t GetScopedNodeCount() const { return m_scopedNodes; }

private:
    std::vector<NodeBase*> m_sensors;
    uint32_t m_scopedNodes = 0;
};

} // namespace core
