#pragma once

namespace core {

// What the render engine keeps in a StaticGroup that draws through a recorded list; the engine's
// own cache derives from it and the node deletes it.
class StaticGroupRenderCache {
public:
    StaticGroupRenderCache() = default;
    StaticGroupRenderCache(const StaticGroupRenderCache&) = delete;
    StaticGroupRenderCache& operator=(const StaticGroupRenderCache&) = delete;
    virtual ~StaticGroupRenderCache() = default;
};

} // namespace core
