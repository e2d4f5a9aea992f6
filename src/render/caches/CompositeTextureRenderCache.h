#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>
#include <vector>

namespace core {

// The render target and sub-scene of a composite texture. The OpenGL cache derives from it and reads
// the drawn target back; without a renderer there is nothing to read.
class CompositeTextureRenderCache : public NodeRenderCache {
public:
    // The drawn target as rows of red, green, blue bytes; false when no image can be read.
    virtual bool ReadBackRgb(int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) {
        (void)width;
        (void)height;
        (void)rgb;
        return false;
    }
};

} // namespace core
