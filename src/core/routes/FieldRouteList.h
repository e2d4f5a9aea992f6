#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/routes/RouteList.h"
#include "core/util/PackedAllocation.h"

namespace core {

class Route;

// The routes whose source is one field, and the prototype interface indices the field
// is IS-connected to. Index 0 is the newest entry in both lists.
class FieldRouteList {
public:
    // Packed per size, so a world's route lists lie in the order its routes were made.
    static void* operator new(size_t bytes) { return AllocatePacked(bytes); }
    static void operator delete(void* block, size_t bytes) noexcept { FreePacked(block, bytes); }

    FieldRouteList() = default;
    FieldRouteList(const FieldRouteList&) = delete;
    FieldRouteList& operator=(const FieldRouteList&) = delete;

    size_t GetRouteCount() const { return m_routes.Size(); }
    Route* GetRoute(size_t i) const { return m_routes.At(i); }
    bool IsEmpty() const { return m_routes.IsEmpty(); }
    void AddRoute(Route* route) { m_routes.Add(route); }
    void RemoveRoute(Route* route) { m_routes.Remove(route); }
    // Queues every route, newest first.
    void QueueAll();
    // Disconnects and deletes every route.
    void DeleteAllRoutes();

    size_t GetISIndexCount() const { return m_isIndices.size(); }
    uint16_t GetISIndex(size_t i) const { return m_isIndices[m_isIndices.size() - 1 - i]; }
    bool HasISIndices() const { return !m_isIndices.empty(); }
    void AddISIndex(uint16_t index) { m_isIndices.push_back(index); }

private:
    // Lookups squeeze out removed places, hence mutable.
    mutable RouteList m_routes{RouteList::BySource};
    std::vector<uint16_t> m_isIndices;
};

} // namespace core
