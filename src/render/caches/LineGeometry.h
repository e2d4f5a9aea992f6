#pragma once

#include <cstdint>
#include <span>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

// The properties a line or point set may carry besides its points; lists of absent nodes stay empty.
struct LineAttributes {
    FloatListView colors;
    std::span<const int32_t> colorIndex;
    bool colorPerVertex = true;
    std::span<const float> fogCoords;
    std::span<const FloatListView> attribs;
    float transparency = 0;
};

// The arrays of the unlit line and point geometries. Polylines are line strips (adjacency strips for
// the adjacency set); lists are read within their bounds and index entries outside the points are
// dropped.
namespace linegeometry {

// Polylines are coordIndex runs between -1 terminators. The points are shared (strips through indices)
// unless colours come per polyline or through colorIndex, which expands every corner.
GeometryArrays IndexedLines(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                            const LineAttributes& properties, bool adjacency = false);
// Strips of the given vertex counts over the points in order; counts past the points are cut short.
GeometryArrays Lines(std::span<const Vec3<float>> points, std::span<const int32_t> vertexCount,
                     const LineAttributes& properties);
GeometryArrays Points(std::span<const Vec3<float>> points, const LineAttributes& properties);
// The 2D forms in the plane z = 0; a Polyline2D without vertex counts is one strip.
GeometryArrays Polyline2D(std::span<const Vec2<float>> points, std::span<const int32_t> vertexCount,
                          const LineAttributes& properties);
GeometryArrays Polypoint2D(std::span<const Vec2<float>> points, const LineAttributes& properties);

// A TriangleSet2D: every complete triple a triangle, colours and texture coordinates per vertex.
// Without texture coordinates and with `texturing`, the default ones span the vertices' box (all (0, 0)
// under strict conformance).
GeometryArrays TriangleSet2D(std::span<const Vec2<float>> vertices, const LineAttributes& properties,
                             std::span<const FloatListView> texCoordSets, bool texturing,
                             bool strictConformance);

} // namespace linegeometry

} // namespace core
