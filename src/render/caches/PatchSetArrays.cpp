#include "render/caches/PatchSetArrays.h"

#include <algorithm>

#include "render/caches/GeometryHelpers.h"

namespace core {

GeometryArrays PatchSetArrays(const PatchSetInput& in) {
    GeometryArrays a;
    const size_t n = in.points.size();
    if (n == 0)
        return a;
    a.positions.assign(in.points.begin(), in.points.end());
    if (!in.normals.empty()) {
        a.normals.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            const size_t at = in.normalPerVertex ? i : i / 4;
            a.normals.push_back(at < in.normals.size() ? in.normals[at] : Vec3<float>());
        }
    }
    const VertexStream colors = geometry::ColorsWithAlpha(in.colors, in.transparency);
    if (!colors.Empty()) {
        a.colors.components = colors.components;
        for (size_t i = 0; i < n; ++i)
            geometry::AppendEntry({colors.values, colors.components},
                                  static_cast<long long>(in.colorPerVertex ? i : i / 4), a.colors);
    }
    for (const FloatListView& set : in.texCoordSets)
        if (!set.Empty())
            a.texCoordSets.push_back(geometry::PaddedStream(set, n));
    if (!in.fogCoords.empty()) {
        a.fogCoords.assign(in.fogCoords.begin(), in.fogCoords.begin() + std::min(n, in.fogCoords.size()));
        a.fogCoords.resize(n, 0.0f);
    }
    for (const FloatListView& attrib : in.attribs)
        if (!attrib.Empty())
            a.attribs.push_back(geometry::PaddedStream(attrib, n));
    if (in.indexed) {
        for (int32_t i : in.index)
            if (i >= 0 && static_cast<size_t>(i) < n)
                a.indices.push_back(static_cast<uint32_t>(i));
        a.AddRange(MeshPrimitive::Patches, 0, static_cast<uint32_t>(a.indices.size()));
    } else {
        a.AddRange(MeshPrimitive::Patches, 0, static_cast<uint32_t>(n));
    }
    a.triangleCount = static_cast<uint32_t>(n / 4 * 2);
    return a;
}

} // namespace core
