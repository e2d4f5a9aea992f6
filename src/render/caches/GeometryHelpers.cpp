/*
 * Supplies the building blocks for turning property lists into vertex streams. Bounding boxes feed
 * the default texture coordinates, which place each point along the two longest axes of its box.
 * Streams are made in one of two ways: AddSharedStreams copies whole lists for vertices that are
 * the points themselves, while SetExpandedComponents only prepares empty streams, to which
 * AppendEntry can add one entry at a time. Both ways write zeros for entries a list lacks, which
 * keeps the streams in step with the vertices.
 */
#include "render/caches/GeometryHelpers.h"

#include <algorithm>
#include <limits>

namespace core::geometry {

namespace {

Box BoxFromRange(const Vec3<float>& low, const Vec3<float>& high) {
    return {(low + high) * 0.5f, high - low};
}

// The largest and second-largest extent of a box, ties preferring x over y over z.
void TexCoordAxes(const Vec3<float>& size, int& s, int& t) {
    // Strict comparisons keep the earlier axis on a tie. A size of (2, 5, 3) first swaps to s = y,
    // t = x; z does not beat 5 but beats 2, so the result is s = y, t = z.
    s = 0;
    t = 1;
    if (size.y > size.x)
        std::swap(s, t);
    if (size.z > size[s]) {
        t = s;
        s = 2;
    } else if (size.z > size[t]) {
        t = 2;
    }
}

// Runs from -0.5 to 0.5 across the box, hence the 0.5 that callers add; a flat axis gives 0 and so
// ends up at 0.5.
float Fraction(float value, float center, float size) {
    return size == 0 ? 0.0f : (value - center) / size;
}

} // namespace

Box BoxOf(std::span<const Vec3<float>> points) {
    if (points.empty())
        return {};
    // Starting from a real point keeps the range right wherever the points lie; starting from zero
    // would pull the origin into the box.
    Vec3<float> low = points[0], high = points[0];
    for (const Vec3<float>& p : points)
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    return BoxFromRange(low, high);
}

Box BoxOf(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
          std::span<const int32_t> cornerPositions) {
    if (cornerPositions.empty())
        return {};
    Vec3<float> low = points[coordIndex[cornerPositions[0]]], high = low;
    for (int32_t position : cornerPositions) {
        const Vec3<float>& p = points[coordIndex[position]];
        for (int i = 0; i < 3; ++i) {
            low[i] = std::min(low[i], p[i]);
            high[i] = std::max(high[i], p[i]);
        }
    }
    return BoxFromRange(low, high);
}

VertexStream ColorsWithAlpha(const FloatListView& colors, float transparency) {
    VertexStream out;
    if (colors.Empty())
        return out;
    if (colors.components != 3 || transparency == 0) {
        out.components = static_cast<uint8_t>(colors.components);
        // Copies whole entries only: 7 floats of 3 components make 2 entries, and the seventh
        // float is left out.
        out.values.assign(colors.values.begin(), colors.values.begin() + colors.Count() * colors.components);
        return out;
    }
    out.components = 4;
    out.values.reserve(colors.Count() * 4);
    for (size_t i = 0; i < colors.Count(); ++i) {
        const float* c = colors.At(static_cast<long long>(i));
        // A transparency of 0.25 turns (1, 0, 0) into (1, 0, 0, 0.75).
        out.values.insert(out.values.end(), {c[0], c[1], c[2], 1 - transparency});
    }
    return out;
}

std::vector<Vec2<float>> DefaultFaceSetTexCoords(std::span<const Vec3<float>> points, const Box& box) {
    int s, t;
    TexCoordAxes(box.size, s, t);
    // Scaling t by this ratio keeps the texture's proportions: on a 4 by 2 box the ratio is 0.5,
    // so s reaches 1 while t stops at 0.5. The test avoids dividing by zero when all points
    // coincide.
    const float ratio = box.size[s] == 0 ? 0.0f : box.size[t] / box.size[s];
    std::vector<Vec2<float>> out;
    out.reserve(points.size());
    for (const Vec3<float>& p : points)
        out.emplace_back(Fraction(p[s], box.center[s], box.size[s]) + 0.5f,
                         (Fraction(p[t], box.center[t], box.size[t]) + 0.5f) * ratio);
    return out;
}

std::vector<Vec2<float>> DefaultComposedTexCoords(std::span<const Vec3<float>> points, const Box& box,
                                                  bool strictConformance) {
    // The box plays no part here: each point gets a default-constructed coordinate, and the list
    // still matches the points in length.
    if (strictConformance)
        return std::vector<Vec2<float>>(points.size());
    int s, t;
    TexCoordAxes(box.size, s, t);
    std::vector<Vec2<float>> out;
    out.reserve(points.size());
    for (const Vec3<float>& p : points)
        out.emplace_back(Fraction(p[s], box.center[s], box.size[s]) + 0.5f,
                         Fraction(p[t], box.center[t], box.size[t]) + 0.5f);
    return out;
}

// A missing entry still adds its full number of components, because skipping it would shift the
// values of all later vertices.
void AppendEntry(const FloatListView& list, long long index, VertexStream& out) {
    const float* entry = list.At(index);
    for (int k = 0; k < list.components; ++k)
        out.values.push_back(entry ? entry[k] : 0.0f);
}

VertexStream PaddedStream(const FloatListView& list, size_t count) {
    VertexStream out;
    out.components = static_cast<uint8_t>(list.components);
    // The max keeps a negative component count from becoming a huge size. With 2 RGB entries and a
    // count of 3, 6 floats are copied and the resize below brings them to 9.
    const size_t have = std::min(count, list.Count()) * static_cast<size_t>(std::max(list.components, 0));
    out.values.assign(list.values.begin(), list.values.begin() + have);
    out.values.resize(count * static_cast<size_t>(std::max(list.components, 0)), 0.0f);
    return out;
}

// Texture sets and attributes are appended, so the arrays must come in without any from an earlier
// build.
void AddSharedStreams(GeometryArrays& arrays, size_t count, std::span<const Vec3<float>> normals,
                      const FloatListView& colors, std::span<const FloatListView> texCoordSets,
                      std::span<const float> fogCoords, std::span<const FloatListView> attribs) {
    if (!normals.empty()) {
        arrays.normals.assign(normals.begin(), normals.begin() + std::min(count, normals.size()));
        arrays.normals.resize(count);
    }
    if (!colors.values.empty())
        arrays.colors = PaddedStream(colors, count);
    // Sets are not skipped when empty, so set i of the mesh stays set i of the input.
    for (const FloatListView& set : texCoordSets)
        arrays.texCoordSets.push_back(PaddedStream(set, count));
    if (!fogCoords.empty()) {
        arrays.fogCoords.assign(fogCoords.begin(), fogCoords.begin() + std::min(count, fogCoords.size()));
        arrays.fogCoords.resize(count, 0.0f);
    }
    // Empty attributes are left out and later ones move up; SetExpandedComponents skips the same
    // ones, so both ways number them alike.
    for (const FloatListView& attrib : attribs)
        if (!attrib.Empty())
            arrays.attribs.push_back(PaddedStream(attrib, count));
}

void SetExpandedComponents(GeometryArrays& arrays, const FloatListView& colors,
                           std::span<const FloatListView> texCoordSets,
                           std::span<const FloatListView> attribs) {
    if (!colors.values.empty())
        arrays.colors.components = colors.components;
    // Only the component counts are set here; a stream with no values yet would otherwise report a
    // count of 0 even after being filled.
    arrays.texCoordSets.resize(texCoordSets.size());
    for (size_t i = 0; i < texCoordSets.size(); ++i)
        arrays.texCoordSets[i].components = static_cast<uint8_t>(texCoordSets[i].components);
    for (const FloatListView& attrib : attribs)
        if (!attrib.Empty())
            arrays.attribs.push_back({{}, static_cast<uint8_t>(attrib.components)});
}

} // namespace core::geometry
