#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/FaceList.h"
#include "render/caches/FaceNormals.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"

namespace core {

class BrowserContext;
class PolygonTriangulator;

// An IndexedFaceSet's fields as plain lists. Lists of absent property nodes stay empty.
struct IndexedFaceSetInput {
    std::span<const Vec3<float>> points;
    std::span<const int32_t> coordIndex;
    // A Normal node's vectors; with `hasNormalNode` false normals are generated when lighting wants them.
    bool hasNormalNode = false;
    std::span<const Vec3<float>> normals;
    std::span<const int32_t> normalIndex;
    bool normalPerVertex = true;
    FloatListView colors;
    std::span<const int32_t> colorIndex;
    bool colorPerVertex = true;
    std::span<const FloatListView> texCoordSets;
    std::span<const int32_t> texCoordIndex;
    std::span<const float> fogCoords;
    std::span<const FloatListView> attribs;
    bool convex = true;
    bool ccw = true;
    float creaseAngle = 0;
    bool lighting = true;
    bool texturing = false;
    float transparency = 0;
    // The drawing shades each triangle flat from its first vertex (lighting that depends on the normal
    // alone gives the same picture): a set with one normal per face then draws one vertex per point.
    bool flatFaces = false;
};

// The arrays an IndexedFaceSet draws, in one of four forms, triangles always through indices: shared
// vertices (one per point) when every attribute follows coordIndex; flat faces when the input allows it
// and the normals are one per face while everything else follows the points (one vertex per point, the
// face's normal on the vertex of its first corner, a copy of that point where another face took it
// first); shared corners otherwise (corners of one point share a vertex where their normal, colour and
// texture coordinates agree, so a quad of a flat-shaded set takes four vertices and a smooth region of a
// creased one about one per point); tessellated (non-convex faces cut by the polygon triangulator). Faces
// are fans from their first corner, so every triangle of a face starts on that corner.
// Generated normals are kept until a build asks for new ones (or ReleaseArrays lets them go).
class IndexedFaceSetMesh {
public:
    enum class Form : uint8_t { None, Shared, FlatFaces, SharedCorners, Tessellated };

    // `regenerateNormals`: the points, the index or the normal inputs changed since the last build.
    // Without points or coordIndex the arrays are emptied: nothing is drawn. The triangulator serves
    // non-convex sets; without one they are drawn as fans.
    void Build(const IndexedFaceSetInput& input, bool regenerateNormals, PolygonTriangulator* triangulator,
               BrowserContext* log = nullptr);

    const GeometryArrays& Arrays() const { return arrays_; }
    // Frees the arrays of the last build once they are uploaded; the next build makes them again. A set
    // built once so far also lets go of its face list, generated normals and working buffers (a later
    // build makes them anew); one built again keeps them, so that its next build reuses their memory.
    void ReleaseArrays();
    // Hands the arrays of the last build over (to be packed and freed stream by stream), then releases
    // what ReleaseArrays does.
    GeometryArrays TakeArrays();
    Form GetForm() const { return form_; }
    const GeneratedNormals& Generated() const { return generated_; }
    // The normal binding in effect after the last build.
    bool NormalPerVertex() const { return normalPerVertex_; }
    // The triangles of a tessellated set in object coordinates, for collision.
    const std::vector<Vec3<float>>& TessVertices() const { return tessVertices_; }
    const std::vector<int32_t>& TessIndices() const { return tessIndices_; }

private:
    void _BuildShared(const IndexedFaceSetInput& input, const FaceList& faces);
    void _BuildFlatFaces(const IndexedFaceSetInput& input, const FaceList& faces);
    void _BuildSharedCorners(const IndexedFaceSetInput& input, const FaceList& faces);
    void _BuildTessellated(const IndexedFaceSetInput& input, const FaceList& faces,
                           PolygonTriangulator& triangulator, BrowserContext* log);

    GeometryArrays arrays_;
    Form form_ = Form::None;
    // Kept across builds so that rebuilding a large set reuses its buffers.
    FaceList faces_;
    facenormals::NormalScratch normalScratch_;
    GeneratedNormals generated_;
    bool haveGenerated_ = false;
    bool normalPerVertex_ = true;
    std::span<const Vec3<float>> normals_;
    std::span<const int32_t> normalIndex_;
    VertexStream colors_;
    std::vector<FloatListView> texCoordSets_;
    std::vector<Vec2<float>> defaultTexCoords_;
    bool defaultTexCoordsInUse_ = false;
    std::vector<Vec3<float>> tessVertices_;
    std::vector<int32_t> tessIndices_;
    uint32_t builds_ = 0;
};

} // namespace core
