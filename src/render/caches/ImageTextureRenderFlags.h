#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// What an ImageTexture shares with its render cache: the reload flag (set at creation and
// by the node when its url changes, cleared by the cache after a load) and the size of the
// image the cache holds, -1 before one was loaded.
class ImageTextureRenderFlags : public NodeRenderCache {
public:
    uint8_t reload = 1;
    int32_t imageWidth = -1;
    int32_t imageHeight = -1;
};

} // namespace core
