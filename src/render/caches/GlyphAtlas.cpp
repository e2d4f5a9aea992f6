/*
 * Packs rectangles into a square sheet of one-byte pixels by tracking a skyline, a left-to-right
 * list of segments that each hold the first free row over their span. GetRegion reserves a place
 * and raises the skyline over it; SetRegion separately copies pixels in and bumps the revision.
 * The skyline leaves out a one-pixel border on every side.
 */
#include "render/caches/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace core {

// The minimum of 3 leaves one usable pixel inside the border.
GlyphAtlas::GlyphAtlas(int32_t size)
    : m_size(std::max(size, 3)), m_pixels(static_cast<size_t>(m_size) * static_cast<size_t>(m_size), 0) {
    m_nodes.push_back({1, 1, m_size - 2});
}

// Returns the row at which a rectangle starting at this node would rest, or -1. It must clear the
// highest node it spans: over widths 4 and 6 at rows 1 and 5, a width of 8 rests at row 5.
int32_t GlyphAtlas::Fit(size_t index, int32_t width, int32_t height) const {
    const SkylineNode& node = m_nodes[index];
    if (node.x + width > m_size - 1)
        return -1;
    int32_t y = node.y;
    int32_t remaining = width;
    for (size_t i = index; remaining > 0; ++i) {
        // The last node reaches the right border, which the width test above keeps us inside.
        if (i >= m_nodes.size())
            return -1;
        y = std::max(y, m_nodes[i].y);
        if (y + height > m_size - 1)
            return -1;
        remaining -= m_nodes[i].width;
    }
    return y;
}

GlyphAtlas::Region GlyphAtlas::GetRegion(int32_t width, int32_t height) {
    if (width <= 0 || height <= 0)
        return {};
    int32_t bestBottom = std::numeric_limits<int32_t>::max();
    int32_t bestWidth = std::numeric_limits<int32_t>::max();
    size_t best = m_nodes.size();
    Region region;
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        const int32_t y = Fit(i, width, height);
        if (y < 0)
            continue;
        // The lowest bottom edge wins; on a tie the narrower node is used up, sparing wide ones.
        if (y + height < bestBottom || (y + height == bestBottom && m_nodes[i].width < bestWidth)) {
            best = i;
            bestBottom = y + height;
            bestWidth = m_nodes[i].width;
            region = {m_nodes[i].x, y, width, height};
        }
    }
    if (best == m_nodes.size())
        return {};
    m_nodes.insert(m_nodes.begin() + static_cast<std::ptrdiff_t>(best), {region.x, region.y + height, width});
    // Trims the nodes now covered by the new one. A width of 5 placed over nodes of widths 3 and 4
    // erases the first and leaves the second 2 wide.
    for (size_t i = best + 1; i < m_nodes.size();) {
        const SkylineNode& previous = m_nodes[i - 1];
        const int32_t end = previous.x + previous.width;
        if (m_nodes[i].x >= end)
            break;
        const int32_t shrink = end - m_nodes[i].x;
        m_nodes[i].x += shrink;
        m_nodes[i].width -= shrink;
        if (m_nodes[i].width > 0)
            break;
        m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(i));
    }
    Merge();
    return region;
}

void GlyphAtlas::Merge() {
    for (size_t i = 0; i + 1 < m_nodes.size();) {
        // The index stays put after a merge, so a run of equal heights collapses into one node.
        if (m_nodes[i].y == m_nodes[i + 1].y) {
            m_nodes[i].width += m_nodes[i + 1].width;
            m_nodes.erase(m_nodes.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
}

void GlyphAtlas::SetRegion(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* data,
                           int32_t stride) {
    if (!data || x < 0 || y < 0 || width <= 0 || height <= 0 || x + width > m_size || y + height > m_size)
        return;
    for (int32_t row = 0; row < height; ++row) {
        // Source rows lie stride bytes apart, which may differ from the width copied.
        const uint8_t* source = data + static_cast<std::ptrdiff_t>(row) * stride;
        std::memcpy(
            &m_pixels[static_cast<size_t>(y + row) * static_cast<size_t>(m_size) + static_cast<size_t>(x)],
            source, static_cast<size_t>(width));
    }
    // Reached only after a copy, so a rejected call leaves the revision unchanged.
    ++m_revision;
}

} // namespace core
