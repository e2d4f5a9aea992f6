#pragma once

namespace core {

class RootContext;

// The per-frame walks over a scene context's node lists, run on the top context and recursing into the
// contexts of loaded Inline scenes after the context's own list. Nodes appended during a walk are
// visited by it.
class FrameWalks {
public:
    // Initialises the queued new Script nodes in queue order (scripts queued meanwhile included).
    static void InitializeScripts(RootContext& context);
    // Each returns the number of nodes whose step did something.
    static int PrepareEvents(RootContext& context);
    static int EventsProcessed(RootContext& context);
    static int UpdateTimeDependents(RootContext& context);
    static int UpdateFollowers(RootContext& context);
};

} // namespace core
