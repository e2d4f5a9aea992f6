#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The change flag of a primitive's render cache (Box, Cone, Cylinder, Sphere). The cache
// starts stale and clears the flag after it tessellated; the node only ever sets it. A
// render cache class derives from it, so the node owns its cache through this type.
class PrimitiveRenderFlags : public NodeRenderCache {
public:
    uint8_t changed = 1;
};

} // namespace core
