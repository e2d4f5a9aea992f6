#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class Route;

// The routes whose scope is one namespace. Removal swaps the last entry into the freed
// place, so it takes constant time.
class RouteVector {
public:
    RouteVector() = default;
    RouteVector(const RouteVector&) = delete;
    RouteVector& operator=(const RouteVector&) = delete;

    size_t Size() const { return m_routes.size(); }
    bool IsEmpty() const { return m_routes.empty(); }
    Route* At(size_t i) const { return m_routes[i]; }
    Route* Back() const { return m_routes.back(); }

    // Whether the route, which must be alive, is in this vector; constant time.
    bool Holds(const Route* route) const;
    void Add(Route* route);
    void Remove(Route* route);
    // Forgets every route; they stop pointing at the scope that owned this vector.
    void Forget();
    // Disconnects and deletes every route, last first.
    void DeleteAll();
    // How many times any route vector changed: a list of routes taken at one count still holds live routes
    // in the order of their vector while the count stays.
    static uint64_t Changes() { return s_changes.load(std::memory_order_relaxed); }

private:
    std::vector<Route*> m_routes;
    static std::atomic<uint64_t> s_changes;
};

} // namespace core
