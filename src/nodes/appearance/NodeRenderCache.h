#pragma once

namespace core {

// What an appearance node knows of the render cache it owns: that it deletes it. The
// render engine derives its caches from this (or from a flag block built on it), creates
// them on the node's first visit and hands them over; a clone starts without one.
class NodeRenderCache {
public:
    NodeRenderCache() = default;
    NodeRenderCache(const NodeRenderCache&) = delete;
    NodeRenderCache& operator=(const NodeRenderCache&) = delete;
    virtual ~NodeRenderCache();
};

} // namespace core
