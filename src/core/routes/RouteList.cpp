#include "core/routes/RouteList.h"

#include "core/routes/Route.h"

namespace core {

void RouteSlots::_Grow() {
    const uint32_t capacity = m_capacity < 4 ? 4 : m_capacity * 2;
    Route** data = new Route*[capacity];
    for (uint32_t i = 0; i < m_size; ++i)
        data[i] = m_data[i];
    if (m_data != &m_inline)
        delete[] m_data;
    m_data = data;
    m_capacity = capacity;
}

uint32_t& RouteList::_Slot(Route* route) const {
    return route->m_listSlots[m_kind];
}

void RouteList::Add(Route* route) {
    _Slot(route) = static_cast<uint32_t>(m_items.size());
    m_items.push_back(route);
    ++m_live;
}

bool RouteList::Remove(Route* route) {
    const size_t slot = _Slot(route);
    if (slot >= m_items.size() || m_items[slot] != route)
        return false;
    m_items[slot] = nullptr;
    _Slot(route) = UINT32_MAX;
    --m_live;
    // Emptied places at the newest end go at once, so taking the newest route and removing it, as a
    // teardown does, never squeezes the whole list. Not during a walk: a route added by it would
    // take a place the walk has still to visit.
    if (m_walking == 0)
        while (m_items.size() > 0 && !m_items[m_items.size() - 1])
            m_items.resize(m_items.size() - 1);
    _MaybeCompact();
    return true;
}

Route* RouteList::At(size_t i) {
    if (m_walking == 0 && m_live != m_items.size())
        _Compact();
    if (m_live == m_items.size())
        return i < m_items.size() ? m_items[m_items.size() - 1 - i] : nullptr;
    // During a walk the empty places stay; count past them.
    for (size_t k = m_items.size(); k-- > 0;) {
        if (!m_items[k])
            continue;
        if (i == 0)
            return m_items[k];
        --i;
    }
    return nullptr;
}

std::vector<Route*> RouteList::Snapshot() const {
    std::vector<Route*> routes;
    routes.reserve(m_live);
    for (size_t k = m_items.size(); k-- > 0;)
        if (m_items[k])
            routes.push_back(m_items[k]);
    return routes;
}

void RouteList::_Compact() {
    size_t out = 0;
    for (Route* route : m_items) {
        if (!route)
            continue;
        _Slot(route) = static_cast<uint32_t>(out);
        m_items[out++] = route;
    }
    m_items.resize(out);
}

} // namespace core
