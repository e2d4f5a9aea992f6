#pragma once

#include <cstddef>
#include <vector>

#include "core/fields/NodeField.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"

namespace core {

// Disconnects and deletes the routes of the field's list that are of the class R and that the test
// accepts; how many went. The list is read whole first, since deleting changes it.
template <class R, class Test> size_t DeleteFieldRoutes(NodeField* field, Test accepts) {
    FieldRouteList* routes = field ? field->GetRouteList() : nullptr;
    if (!routes)
        return 0;
    std::vector<R*> found;
    for (size_t i = 0; i < routes->GetRouteCount(); ++i) {
        auto* route = dynamic_cast<R*>(routes->GetRoute(i));
        if (route && accepts(*route))
            found.push_back(route);
    }
    for (R* route : found) {
        route->Disconnect();
        delete route;
    }
    return found.size();
}

} // namespace core
