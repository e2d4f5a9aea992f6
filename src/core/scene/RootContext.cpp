#include "core/scene/RootContext.h"

#include "core/routes/Route.h"

#include <algorithm>
#include <climits>

namespace core {

namespace {

// Marks a route already carried over while the ending cascade's list is walked.
constexpr int32_t kCarriedMark = INT32_MIN;

} // namespace

RootContext::RootContext(Registry* registry, RootContext* rootContext)
    : NodeBase(rootContext), m_registry(registry) {}

RootContext::~RootContext() {
    for (Route* route : m_pendingRoutes) {
        if (!route)
            continue;
        route->m_eventCount = 0;
        route->m_delivering = 0;
        route->m_pendingEntries = 0;
    }
    m_pendingRoutes.clear();
}

void RootContext::AddChildContext(RootContext* context) {
    if (!context || context == this)
        return;
    if (std::find(m_childContexts.begin(), m_childContexts.end(), context) == m_childContexts.end())
        m_childContexts.push_back(context);
}

void RootContext::RemoveChildContext(RootContext* context) {
    m_childContexts.erase(std::remove(m_childContexts.begin(), m_childContexts.end(), context),
                          m_childContexts.end());
}

void RootContext::QueueRoute(Route* route) {
    if (RootContext* top = GetTopContext())
        top->m_pending = 1;
    m_pendingRoutes.push_back(route);
    ++route->m_pendingEntries;
}

void RootContext::RemovePendingRoute(Route* route) {
    if (route->m_pendingEntries == 0)
        return;
    for (Route*& entry : m_pendingRoutes)
        if (entry == route)
            entry = nullptr;
    route->m_pendingEntries = 0;
}

int RootContext::WalkPendingRoutes() {
    int delivered = 0;
    // Deliveries append to this list; the walk reaches those entries too.
    for (size_t i = 0; i < m_pendingRoutes.size(); ++i) {
        Route* route = m_pendingRoutes[i];
        if (!route)
            continue;
        if (--route->m_eventCount == 0) {
            route->Deliver();
            ++delivered;
        }
    }
    return delivered;
}

int RootContext::DeliverRoutes() {
    int delivered = 0;
    // A delivery may unlink an Inline scene; walk a snapshot of the children.
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        delivered += child->DeliverRoutes();
    m_pending = 0;
    delivered += WalkPendingRoutes();
    if (m_pending) {
        const std::vector<RootContext*> again = m_childContexts;
        for (RootContext* child : again)
            delivered += child->DeliverRoutes();
    }
    return delivered;
}

void RootContext::ClearPendingRoutes() {
    // Routes still waiting for delivery keep one entry: their events reach the next
    // cascade instead of being lost between frames.
    std::vector<Route*> carried;
    for (Route* route : m_pendingRoutes) {
        if (!route)
            continue;
        route->m_delivering = 0;
        route->m_pendingEntries = 0;
        if (route->m_eventCount > 0) {
            route->m_eventCount = kCarriedMark;
            carried.push_back(route);
        } else if (route->m_eventCount != kCarriedMark) {
            route->m_eventCount = 0;
        }
    }
    for (Route* route : carried) {
        route->m_eventCount = 1;
        route->m_pendingEntries = 1;
    }
    m_pendingRoutes.swap(carried);
}

void RootContext::EndCascade() {
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        child->EndCascade();
    ClearPendingRoutes();
}

void RootContext::FlushRoutes() {
    const std::vector<RootContext*> children = m_childContexts;
    for (RootContext* child : children)
        child->FlushRoutes();
    if (m_flushGuard)
        return;
    m_flushGuard = 1;
    WalkPendingRoutes();
    ClearPendingRoutes();
    m_flushGuard = 0;
}

} // namespace core
