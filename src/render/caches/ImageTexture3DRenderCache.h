#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The loaded volume of an ImageTexture3D. A new cache loads at its first update.
class ImageTexture3DRenderCache : public NodeRenderCache {
public:
    uint32_t textureId = 0;
    bool needsUpdate = true;
};

} // namespace core
