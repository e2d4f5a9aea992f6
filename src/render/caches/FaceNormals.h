#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec3.h"

namespace core {

class FaceList;

// Normals made from a face set's geometry when it has no Normal node: one normal per face first, then
// smoothed across faces that share a point (by index, not by position) where the angle between their
// normals is below the crease angle.
struct GeneratedNormals {
    enum class Binding : uint8_t { None, PerFace, PerPoint, PerCorner };
    Binding binding = Binding::None;
    std::vector<Vec3<float>> normals;
    // Per corner only: as long as coordIndex, -1 at every terminator (and at a dropped corner), else the
    // corner's entry in `normals`.
    std::vector<int32_t> normalIndex;
};

namespace facenormals {

// The normal of one face from its corner points, normalised; (0, 0, 0) for a face of fewer than three
// corners or all corners on one line. Assumes counter-clockwise order.
Vec3<float> FaceNormal(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                       std::span<const int32_t> cornerPositions);

// The faces around every point, in coordIndex order (a face naming a point twice is listed twice), as
// offsets into one list: point v's faces are faces[start[v]] .. faces[start[v + 1] - 1].
struct PointFaces {
    std::vector<uint32_t> start;
    std::vector<int32_t> faces;
};
PointFaces BuildPointFaces(std::span<const int32_t> coordIndex, const FaceList& faces, size_t pointCount);
// The same into `lists`, reusing its buffers; `fill` is working space.
void BuildPointFaces(std::span<const int32_t> coordIndex, const FaceList& faces, size_t pointCount,
                     PointFaces& lists, std::vector<uint32_t>& fill);

// Working buffers of Generate, kept by a caller that generates again so that a rebuild of a large set
// reuses them instead of faulting in fresh pages.
struct NormalScratch {
    std::vector<Vec3<float>> faceNormals;
    PointFaces around;
    std::vector<uint32_t> fill;
};

// Per face, per point or per corner normals of a convex face set. With `normalPerVertex` false the face
// normals come back as they are.
GeneratedNormals Generate(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                          const FaceList& faces, bool ccw, float creaseAngle, bool normalPerVertex);
// The same into `result`, whose buffers and the scratch's are reused (and swapped between them).
void Generate(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex, const FaceList& faces,
              bool ccw, float creaseAngle, bool normalPerVertex, GeneratedNormals& result,
              NormalScratch& scratch);

// One normal per vertex of a tessellation: `pointOfCorner` gives the point of the first vertices (the
// corners), later vertices were made where edges cross and follow their face. Each face takes the normal
// of its largest triangle.
std::vector<Vec3<float>> GenerateTessellated(std::span<const int32_t> coordIndex, const FaceList& faces,
                                             size_t pointCount, std::span<const Vec3<float>> vertices,
                                             std::span<const int32_t> faceOfVertex,
                                             std::span<const int32_t> pointOfCorner,
                                             std::span<const int32_t> triangles, bool ccw, float creaseAngle,
                                             bool normalPerVertex);

} // namespace facenormals

} // namespace core
