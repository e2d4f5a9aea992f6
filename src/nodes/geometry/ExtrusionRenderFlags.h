#pragma once

#include <cstdint>

namespace core {

// The change flags of the extrusion cache, one per input of the swept surface; any of them
// makes the cache rebuild the whole extrusion. A new cache has every flag set; the cache
// clears them and the node only sets them.
class ExtrusionRenderFlags {
public:
    using Flag = uint8_t ExtrusionRenderFlags::*;

    ExtrusionRenderFlags() = default;
    ExtrusionRenderFlags(const ExtrusionRenderFlags&) = delete;
    ExtrusionRenderFlags& operator=(const ExtrusionRenderFlags&) = delete;
    virtual ~ExtrusionRenderFlags();

    void Clear();

    uint8_t spineChanged = 1;
    uint8_t crossSectionChanged = 1;
    uint8_t orientationChanged = 1;
    uint8_t scaleChanged = 1;
};

} // namespace core
