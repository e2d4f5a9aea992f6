#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class Route;

// An ordered list of routes with removal in constant time: each route remembers its place in
// the one list of each kind it belongs to (its source field's, its destination node's).
// Removed places are left empty and squeezed out once they outnumber the routes, never while
// a walk is running.
class RouteList {
public:
    enum Kind : uint8_t { BySource = 0, ByDestination = 1 };

    explicit RouteList(Kind kind) : m_kind(kind) {}
    RouteList(const RouteList&) = delete;
    RouteList& operator=(const RouteList&) = delete;

    size_t Size() const { return m_live; }
    bool IsEmpty() const { return m_live == 0; }

    void Add(Route* route);
    // False when the route is not in this list.
    bool Remove(Route* route);
    // The route at position i counted from the newest; i must be below Size().
    Route* At(size_t i);
    Route* Newest() { return At(0); }
    // The routes, newest first.
    std::vector<Route*> Snapshot() const;

    // Calls f on every route, newest first. Routes removed during the walk are skipped;
    // routes added during it are not visited.
    template <class F> void ForEachNewestFirst(F&& f) {
        ++m_walking;
        for (size_t i = m_items.size(); i-- > 0;) {
            if (i >= m_items.size())
                continue;
            if (Route* route = m_items[i])
                f(route);
        }
        --m_walking;
        _MaybeCompact();
    }

private:
    size_t& _Slot(Route* route) const;
    void _MaybeCompact();
    void _Compact();

    std::vector<Route*> m_items;
    size_t m_live = 0;
    uint32_t m_walking = 0;
    Kind m_kind;
};

} // namespace core
