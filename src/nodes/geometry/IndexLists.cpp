/*
 * Measures index lists in which -1 ends a polygon, so that a geometry can check them against the
 * number of values they point to. The functions keep no state and only read their arguments; the
 * count from CountPolygons can serve as the limit that other measures take.
 */
#include "nodes/geometry/IndexLists.h"

#include <algorithm>

namespace core {

size_t IndexLists::StrippedLength(const List& list) {
    size_t length = list.size();
    while (length > 0 && list[length - 1] == -1)
        --length;
    return length;
}

uint64_t IndexLists::CountPolygons(const List& list) {
    const auto terminators = static_cast<uint64_t>(std::count(list.begin(), list.end(), -1));
    // {0, 1, 2, -1, 3, 4, 5} has one -1 and an open last run, giving 2; an empty list gives 0.
    return terminators + (!list.empty() && list.back() != -1 ? 1 : 0);
}

int IndexLists::LargestUpToPolygon(const List& list, uint64_t polygons) {
    // Blocks that end before the n-th -1 are measured in one loop without an exit, which the compiler
    // vectorises; the block that holds it goes entry by entry.
    constexpr size_t kBlock = 1024;
    const int* data = list.data();
    const size_t size = list.size();
    int largest = 0;
    uint64_t seen = 0;
    for (size_t at = 0; at < size; at += kBlock) {
        const size_t end = std::min(size, at + kBlock);
        uint32_t terminators = 0;
        int blockLargest = 0;
        for (size_t i = at; i < end; ++i) {
            terminators += data[i] == -1 ? 1u : 0u;
            blockLargest = std::max(blockLargest, data[i]);
        }
        // Still short of the n-th -1, so the whole block counts. Otherwise its maximum is dropped,
        // since it may come from entries after that -1, and the block is read again.
        if (seen + terminators < polygons) {
            seen += terminators;
            largest = std::max(largest, blockLargest);
            continue;
        }
        for (size_t i = at; i < end; ++i) {
            largest = std::max(largest, data[i]);
            if (data[i] == -1 && ++seen >= polygons)
                return largest;
        }
    }
    return largest;
}

int IndexLists::LargestOfFirst(const List& list, uint64_t count) {
    int largest = 0;
    // The minimum is taken in 64 bits before the cast, so a huge count cannot be cut down to a
    // smaller size_t.
    const size_t end = static_cast<size_t>(std::min<uint64_t>(count, list.size()));
    for (size_t i = 0; i < end; ++i)
        largest = std::max(largest, list[i]);
    return largest;
}

bool IndexLists::HasInFirst(const List& list, uint64_t count, int value) {
    const size_t end = static_cast<size_t>(std::min<uint64_t>(count, list.size()));
    return std::find(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(end), value) !=
           list.begin() + static_cast<std::ptrdiff_t>(end);
}

bool IndexLists::HasBelowTerminator(const List& list) {
    return std::any_of(list.begin(), list.end(), [](int entry) { return entry < -1; });
}

bool IndexLists::MatchesCoordIndex(const List& list, const List& coordIndex) {
    const size_t coordLength = StrippedLength(coordIndex);
    // Both lengths drop trailing -1s, so {5, 6, 7} covers {0, 1, 2, -1}; this test also keeps
    // list[j] in range below.
    if (StrippedLength(list) < coordLength)
        return false;
    for (size_t j = 0; j < coordLength; ++j)
        if (list[j] < 0 && coordIndex[j] >= 0)
            return false;
    return true;
}

} // namespace core
