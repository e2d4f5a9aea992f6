#include "core/routes/FieldRouteList.h"

#include "core/routes/Route.h"

namespace core {

void FieldRouteList::QueueAll() {
    // Immediate routes run code that may add or remove routes of this very field.
    m_routes.ForEachNewestFirst([](Route* route) { route->Queue(); });
}

void FieldRouteList::DeleteAllRoutes() {
    while (!m_routes.IsEmpty()) {
        Route* route = m_routes.Newest();
        route->Disconnect();
        // A route that did not leave this list by itself must not be met again.
        m_routes.Remove(route);
        delete route;
    }
}

} // namespace core
