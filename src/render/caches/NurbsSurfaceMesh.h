#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

namespace core {

class GeometryArrays;

// One rational B-spline net over (u, v): `dimension` points along u (varying fastest) and along v.
struct NurbsNet {
    // x·w, y·w, z·w, w (texture nets: s·w, t·w, 0, w) per control point.
    std::vector<float> homogeneous;
    std::vector<float> uKnots;
    std::vector<float> vKnots;
    int32_t uOrder = 0;
    int32_t vOrder = 0;
    int32_t uDimension = 0;
    int32_t vDimension = 0;

    // Whether the knots, orders and dimensions fit together and the points are all there: orders from 2,
    // at most the dimension, knot counts of dimension + order, non-decreasing, spanning a non-empty range.
    bool IsConsistent(size_t components) const;
};

// A surface for the NURBS tessellator: the net of positions, an optional net of texture coordinates (else
// they run bilinearly from (0, 0) to (1, 1) over the knot range), the sample counts along u and v, and
// trimming loops in (u, v), each a closed polyline.
// One piece of a trimming loop in the surface's (u, v) domain: a polyline, or a rational curve that the
// tessellator samples itself.
struct NurbsTrimPiece {
    std::vector<Vec2<float>> points;
    // The curve: (u w, v w, w) per control point, its knots and its order; empty for a polyline.
    std::vector<float> homogeneous;
    std::vector<float> knots;
    int32_t order = 0;
    bool IsCurve() const { return !homogeneous.empty(); }
};
// The pieces of one loop join end to start.
using NurbsTrimLoop = std::vector<NurbsTrimPiece>;

struct NurbsSurfaceInput {
    NurbsNet surface;
    NurbsNet texture;
    bool hasTexture = false;
    // The texCoord field holds a node that is no NurbsTextureCoordinate: the surface gets no texture
    // coordinates at all (without any node it gets the default ones).
    bool withoutTexCoords = false;
    int32_t uSamples = 0;
    int32_t vSamples = 0;
    std::vector<NurbsTrimLoop> trimLoops;
};

// Knots as given when they fit the order and dimension, else the uniform clamped vector: `order` zeros,
// evenly spaced inner knots, `order` ones.
std::vector<float> NurbsSurfaceKnots(std::span<const double> given, int32_t order, int32_t dimension);

// The homogeneous control points of a net; weights the list lacks, and weights that are not positive,
// count as 1.
std::vector<float> HomogeneousPoints(std::span<const Vec3<float>> points, std::span<const double> weights);

// Samples across the surface along one direction: tessellation + 1 when above 0, -tessellation per control
// point (plus one) when below, two per control point (plus one) at 0; at most kMaxNurbsSurfaceSamples.
constexpr int32_t kMaxNurbsSurfaceSamples = 1024;
int32_t NurbsSurfaceSamples(int32_t tessellation, int32_t dimension);

// The tessellator's sampling step along one direction, in samples per unit of parameter: the samples
// spread over the knot range, whatever value it starts at.
float NurbsSamplingStep(int32_t samples, const std::vector<float>& knots);

// The point of a consistent net at (u, v) and its unit normal (the cross product of the partial
// derivatives along u and v), evaluated from the surface's own equation. Where the derivatives do not
// span a plane (a pole where a row of points meets) the normal is the limit from inside the domain.
// False when the point cannot be evaluated (a weight sum of 0).
bool NurbsSurfacePoint(const NurbsNet& net, float u, float v, Vec3<float>& point, Vec3<float>& normal);

// Cuts a surface into primitives with positions, normals and one set of texture coordinates. The
// implementation lives beside the graphics API (GLU's NURBS tessellator).
class NurbsSurfaceTessellator {
public:
    virtual ~NurbsSurfaceTessellator() = default;
    // Leaves `out` empty for an inconsistent surface.
    virtual void Tessellate(const NurbsSurfaceInput& input, GeometryArrays& out) = 0;
};

} // namespace core
