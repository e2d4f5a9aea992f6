#pragma once

namespace core {

// The base of every render-cache record. A node owns its cache through std::unique_ptr to its record
// type; the renderer makes the cache (its own class derived from the record) on the node's first visit
// and hands it over. The node only sets flags on a cache that exists, the renderer reads and clears
// them, and a clone starts without one.
class NodeRenderCache {
public:
    NodeRenderCache() = default;
    NodeRenderCache(const NodeRenderCache&) = delete;
    NodeRenderCache& operator=(const NodeRenderCache&) = delete;
    virtual ~NodeRenderCache();
};

} // namespace core
