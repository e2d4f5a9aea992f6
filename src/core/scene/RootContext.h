#pragma once

#include "core/node/NodeBase.h"

#include <cstdint>
#include <vector>

namespace core {

class Registry;
class Route;

// The runtime state of one scene: the pending routes of its event cascade and the
// contexts of the Inline scenes loaded inside it.
class RootContext : public NodeBase {
public:
    RootContext(Registry* registry, RootContext* rootContext);
    ~RootContext() override;

    // The outermost context; its pending flag tells that some context has work.
    virtual RootContext* GetTopContext() = 0;

    Registry* GetBrowserContext() const { return m_registry; }

    void AddChildContext(RootContext* context);
    void RemoveChildContext(RootContext* context);
    const std::vector<RootContext*>& GetChildContexts() const { return m_childContexts; }

    // Appends the route to this context's pending list and marks the top context pending.
    void QueueRoute(Route* route);
    void SetChildPending() { m_pending = 1; }
    bool IsPending() const { return m_pending != 0; }
    // Nulls every pending entry of the route; the entries go at the end of the cascade.
    void RemovePendingRoute(Route* route);
    size_t GetPendingRouteCount() const { return m_pendingRoutes.size(); }

    // Delivers the queued routes here and in the child contexts; returns the deliveries.
    int DeliverRoutes();
    // Closes the cascade: counts reset, and routes still waiting carried into the next one.
    void EndCascade();
    // Delivers and clears everything a new world queued while it was being built.
    void FlushRoutes();

private:
    int WalkPendingRoutes();
    void ClearPendingRoutes();

    Registry* m_registry;
    std::vector<RootContext*> m_childContexts;
    uint8_t m_pending = 0;
    uint8_t m_flushGuard = 0;
    // Entries may be null; a route queued n times has n entries until the cascade ends.
    std::vector<Route*> m_pendingRoutes;
};

} // namespace core
