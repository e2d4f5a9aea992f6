#include "render/caches/PixelTexture3DRenderCache.h"

#include <cstddef>
#include <utility>

namespace core {

bool PixelTexture3DRenderCache::Decode(const std::vector<int32_t>& image, PixelVolume& volume) {
    if (image.size() < 4)
        return false;
    const int32_t width = image[0];
    const int32_t height = image[1];
    const int32_t depth = image[2];
    const int32_t components = image[3];
    for (int32_t side : {width, height, depth})
        if (side < 1 || side > kMaxSide)
            return false;
    if (components < 1 || components > 4)
        return false;
    const int64_t texels = int64_t(width) * height * depth;
    if (texels > kMaxTexels || static_cast<uint64_t>(texels) > image.size() - 4)
        return false;

    PixelVolume out;
    out.width = width;
    out.height = height;
    out.depth = depth;
    out.components = components;
    out.texels.resize(static_cast<size_t>(texels) * static_cast<size_t>(components));
    const size_t rowValues = static_cast<size_t>(width);
    uint8_t* target = out.texels.data();
    for (int32_t slice = 0; slice < depth; ++slice) {
        const size_t sliceStart = 4 + static_cast<size_t>(slice) * rowValues * static_cast<size_t>(height);
        // The list holds each slice's rows from the last to the first.
        for (int32_t row = height - 1; row >= 0; --row) {
            const int32_t* source = image.data() + sliceStart + static_cast<size_t>(row) * rowValues;
            for (size_t x = 0; x < rowValues; ++x) {
                const auto pixel = static_cast<uint32_t>(source[x]);
                for (int32_t c = 0; c < components; ++c)
                    *target++ = static_cast<uint8_t>(pixel >> (8 * (components - 1 - c)));
            }
        }
    }
    volume = std::move(out);
    return true;
}

} // namespace core
