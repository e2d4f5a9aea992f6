#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {

// Measures of -1-terminated index lists that the composed geometries validate with.
class IndexLists {
public:
    using List = std::vector<int>;

    // The length without the trailing -1 entries.
    static size_t StrippedLength(const List& list);
    // Entries -1, plus one for an unterminated last run.
    static uint64_t CountPolygons(const List& list);
    // The largest entry up to and including the n-th -1 (or the end); never below 0.
    static int LargestUpToPolygon(const List& list, uint64_t polygons);
    // The largest of the first n entries; never below 0.
    static int LargestOfFirst(const List& list, uint64_t count);
    // Whether `list` has an entry in its first n entries that equals `value`.
    static bool HasInFirst(const List& list, uint64_t count, int value);
    // Whether an entry lies below -1, which is neither an index nor a terminator.
    static bool HasBelowTerminator(const List& list);
    // Whether an index as large as `largest` lies past the end of `count` values.
    static bool Exceeds(int largest, uint64_t count) { return static_cast<uint64_t>(largest) >= count; }
    // Whether the list covers `coordIndex` with its terminators: not shorter once trailing
    // -1s are dropped, and no negative entry where `coordIndex` holds an index.
    static bool MatchesCoordIndex(const List& list, const List& coordIndex);
};

} // namespace core
