#pragma once

#include <cstdint>

namespace core {

// A ROUTE statement of a PROTO body, by DEF ids of the declaration's own namespace, so
// that every instance can recreate it.
class RouteDefinition {
public:
    RouteDefinition(int64_t sourceId, uint16_t sourceIndex, int64_t destId, uint16_t destIndex)
        : m_destIndex(destIndex), m_destId(destId), m_sourceIndex(sourceIndex), m_sourceId(sourceId) {}
    RouteDefinition(const RouteDefinition&) = default;
    RouteDefinition& operator=(const RouteDefinition&) = default;
    virtual ~RouteDefinition() = default;

    uint16_t GetDestinationIndex() const { return m_destIndex; }
    int64_t GetDestinationId() const { return m_destId; }
    uint16_t GetSourceIndex() const { return m_sourceIndex; }
    int64_t GetSourceId() const { return m_sourceId; }
    void SetSourceIndex(uint16_t index) { m_sourceIndex = index; }
    void SetDestinationIndex(uint16_t index) { m_destIndex = index; }

private:
    uint16_t m_destIndex;
    int64_t m_destId;
    uint16_t m_sourceIndex;
    int64_t m_sourceId;
};

} // namespace core
