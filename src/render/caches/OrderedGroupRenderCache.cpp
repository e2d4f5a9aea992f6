/*
 * Index-sorts the order values of a group and turns the result into a sequence of child indices.
 * Prepare keeps its last list until MarkRebuild is called, so new values alone change nothing.
 * DrawOrder is static and reads no cached state.
 */
#include "render/caches/OrderedGroupRenderCache.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace core {

void OrderedGroupRenderCache::Prepare(const std::vector<float>& order) {
    if (!m_rebuild)
        return;
    m_indices = SortIndices(order);
    m_rebuild = false;
}

std::vector<uint32_t> OrderedGroupRenderCache::SortIndices(const std::vector<float>& order) {
    std::vector<uint32_t> indices(order.size());
    std::iota(indices.begin(), indices.end(), 0u);
    // A NaN compares as the largest value, so the comparison stays a strict weak order.
    std::stable_sort(indices.begin(), indices.end(), [&order](uint32_t a, uint32_t b) {
        const float x = order[a];
        const float y = order[b];
        if (std::isnan(x))
            return false;
        return std::isnan(y) || x < y;
    });
    return indices;
}

// With sorted {2, 0, 1} and valueCount 3, five children give 2, 0, 1, 3, 4 and two give 0, 1.
// valueCount must equal sorted.size(), or children repeat or go missing.
std::vector<uint32_t> OrderedGroupRenderCache::DrawOrder(const std::vector<uint32_t>& sorted,
                                                         size_t valueCount, size_t childCount) {
    std::vector<uint32_t> order;
    order.reserve(childCount);
    for (uint32_t index : sorted)
        if (index < childCount)
            order.push_back(index);
    for (size_t index = valueCount; index < childCount; ++index)
        order.push_back(static_cast<uint32_t>(index));
    return order;
}

} // namespace core
