#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>
#include <vector>

namespace core {

// The change flags of the NurbsPatchSurface and NurbsTrimmedSurface render caches. A new
// cache has every flag set; any set flag asks the cache to tessellate again, and the
// cache clears them when it did. The node only sets them. The render cache class derives
// from it, so the node owns its cache through this type.
class NurbsSurfaceRenderFlags : public NodeRenderCache {
public:
    uint8_t controlPointChanged = 1;
    uint8_t weightChanged = 1;
    uint8_t uTessellationChanged = 1;
    uint8_t vTessellationChanged = 1;
    // The trimming contours (trimmed surfaces only).
    uint8_t trimChanged = 1;
    // Another node in texCoord: the texture-coordinate surface is a different one.
    uint8_t texCoordChanged = 1;
    // The knot vectors of the cache's first build (the knot fields, or the uniform ones of the orders and
    // dimensions then), kept for the cache's life: knots given later take effect in a new cache.
    uint8_t knotsMade = 0;
    std::vector<float> uKnots;
    std::vector<float> vKnots;
};

} // namespace core
