#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace core {

class PropertyCounts;

// The property-node tests elevation grids share: colours and normals per vertex or per cell, texture
// coordinates per vertex.
class ElevationGridChecks {
public:
    static std::optional<std::string> CheckProperties(const PropertyCounts& counts, uint64_t vertices,
                                                      uint64_t cells, bool colorPerVertex, bool normalPerVertex);
};

} // namespace core
