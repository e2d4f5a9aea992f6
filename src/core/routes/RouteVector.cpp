#include "core/routes/RouteVector.h"

#include "core/routes/Route.h"

namespace core {

std::atomic<uint64_t> RouteVector::s_changes{0};

bool RouteVector::Holds(const Route* route) const {
    const size_t slot = route->m_namespaceSlot;
    return slot < m_routes.size() && m_routes[slot] == route;
}

void RouteVector::Add(Route* route) {
    s_changes.fetch_add(1, std::memory_order_relaxed);
    route->m_namespaceSlot = m_routes.size();
    m_routes.push_back(route);
}

void RouteVector::Remove(Route* route) {
    const size_t slot = route->m_namespaceSlot;
    if (slot >= m_routes.size() || m_routes[slot] != route)
        return;
    s_changes.fetch_add(1, std::memory_order_relaxed);
    Route* last = m_routes.back();
    m_routes[slot] = last;
    last->m_namespaceSlot = slot;
    m_routes.pop_back();
}

void RouteVector::Forget() {
    s_changes.fetch_add(1, std::memory_order_relaxed);
    for (Route* route : m_routes)
        route->m_namespace = nullptr;
    m_routes.clear();
}

void RouteVector::DeleteAll() {
    while (!m_routes.empty()) {
        Route* route = m_routes.back();
        route->Disconnect();
        Remove(route);
        delete route;
    }
}

} // namespace core
