#pragma once

#include <cstdint>
#include <span>

#include "core/math/Vec3.h"

namespace core {

// Receives the triangles of a tessellation: three AddIndex calls make one triangle; Combine makes a new
// vertex where edges cross, weighted from up to four source vertices, and answers its number.
class TessellationSink {
public:
    // NonFinite: a polygon (or a region) with a NaN or infinite coordinate was left out, uncut.
    enum class Error : uint8_t { CoordTooLarge, NonFinite, Other };

    virtual void AddIndex(int32_t vertex) = 0;
    virtual int32_t Combine(const double coords[3], const int32_t sources[4], const float weights[4]) = 0;
    virtual void ReportError(Error error) = 0;

protected:
    ~TessellationSink() = default;
};

// Cuts polygons that need not be convex into independent triangles under the odd winding rule, each
// polygon one contour: the first `contourSizes[0]` vertices make polygon 0, the next ones polygon 1, and
// so on. A polygon with a non-finite coordinate is skipped (GLU's tessellator crashes on one), reported once
// a call. The implementation lives beside the graphics API (GLU's tessellator), so the builders that call
// it stay free of it.
class PolygonTriangulator {
public:
    virtual ~PolygonTriangulator() = default;
    virtual void Triangulate(std::span<const Vec3<float>> vertices, std::span<const int32_t> contourSizes,
                             TessellationSink& sink) = 0;
    // Cuts one region of the z = 0 plane bounded by all the contours together (outlines with holes, as
    // in glyphs) under the non-zero winding rule; triangles face +z. A triangulator that cannot reports an
    // error and cuts nothing.
    virtual void TriangulateRegion(std::span<const Vec3<float>>, std::span<const int32_t>, TessellationSink& sink) {
        sink.ReportError(TessellationSink::Error::Other);
    }
};

} // namespace core
