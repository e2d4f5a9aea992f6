#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>

namespace core {

// The loaded cube map of an ImageCubeMapTexture. A new cache loads at its first update.
class ImageCubeMapTextureRenderCache : public NodeRenderCache {
public:
    uint32_t textureId = 0;
    bool needsUpdate = true;
};

} // namespace core
