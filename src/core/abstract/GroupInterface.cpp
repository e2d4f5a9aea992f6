#include "core/abstract/GroupInterface.h"

#include <algorithm>

namespace core {

GroupInterface::~GroupInterface() = default;

void GroupInterface::AddSensor(NodeBase* sensor) {
    if (std::find(m_sensors.begin(), m_sensors.end(), sensor) == m_sensors.end())
        m_sensors.push_back(sensor);
}

void GroupInterface::RemoveSensor(NodeBase* sensor) {
    std::erase(m_sensors, sensor);
}

void GroupInterface::AddScopedNodes(uint32_t count) {
    m_scopedNodes += count;
}

uint32_t GroupInterface::RemoveScopedNodes(uint32_t count) {
    m_scopedNodes = count < m_scopedNodes ? m_scopedNodes - count : 0;
    return m_scopedNodes;
}

} // namespace core
