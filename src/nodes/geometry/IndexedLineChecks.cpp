/*
 * Tests the index lists of a line set against the sizes of its property nodes and returns the
 * message of the first test that fails, or nullopt. Coordinates come first, because the largest
 * coordinate index found there is then the bound that fog depths, vertex attributes and, without a
 * colorIndex, per-vertex colours must cover. Colours are checked in one of two ways, per vertex or
 * per polyline. Nothing is kept between calls.
 */
#include "nodes/geometry/IndexedLineChecks.h"

#include "nodes/geometry/IndexLists.h"
#include "nodes/geometry/PropertyCounts.h"

namespace core {

namespace {

constexpr const char* kColorIndexTooLarge =
    "The colorIndex field includes indexes larger than the size of the available Color values";

std::optional<std::string> CheckPerVertex(uint64_t colors, const std::vector<int>& coordIndex,
                                          const std::vector<int>& colorIndex, int largestCoordIndex) {
    // With no colorIndex, coordIndex picks the colours too, so they must reach as far as the
    // largest point index.
    if (colorIndex.empty()) {
        if (IndexLists::Exceeds(largestCoordIndex, colors))
            return "The coordIndex field includes indexes larger than the size of the available Color values";
        return std::nullopt;
    }
    // Entry i of colorIndex colours the vertex at entry i of coordIndex, so the runs must line up:
    // coordIndex 0 1 2 -1 3 4 -1 with colorIndex 0 1 -1 2 3 4 -1 is refused, since the first
    // terminators sit at positions 3 and 2.
    if (IndexLists::StrippedLength(colorIndex) != IndexLists::StrippedLength(coordIndex) ||
        !IndexLists::MatchesCoordIndex(colorIndex, coordIndex))
        return "The colorIndex does not match coordIndex (should have same size and have polygon terminators "
               "(-1) should be in same positions)";
    if (IndexLists::Exceeds(IndexLists::LargestOfFirst(colorIndex, colorIndex.size()), colors))
        return kColorIndexTooLarge;
    return std::nullopt;
}

std::optional<std::string> CheckPerPolyline(uint64_t colors, const std::vector<int>& colorIndex,
                                            uint64_t polylines) {
    // Without a colorIndex the colours themselves are counted against the polylines: 3 polylines
    // with 2 colours fail, while surplus colours are accepted.
    if (colorIndex.empty()) {
        if (colors < polylines)
            return "There is less Color values available than the number of lineSegments";
        return std::nullopt;
    }
    if (colorIndex.size() < polylines)
        return "There is less values in the colorIndex field than the number of lineSegments";
    // The range test takes in the whole list, surplus entries included, while the -1 test below
    // stops after the first `polylines` entries.
    if (IndexLists::Exceeds(IndexLists::LargestOfFirst(colorIndex, colorIndex.size()), colors))
        return kColorIndexTooLarge;
    // One colour per polyline: a -1 there would be read as a colour.
    if (IndexLists::HasInFirst(colorIndex, polylines, -1))
        return "The colorIndex field includes negative indexes and colorPerVertex is false";
    return std::nullopt;
}

std::optional<std::string> CheckColors(uint64_t colors, const std::vector<int>& coordIndex,
                                       const std::vector<int>& colorIndex, bool colorPerVertex,
                                       int largestCoordIndex) {
    if (colors == 0)
        return std::nullopt;
    // A test of the largest index cannot reveal a value such as -2, so both modes depend on this
    // one running first.
    if (IndexLists::HasBelowTerminator(colorIndex))
        return "The colorIndex field includes negative indexes other than -1";
    if (colorPerVertex)
        return CheckPerVertex(colors, coordIndex, colorIndex, largestCoordIndex);
    return CheckPerPolyline(colors, colorIndex, IndexLists::CountPolygons(coordIndex));
}

} // namespace

std::optional<std::string> IndexedLineChecks::Check(const PropertyCounts& counts,
                                                    const std::vector<int>& coordIndex,
                                                    const std::vector<int>& colorIndex, bool colorPerVertex) {
    if (counts.points == 0 || coordIndex.empty())
        return std::nullopt;
    // Neither an index nor a terminator: the cache would read before the point list.
    if (IndexLists::HasBelowTerminator(coordIndex))
        return "The coordIndex field includes negative indexes other than -1";
    const int largestCoordIndex = IndexLists::LargestOfFirst(coordIndex, coordIndex.size());
    if (IndexLists::Exceeds(largestCoordIndex, counts.points))
        return "The coordIndex field includes indexes larger than the size of the available Cooordinate "
               "values";
    if (auto message = CheckColors(counts.colors, coordIndex, colorIndex, colorPerVertex, largestCoordIndex))
        return message;
    // The cache reads fog depths and attribute values by point index as well.
    if (counts.fogDepths > 0 && IndexLists::Exceeds(largestCoordIndex, counts.fogDepths))
        return "The coordIndex field includes indexes larger than the size of the available FogCoordinate "
               "values";
    // Reported even when attribVertices is zero, unlike the range test that follows.
    if (counts.attribComponentsInvalid)
        return PropertyCounts::kBadComponents;
    if (counts.attribVertices > 0 && IndexLists::Exceeds(largestCoordIndex, counts.attribVertices))
        return "The coordIndex field includes indexes larger than the size the available values in one of "
               "the "
               "specified vertex attributes";
    return std::nullopt;
}

} // namespace core
