#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

// An elevation grid's fields as plain lists. A GeoElevationGrid gives its converted points instead of
// heights and spacings, and winds its cells the other way.
struct ElevationGridInput {
    int32_t xDimension = 0;
    int32_t zDimension = 0;
    float xSpacing = 1;
    float zSpacing = 1;
    std::span<const float> heights;
    bool geo = false;
    std::span<const Vec3<float>> geoPoints;
    // The same points before they were rounded to floats, when the grid has them: far from the scene's
    // origin the rounding would tilt the faces' normals, so these give them.
    std::span<const Vec3<double>> geoExactPoints;
    bool hasNormalNode = false;
    std::span<const Vec3<float>> normals;
    bool normalPerVertex = true;
    FloatListView colors;
    bool colorPerVertex = true;
    std::span<const FloatListView> texCoordSets;
    std::span<const float> fogCoords;
    std::span<const FloatListView> attribs;
    bool ccw = true;
    float creaseAngle = 0;
    bool lighting = true;
    bool texturing = false;
    float transparency = 0;
};

// The arrays of an elevation grid: two triangles per cell, (P, Q, R) and (R, Q, S) with P the cell's
// corner at (j, i), Q at (j, i + 1), R at (j + 1, i). With per-point data the points are shared and each
// row pair is a triangle strip; per-cell colours, per-triangle or per-corner normals expand the
// triangles. Generated normals are smoothed across the crease angle like a face set's.
class ElevationGridMesh {
public:
    enum class Form : uint8_t { None, Strips, Expanded };
    enum class NormalBinding : uint8_t { None, PerPoint, PerCorner, PerTriangle, PerQuad };

    // Returns false, changing nothing, when the grid has fewer heights (or points) than its dimensions
    // ask for.
    bool Build(const ElevationGridInput& input);

    const GeometryArrays& Arrays() const { return arrays_; }
    Form GetForm() const { return form_; }
    NormalBinding GetNormalBinding() const { return binding_; }

    // The grid triangle (2 per cell, rows of cells outermost) at position k = 0..5 around grid point
    // (a, b), or -1 where the cell lies outside the grid.
    static int64_t TriangleAtPoint(int64_t xDimension, int64_t zDimension, int64_t a, int64_t b, int k);

    // The normal the arrays give a point of cell (column, row) at fractions (fx, fz) of it: the normals
    // at the corners of the cell's triangle there blended by the point's weights. False when they hold
    // no normals or were built for a grid of other dimensions or a geographic one.
    bool NormalAt(int64_t xDimension, int64_t zDimension, int64_t column, int64_t row, float fx, float fz,
                  Vec3<float>& normal) const;

private:
    void _GenerateNormals(const ElevationGridInput& input, const std::vector<Vec3<float>>& points);

    GeometryArrays arrays_;
    Form form_ = Form::None;
    NormalBinding binding_ = NormalBinding::None;
    std::vector<Vec3<float>> normals_;
    int64_t xDimension_ = 0;
    int64_t zDimension_ = 0;
    bool geo_ = false;
};

} // namespace core
