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
    // The texts of a set that takes its points in list order.
    static const Texts& ListTexts();

    // Sums a count field in 64 bits: vertices and v - 2 triangles per entry. Refuses negative
    // entries and entries below three, naming the first.
    static std::optional<std::string> SumCounts(const std::vector<int>& counts, const std::string& field,
                                                uint64_t& vertices, uint64_t& triangles);

    // Walks -1-separated runs of indices: each run needs three vertices and gives n - 2
    // triangles. Values below -1 are neither indices nor separators and are refused.
    static std::optional<std::string> SumRuns(const std::vector<int>& index, const char* runText,
                                              uint64_t& largest, uint64_t& triangles);

    // The property-node tests of the indexed sets: every index up to `largest` must have
    // a value, or `triangles` values for per-face data.
    static std::optional<std::string> CheckIndexed(const PropertyCounts& counts, uint64_t largest,
                                                   uint64_t triangles, bool colorPerVertex,
                                                   bool normalPerVertex, bool hasAttrib,
                                                   const char* faces = "triangles");

    static std::optional<std::string> Check(const PropertyCounts& counts, uint64_t vertices,
                                            uint64_t triangles, bool colorPerVertex, bool normalPerVertex,
                                            bool hasAttrib, const Texts& texts,
                                            const char* faces = "triangles");
};

} // namespace core
