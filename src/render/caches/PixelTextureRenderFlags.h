#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// What a PixelTexture shares with its render cache: the image and the texture properties
// must be read again. Both are set at creation; the cache clears them after a rebuild and
// the node only sets them.
class PixelTextureRenderFlags : public NodeRenderCache {
public:
    uint8_t imageChanged = 1;
    uint8_t propertiesChanged = 1;
};

} // namespace core
