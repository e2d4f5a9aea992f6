#pragma once

#include <cstdint>
#include <span>

#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

// The fields of a patch set, plain or indexed, as plain lists.
struct PatchSetInput {
    std::span<const Vec3<float>> points;
    bool indexed = false;
    std::span<const int32_t> index;
    std::span<const Vec3<float>> normals;
    bool normalPerVertex = true;
    FloatListView colors;
    bool colorPerVertex = true;
    std::span<const FloatListView> texCoordSets;
    std::span<const float> fogCoords;
    std::span<const FloatListView> attribs;
    float transparency = 0;
};

// The arrays a tessellation shader reads as patches: one vertex per point, nothing generated (no
// normals or texture coordinates the node does not give). Per-patch normals and colours change every
// four vertices whatever the patch size; an indexed set draws its index entries that name a point.
GeometryArrays PatchSetArrays(const PatchSetInput& input);

} // namespace core
