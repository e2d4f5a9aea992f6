#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstdint>
#include <vector>

namespace core {

// A volume decoded from the integers of a PixelTexture3D: one byte per component, slices one
// after the other, rows of each slice from the first to the last.
struct PixelVolume {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t components = 0;
    std::vector<uint8_t> texels;
};

// The uploaded volume of a PixelTexture3D.
class PixelTexture3DRenderCache : public NodeRenderCache {
public:
    // Largest side and texel count a pixel volume may announce; anything larger is no volume.
    static constexpr int32_t kMaxSide = 4096;
    static constexpr int64_t kMaxTexels = int64_t(1) << 26;

    // Decodes [width, height, depth, components, pixels...]. False, with `volume` untouched,
    // when the header is short or not sane (a side below 1 or above the limit, components outside
    // 1..4) or the pixels are fewer than the header announces.
    static bool Decode(const std::vector<int32_t>& image, PixelVolume& volume);

    uint32_t textureId = 0;
    bool needsUpdate = true;
};

} // namespace core
