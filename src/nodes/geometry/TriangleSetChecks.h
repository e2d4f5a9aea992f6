#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

class PropertyCounts;

// The property-node tests the non-indexed triangle sets share, after the coordinate test:
// `vertices` values are needed per vertex, `triangles` per face.
class TriangleSetChecks {
public:
    struct Texts {
        std::string colorPerVertex;
        std::string normalPerVertex;
        std::string texCoord;
        std::string fogCoord;
        std::string attrib;
    };

    // The texts of a set whose vertices come from a count field ("fanCount", "stripCount").
    static Texts CountFieldTexts(const std::string& field);

    // Sums a count field in 64 bits: vertices and v - 2 triangles per entry. Refuses negative
    // entries and entries below three, naming the first.
    static std::optional<std::string> SumCounts(const std::vector<int>& counts, const std::string& field,
                                                uint64_t& vertices, uint64_t& triangles);

    static std::optional<std::string> Check(const PropertyCounts& counts, uint64_t vertices,
                                            uint64_t triangles, bool colorPerVertex, bool normalPerVertex,
                                            bool hasAttrib, const Texts& texts);
};

} // namespace core
