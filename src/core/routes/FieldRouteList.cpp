#include "core/routes/FieldRouteList.h"

#include "core/routes/Route.h"

#include <algorithm>

namespace core {

void FieldRouteList::RemoveRoute(Route* route) {
    m_routes.erase(std::remove(m_routes.begin(), m_routes.end(), route), m_routes.end());
}

void FieldRouteList::QueueAll() {
    // Immediate routes run code that may add or remove routes of this very field.
    for (size_t i = m_routes.size(); i-- > 0;) {
        if (i >= m_routes.size())
            continue;
        m_routes[i]->Queue();
    }
}

void FieldRouteList::DeleteAllRoutes() {
    while (!m_routes.empty()) {
        Route* route = m_routes.back();
        route->Disconnect();
        // A route that did not leave this list by itself must not be met again.
        RemoveRoute(route);
        delete route;
    }
}

} // namespace core
