#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class Route;

// The routes whose source is one field, and the prototype interface indices the field
// is IS-connected to. Index 0 is the newest entry in both lists.
class FieldRouteList {
public:
    FieldRouteList() = default;
    FieldRouteList(const FieldRouteList&) = delete;
    FieldRouteList& operator=(const FieldRouteList&) = delete;

    size_t GetRouteCount() const { return m_routes.size(); }
    Route* GetRoute(size_t i) const { return m_routes[m_routes.size() - 1 - i]; }
    bool IsEmpty() const { return m_routes.empty(); }
    void AddRoute(Route* route) { m_routes.push_back(route); }
    void RemoveRoute(Route* route);
    // Queues every route, newest first.
    void QueueAll();
    // Disconnects and deletes every route.
    void DeleteAllRoutes();

    size_t GetISIndexCount() const { return m_isIndices.size(); }
    uint16_t GetISIndex(size_t i) const { return m_isIndices[m_isIndices.size() - 1 - i]; }
    bool HasISIndices() const { return !m_isIndices.empty(); }
    void AddISIndex(uint16_t index) { m_isIndices.push_back(index); }

private:
    // Oldest first, so the newest entry is at the back.
    std::vector<Route*> m_routes;
    std::vector<uint16_t> m_isIndices;
};

} // namespace core
