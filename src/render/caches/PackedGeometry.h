#pragma once

#include <cstdint>
#include <vector>

#include "render/caches/GeometryArrays.h"

namespace core {

// A GeometryArrays laid out for one vertex buffer: every stream in a block of its own, in the order
// positions, normals, colours, texture sets, fog depths, attributes. An offset of 0 means the stream is
// absent (positions always start at 0, so nothing else can). Indices are 16 bits wide whenever the
// vertices allow, else 32.
struct PackedGeometry {
    std::vector<uint8_t> vertexBytes;
    std::vector<uint8_t> indexBytes;
    uint32_t vertexCount = 0;
    uint8_t indexSize = 0; // 0 without indices, else 2 or 4
    uint32_t normalOffset = 0;
    uint32_t colorOffset = 0;
    uint8_t colorComponents = 0;
    uint32_t fogCoordOffset = 0;
    std::vector<uint32_t> texCoordOffsets;
    std::vector<uint8_t> texCoordComponents;
    std::vector<uint32_t> attribOffsets;
    std::vector<uint8_t> attribComponents;
    std::vector<GeometryArrays::Range> ranges;
    // Shaded flat from each triangle's first vertex (GeometryArrays::flatFaces).
    bool flatFaces = false;

    static PackedGeometry Pack(const GeometryArrays& arrays);
    // The same, freeing each of the arrays' streams once it is copied (the ranges stay).
    static PackedGeometry Pack(GeometryArrays&& arrays);
};

} // namespace core
