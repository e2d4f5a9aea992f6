#pragma once

#include "render/caches/NodeRenderCache.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// The drawing order of an OrderedGroup: the indices of its order values sorted by value.
class OrderedGroupRenderCache : public NodeRenderCache {
public:
    // The order values changed: the list is sorted again at the next preparation.
    void MarkRebuild() { m_rebuild = true; }
    bool NeedsRebuild() const { return m_rebuild; }
    // Sorts the list when it is marked, then clears the mark.
    void Prepare(const std::vector<float>& order);
    const std::vector<uint32_t>& GetIndices() const { return m_indices; }

    // 0 to n - 1 by ascending value; equal values keep their own order and NaN values go last.
    static std::vector<uint32_t> SortIndices(const std::vector<float>& order);
    // The children 0 to childCount - 1 in drawing order: the sorted indices below childCount, then the
    // children not covered by the n order values, in their own order.
    static std::vector<uint32_t> DrawOrder(const std::vector<uint32_t>& sorted, size_t valueCount,
                                           size_t childCount);

private:
    bool m_rebuild = true;
    std::vector<uint32_t> m_indices;
};

} // namespace core
