#include "render/caches/PackedGeometry.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace core {

namespace {

// Appended by copy, not zero-filled first: on a large set each page is written once.
uint32_t PackAppendFloats(std::vector<uint8_t>& bytes, const float* values, size_t count) {
    const uint32_t offset = static_cast<uint32_t>(bytes.size());
    if (count != 0) {
        const auto* first = reinterpret_cast<const uint8_t*>(values);
        bytes.insert(bytes.end(), first, first + count * sizeof(float));
    }
    return offset;
}

// Frees a list's memory (clear() would keep it).
template <class T> void PackRelease(T& list) {
    T().swap(list);
}

// With `consumed` (the same arrays as `a`) every stream is freed once copied, so a big mesh does not hold
// its arrays and their packed copy whole at once.
PackedGeometry PackArrays(const GeometryArrays& a, GeometryArrays* consumed) {
    PackedGeometry p;
    const size_t n = a.positions.size();
    p.vertexCount = static_cast<uint32_t>(n);
    // Each stream holds exactly n entries in the block; a shorter one is padded with zeros and a longer
    // one cut, so a draw never reads another block's data as its own.
    auto block = [&](const float* values, size_t have, size_t components) {
        const uint32_t offset = PackAppendFloats(p.vertexBytes, values, std::min(have, n * components));
        p.vertexBytes.resize(offset + n * components * sizeof(float), 0);
        return offset;
    };
    size_t floatsPerVertex = 3 + (a.normals.empty() ? 0 : 3) + (a.colors.Empty() ? 0 : a.colors.components) +
                             (a.fogCoords.empty() ? 0 : 1);
    for (const VertexStream& set : a.texCoordSets)
        floatsPerVertex += set.components;
    for (const VertexStream& attrib : a.attribs)
        floatsPerVertex += attrib.components;
    p.vertexBytes.reserve(n * floatsPerVertex * sizeof(float));
    // No member access through data(): an empty list has no first element.
    block(n == 0 ? nullptr : &a.positions.front().x, n * 3, 3);
    if (consumed)
        PackRelease(consumed->positions);
    if (!a.normals.empty())
        p.normalOffset = block(&a.normals.data()->x, a.normals.size() * 3, 3);
    if (consumed)
        PackRelease(consumed->normals);
    if (!a.colors.Empty()) {
        p.colorComponents = a.colors.components;
        p.colorOffset = block(a.colors.values.data(), a.colors.values.size(), a.colors.components);
    }
    if (consumed)
        PackRelease(consumed->colors.values);
    for (size_t i = 0; i < a.texCoordSets.size(); ++i) {
        const VertexStream& set = a.texCoordSets[i];
        p.texCoordOffsets.push_back(block(set.values.data(), set.values.size(), set.components));
        p.texCoordComponents.push_back(set.components);
        if (consumed)
            PackRelease(consumed->texCoordSets[i].values);
    }
    if (!a.fogCoords.empty())
        p.fogCoordOffset = block(a.fogCoords.data(), a.fogCoords.size(), 1);
    if (consumed)
        PackRelease(consumed->fogCoords);
    for (size_t i = 0; i < a.attribs.size(); ++i) {
        const VertexStream& attrib = a.attribs[i];
        p.attribOffsets.push_back(block(attrib.values.data(), attrib.values.size(), attrib.components));
        p.attribComponents.push_back(attrib.components);
        if (consumed)
            PackRelease(consumed->attribs[i].values);
    }
    if (n == 0)
        p.vertexBytes.clear();

    if (!a.indices.empty()) {
        p.indexSize = n <= std::numeric_limits<uint16_t>::max() ? 2 : 4;
        p.indexBytes.resize(a.indices.size() * p.indexSize);
        for (size_t i = 0; i < a.indices.size(); ++i) {
            // An index past the vertices would read outside the buffer; it draws vertex 0 instead.
            const uint32_t index = a.indices[i] < n ? a.indices[i] : 0;
            if (p.indexSize == 2) {
                const uint16_t narrow = static_cast<uint16_t>(index);
                std::memcpy(p.indexBytes.data() + i * 2, &narrow, 2);
            } else {
                std::memcpy(p.indexBytes.data() + i * 4, &index, 4);
            }
        }
    }
    const uint32_t limit = a.indices.empty() ? p.vertexCount : static_cast<uint32_t>(a.indices.size());
    for (const GeometryArrays::Range& r : a.ranges)
        if (r.first < limit && r.count != 0)
            p.ranges.push_back({r.primitive, r.first, std::min(r.count, limit - r.first)});
    p.flatFaces = a.flatFaces;
    if (consumed)
        PackRelease(consumed->indices);
    return p;
}

} // namespace

PackedGeometry PackedGeometry::Pack(const GeometryArrays& arrays) {
    return PackArrays(arrays, nullptr);
}

PackedGeometry PackedGeometry::Pack(GeometryArrays&& arrays) {
    return PackArrays(arrays, &arrays);
}

} // namespace core
