#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// One square alpha image that glyph bitmaps are packed into, bottom-left first along a skyline: the
// skyline nodes describe the top edge of the used area from left to right. A border of one pixel stays
// free on every side, so linear filtering never reaches past the image.
class GlyphAtlas {
public:
    struct Region {
        int32_t x = -1;
        int32_t y = -1;
        int32_t width = 0;
        int32_t height = 0;
    };
    // [x, x + width) is free from y upwards.
    struct SkylineNode {
        int32_t x;
        int32_t y;
        int32_t width;
        bool operator==(const SkylineNode&) const = default;
    };

    explicit GlyphAtlas(int32_t size = 512);

    // Reserves a w x h region; x is -1 when there is no room.
    Region GetRegion(int32_t width, int32_t height);
    // Copies `height` rows of `width` bytes, `stride` bytes apart in `data` (0 repeats the first row).
    void SetRegion(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data, int32_t stride);

    int32_t Size() const { return m_size; }
    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    const std::vector<SkylineNode>& Nodes() const { return m_nodes; }
    // Counts every change of the pixels, so a copy on the graphics side knows when it is stale.
    uint32_t Revision() const { return m_revision; }

private:
    int32_t Fit(size_t index, int32_t width, int32_t height) const;
    void Merge();

    int32_t m_size;
    std::vector<SkylineNode> m_nodes;
    std::vector<uint8_t> m_pixels;
    uint32_t m_revision = 0;
};

} // namespace core
