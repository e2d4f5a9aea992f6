#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

// The fields of a triangle, quad, fan or strip set, plain or indexed. Lists of absent property nodes
// stay empty.
struct ComposedTriangleInput {
    enum class Kind : uint8_t { Triangles, Quads, Fans, Strips };
    Kind kind = Kind::Triangles;
    std::span<const Vec3<float>> points;
    // Indexed sets: the index list (fans and strips separate their runs with -1). Plain sets leave it
    // empty and take the points in order, fans and strips in runs of `counts`.
    bool indexed = false;
    std::span<const int32_t> index;
    std::span<const int32_t> counts;
    bool hasNormalNode = false;
    std::span<const Vec3<float>> normals;
    bool normalPerVertex = true;
    FloatListView colors;
    bool colorPerVertex = true;
    std::span<const FloatListView> texCoordSets;
    std::span<const float> fogCoords;
    std::span<const FloatListView> attribs;
    bool ccw = true;
    bool lighting = true;
    bool texturing = false;
    float transparency = 0;
    bool strictConformance = false;
    // Quads handed to the tessellation stages as patches instead of drawn as quads.
    bool patches = false;
};

// The arrays of the composed triangle geometries. With colours and normals both per vertex the points
// are shared and the faces drawn through indices; otherwise every face corner is its own vertex. Strips
// keep the winding of their first triangle; quads stay quads (drawn as such) and count as two triangles.
// Property lists are read per point (per vertex) or per face, and an entry a list does not hold reads as
// zeros; index entries outside the points are dropped with the face they belong to.
class ComposedTriangleMesh {
public:
    enum class Form : uint8_t { None, Shared, Expanded };

    // `regenerateNormals`: the points, the index or the normal inputs changed since the last build.
    void Build(const ComposedTriangleInput& input, bool regenerateNormals);

    const GeometryArrays& Arrays() const { return arrays_; }
    Form GetForm() const { return form_; }
    // The run lengths of an indexed fan or strip set (0 for two adjacent -1 entries).
    static std::vector<int32_t> RunCounts(std::span<const int32_t> index);
    // The faces' corners as point indices, three (four for quads) per face.
    const std::vector<int32_t>& FaceCorners() const { return corners_; }

private:
    void _CollectFaces(const ComposedTriangleInput& input);
    void _GenerateNormals(const ComposedTriangleInput& input);

    GeometryArrays arrays_;
    Form form_ = Form::None;
    std::vector<int32_t> corners_;
    std::vector<Vec3<float>> generated_;
    bool generatedPerVertex_ = false;
    bool haveGenerated_ = false;
};

} // namespace core
