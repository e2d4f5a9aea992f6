#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

class Route;

// The places of a route list. A field or node with a single route is the common case: that one is kept
// inline, so walking the list reaches no block of its own.
class RouteSlots {
public:
    RouteSlots() = default;
    RouteSlots(const RouteSlots&) = delete;
    RouteSlots& operator=(const RouteSlots&) = delete;
    ~RouteSlots() {
        if (m_data != &m_inline)
            delete[] m_data;
    }

    size_t size() const { return m_size; }
    Route*& operator[](size_t i) { return m_data[i]; }
    Route* operator[](size_t i) const { return m_data[i]; }
    Route** begin() { return m_data; }
    Route** end() { return m_data + m_size; }
    void push_back(Route* route) {
        if (m_size == m_capacity)
            _Grow();
        m_data[m_size++] = route;
    }
    // Shrinks only.
    void resize(size_t size) {
        if (size < m_size)
            m_size = static_cast<uint32_t>(size);
    }

private:
    void _Grow();

    Route** m_data = &m_inline;
    uint32_t m_size = 0;
    uint32_t m_capacity = 1;
    Route* m_inline = nullptr;
};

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
    uint32_t& _Slot(Route* route) const;
    // Inline: every event of a field runs it, and a list with empty places is rare.
    void _MaybeCompact() {
        if (m_walking == 0 && (m_items.size() - m_live) * 2 > m_items.size())
            _Compact();
    }
    void _Compact();

    RouteSlots m_items;
    size_t m_live = 0;
    uint32_t m_walking = 0;
    Kind m_kind;
};

} // namespace core
