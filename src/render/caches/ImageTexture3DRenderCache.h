#pragma once

#include <cstdint>

namespace core {

// The loaded volume of an ImageTexture3D. A new cache loads at its first update.
class ImageTexture3DRenderCache {
public:
    virtual ~ImageTexture3DRenderCache() = default;

    uint32_t textureId = 0;
    bool needsUpdate = true;
};

} // namespace core
