#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The change flags of the extrusion cache, one per input of the swept surface; any of them
// makes the cache rebuild the whole extrusion. A new cache has every flag set; the cache
// clears them and the node only sets them.
class ExtrusionRenderFlags : public NodeRenderCache {
public:
    using Flag = uint8_t ExtrusionRenderFlags::*;

    void Clear();

    uint8_t spineChanged = 1;
    uint8_t crossSectionChanged = 1;
    uint8_t orientationChanged = 1;
    uint8_t scaleChanged = 1;
};

} // namespace core
