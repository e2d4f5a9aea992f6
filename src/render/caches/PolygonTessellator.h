#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "render/caches/GeometryArrays.h"
#include "render/caches/GeometryInput.h"
#include "render/caches/PolygonTriangulator.h"

namespace core {

class BrowserContext;

// Cuts the faces of a face set (or one polygon) into triangles and carries every per-corner attribute
// through to the output vertices, interpolating them for the vertices made where edges cross. Fill it
// (SetFaces or SetPolygon first, then any attribute), Tessellate once, read the results.
//
// Corners are the coordIndex entries other than -1 that name an existing point; other entries are
// dropped, so they never reach a vertex. Attribute lookups that fall outside their list give zeros, so
// every list in use keeps one entry per vertex.
class PolygonTessellator : private TessellationSink {
public:
    // Warnings go to `log` when it is given.
    explicit PolygonTessellator(BrowserContext* log = nullptr) : log_(log) {}

    void SetFaces(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex);
    void SetPolygon(std::span<const Vec3<float>> points);

    // Per vertex: normal normalIndex[p] (coordIndex[p] when normalIndex is empty) for the corner at p;
    // per face: normal f (normalIndex[f] when given).
    void SetNormals(std::span<const Vec3<float>> normals, std::span<const int32_t> normalIndex,
                    bool perVertex);
    void SetColors(const FloatListView& colors, std::span<const int32_t> colorIndex, bool perVertex);
    // Set i takes slice min(i, m - 1) of texCoordIndex when it holds m >= 1 whole copies of coordIndex's
    // length, else coordIndex.
    void SetTexCoords(std::span<const FloatListView> sets, std::span<const int32_t> texCoordIndex);
    // One set of 2-component coordinates, one per point of a polygon given with SetPolygon.
    void SetPolygonTexCoords(std::span<const Vec2<float>> texCoords);
    void SetFogCoords(std::span<const float> depths);
    void SetAttribs(std::span<const FloatListView> attribs);

    // Runs once; the triangle list, three vertex numbers per triangle.
    const std::vector<int32_t>& Tessellate(PolygonTriangulator& triangulator);

    const std::vector<int32_t>& Indices() const { return indices_; }
    std::vector<Vec3<float>>& Vertices() { return vertices_; }
    std::vector<Vec3<float>>& Normals() { return normals_; }
    VertexStream& Colors() { return colors_; }
    std::vector<VertexStream>& TexCoordSets() { return texCoordSets_; }
    std::vector<float>& FogCoords() { return fogCoords_; }
    std::vector<VertexStream>& Attribs() { return attribs_; }
    const std::vector<int32_t>& FaceOfVertex() const { return faceOfVertex_; }
    // The point each corner vertex came from; vertices made by Combine have none.
    const std::vector<int32_t>& PointOfCorner() const { return cornerPoint_; }
    size_t FaceCount() const { return contourSizes_.size(); }
    // The first 2-component texture set as vectors (empty when none); every set is emptied.
    std::vector<Vec2<float>> TakeTexCoords2D();

private:
    void AddIndex(int32_t vertex) override { indices_.push_back(vertex); }
    int32_t Combine(const double coords[3], const int32_t sources[4], const float weights[4]) override;
    void ReportError(Error error) override;

    // Appends, for every corner, the entry `indexOf(corner)` of `list` or zeros.
    template <typename IndexOf> void _Gather(const FloatListView& list, IndexOf indexOf, VertexStream& out);

    BrowserContext* log_;
    std::vector<int32_t> indices_;
    std::vector<int32_t> contourSizes_;
    std::vector<Vec3<float>> vertices_;
    std::vector<Vec3<float>> normals_;
    VertexStream colors_;
    std::vector<VertexStream> texCoordSets_;
    std::vector<float> fogCoords_;
    std::vector<VertexStream> attribs_;
    std::vector<int32_t> faceOfVertex_;
    // Per corner: its coordIndex position, its point and its face.
    std::vector<int32_t> cornerPosition_;
    std::vector<int32_t> cornerPoint_;
    size_t coordIndexLength_ = 0;
    bool tessellated_ = false;
};

} // namespace core
