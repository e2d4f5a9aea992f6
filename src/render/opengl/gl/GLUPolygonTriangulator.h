#pragma once

#include "render/caches/PolygonTriangulator.h"

namespace core {

// The polygon triangulator over GLU's tessellator: needs no GL context, one GLU tessellator per call.
class GLUPolygonTriangulator : public PolygonTriangulator {
public:
    void Triangulate(std::span<const Vec3<float>> vertices, std::span<const int32_t> contourSizes,
                     TessellationSink& sink) override;
    void TriangulateRegion(std::span<const Vec3<float>> vertices, std::span<const int32_t> contourSizes,
                           TessellationSink& sink) override;
};

} // namespace core
