#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

// Helpers every geometry tessellation shares: colours with the material's transparency, default texture
// coordinates, and bounded copies of property lists into vertex streams.
namespace geometry {

struct Box {
    Vec3<float> center;
    Vec3<float> size;
};
Box BoxOf(std::span<const Vec3<float>> points);
// The box of the points that the kept corners name.
Box BoxOf(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
          std::span<const int32_t> cornerPositions);

// RGB colours as RGBA with alpha 1 - transparency; 4-component lists pass unchanged, and so do RGB lists
// when the transparency is exactly 0.
VertexStream ColorsWithAlpha(const FloatListView& colors, float transparency);

// Default texture coordinates over a box: s along its largest extent from 0 to 1, t along the second
// largest (ties prefer x, then y, then z). The face set's t runs to the ratio of the two extents; the
// composed sets' t runs from 0 to 1. An axis of zero extent gives every point its middle.
std::vector<Vec2<float>> DefaultFaceSetTexCoords(std::span<const Vec3<float>> points, const Box& box);
std::vector<Vec2<float>> DefaultComposedTexCoords(std::span<const Vec3<float>> points, const Box& box,
                                                  bool strictConformance);

// The entry `index` of `list` appended to `out`, zeros when the list does not hold it.
void AppendEntry(const FloatListView& list, long long index, VertexStream& out);
// `list` copied into a stream of exactly `count` entries, padded with zeros.
VertexStream PaddedStream(const FloatListView& list, size_t count);

// The streams of a mesh whose vertices are its `count` points: each property list cut or padded to
// `count` entries; empty lists stay absent.
void AddSharedStreams(GeometryArrays& arrays, size_t count, std::span<const Vec3<float>> normals,
                      const FloatListView& colors, std::span<const FloatListView> texCoordSets,
                      std::span<const float> fogCoords, std::span<const FloatListView> attribs);
// The streams of a mesh written vertex by vertex: empty, with the component counts of the lists that will
// fill them; empty lists stay absent.
void SetExpandedComponents(GeometryArrays& arrays, const FloatListView& colors,
                           std::span<const FloatListView> texCoordSets,
                           std::span<const FloatListView> attribs);

inline FloatListView ViewOf(std::span<const Vec2<float>> values) {
    return {{reinterpret_cast<const float*>(values.data()), values.size() * 2}, 2};
}
inline FloatListView ViewOf(std::span<const Vec3<float>> values) {
    return {{reinterpret_cast<const float*>(values.data()), values.size() * 3}, 3};
}

} // namespace geometry

} // namespace core
