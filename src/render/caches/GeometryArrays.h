#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"

namespace core {

// How a run of vertices (or indices) is drawn; the GL side maps these to its own primitive codes.
enum class MeshPrimitive : uint8_t {
    Points,
    Lines,
    LineStrip,
    LineStripAdjacency,
    LineLoop,
    Triangles,
    TriangleStrip,
    TriangleFan,
    Quads,
    QuadStrip,
    Patches,
};

// One per-vertex attribute: `components` floats per vertex, back to back.
struct VertexStream {
    std::vector<float> values;
    uint8_t components = 0;

    size_t Count() const { return components == 0 ? 0 : values.size() / components; }
    bool Empty() const { return values.empty(); }
};

// What a geometry cache draws, free of any graphics API: per-vertex streams (positions always, the others
// empty when absent, each as long as the positions when present), an index list when the vertices are
// shared, and the runs to draw. A range counts indices when `indices` is not empty, else vertices.
class GeometryArrays {
public:
    struct Range {
        MeshPrimitive primitive = MeshPrimitive::Triangles;
        uint32_t first = 0;
        uint32_t count = 0;
    };

    std::vector<Vec3<float>> positions;
    std::vector<Vec3<float>> normals;
    VertexStream colors;
    std::vector<VertexStream> texCoordSets;
    std::vector<float> fogCoords;
    std::vector<VertexStream> attribs;
    std::vector<uint32_t> indices;
    std::vector<Range> ranges;
    // The triangles the ranges make (for the statistics), quads counting as two.
    uint32_t triangleCount = 0;
    // Each triangle is to be shaded flat from its first vertex, which alone carries the face's normal.
    bool flatFaces = false;

    void Clear();
    bool DrawsNothing() const;
    void AddRange(MeshPrimitive primitive, uint32_t first, uint32_t count) {
        if (count != 0)
            ranges.push_back({primitive, first, count});
    }
};

} // namespace core
