#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace core {

class ComposedGeometryBase;
class NodeField;

// How many values each property node of a composed geometry holds, as validation counts
// them. A node of the wrong class counts as absent.
class PropertyCounts {
public:
    // The fields that hold the property nodes; a null field holds nothing.
    struct Holders {
        NodeField* coord = nullptr;
        NodeField* color = nullptr;
        NodeField* normal = nullptr;
        NodeField* texCoord = nullptr;
        NodeField* fogCoord = nullptr;
        NodeField* attrib = nullptr;
    };

    static PropertyCounts Of(ComposedGeometryBase& node);
    static PropertyCounts Of(const Holders& holders);

    // The message for a FloatVertexAttribute whose component count cannot divide its values.
    static constexpr const char* kBadComponents =
        "A FloatVertexAttribute has a numComponents value outside 1 to 4";

    bool hasCoordinates = false;
    uint64_t points = 0;
    uint64_t colors = 0;
    uint64_t normals = 0;
    // One count per texture-coordinate set; -1 for a generated set.
    std::vector<int64_t> texCoords;
    uint64_t fogDepths = 0;
    // The fewest vertices among the attribute nodes that hold values; 0 when none does.
    uint64_t attribVertices = 0;
    bool attribComponentsInvalid = false;
};

} // namespace core
