/*
 * Compares property counts with the grid's size and returns a message for the first list that is
 * too short.
 */
#include "nodes/geometry/ElevationGridChecks.h"

#include "nodes/geometry/PropertyCounts.h"

namespace core {

std::optional<std::string> ElevationGridChecks::CheckProperties(const PropertyCounts& counts, uint64_t vertices,
                                                                uint64_t cells, bool colorPerVertex,
                                                                bool normalPerVertex) {
    // For 3 by 4 vertices, 12 colours are needed per vertex but 6 per cell; no colours at all also
    // passes.
    if (counts.colors > 0 && counts.colors < (colorPerVertex ? vertices : cells))
        return "Not enough color values";
    if (counts.normals > 0 && counts.normals < (normalPerVertex ? vertices : cells))
        return "Not enough normal values";
    // A negative count is skipped, while zero counts as too few.
    for (int64_t count : counts.texCoords)
        if (count >= 0 && static_cast<uint64_t>(count) < vertices)
            return "There is less TextureCoordinate values than vertices";
    return std::nullopt;
}

} // namespace core
