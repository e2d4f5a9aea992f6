/*
 * Derives shading normals from mesh geometry. Generate computes one normal per face, inverts the
 * index into a list of the faces around each point, and sums neighbouring face normals that pass
 * the crease test. It then settles on a per-face, per-corner or per-point binding, depending on
 * what the smoothing actually did. GenerateTessellated applies the same idea to the vertices of a
 * ready triangulation, where a face's normal comes from its triangles instead of its corner list.
 * Points are reached through coordIndex without bounds checks, so the face list may only hold
 * corners whose index names an existing point.
 */
#include "render/caches/FaceNormals.h"

#include <cmath>

#include "render/caches/FaceList.h"

namespace core::facenormals {

namespace {

// From this crease angle up the cosine test is skipped and all faces around a point are summed,
// even exactly opposite ones.
constexpr float kCreasePi = 3.1415927f;

float SquaredLength(const Vec3<float>& v) {
    return v.Dot(v);
}

} // namespace

Vec3<float> FaceNormal(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                       std::span<const int32_t> cornerPositions) {
    const size_t n = cornerPositions.size();
    // Two lookups: the i-th corner of the face gives a position in coordIndex, and the entry there
    // gives the point.
    auto corner = [&](size_t i) { return points[coordIndex[cornerPositions[i]]]; };
    if (n < 3)
        return {};
    // Two successive edges fix a triangle's plane: (0,0,0), (1,0,0), (0,1,0) give (-1,0,0) x
    // (1,-1,0) = (0,0,1), so counter-clockwise corners face the viewer.
    if (n == 3)
        return (corner(0) - corner(1)).Cross(corner(1) - corner(2)).Normalize();
    // The corner farthest from the last one spans the face's longest diagonal; the corner that makes the
    // largest (or a large enough) area with that diagonal fixes the plane, so small or collinear edges
    // near the last corner never decide the normal.
    const Vec3<float> r = corner(n - 1);
    // The value n marks that no corner has been found; it stays if every corner coincides with the
    // last one.
    size_t far = n;
    float farDistance = 0;
    for (size_t i = n - 1; i-- > 0;) {
        const float d = SquaredLength(r - corner(i));
        if (d > farDistance) {
            farDistance = d;
            far = i;
        }
    }
    if (far == n)
        return {};
    const Vec3<float> f = corner(far);
    const Vec3<float> d = r - f;
    // Compared with a squared cross product, this asks that the corner lie more than a tenth of
    // the diagonal's length away from the diagonal. With a diagonal of 10, farDistance is 100 and
    // enough is 100, so the cross product must be longer than 10, a distance above 1.
    const float enough = 0.01f * farDistance * farDistance;
    size_t taken = n;
    Vec3<float> takenCross;
    float best = 0;
    for (size_t i = n - 1; i-- > 0;) {
        if (i == far)
            continue;
        // For the square (0,0), (1,0), (1,1), (0,1) the far corner is 1 and d is (-1,1). Corner 2
        // gives f - corner = (0,-1) and a z of +1, which needs no flip; corner 0 would give -1 and
        // be negated below.
        const Vec3<float> c = d.Cross(f - corner(i));
        const float g = SquaredLength(c);
        if (g > enough) {
            taken = i;
            takenCross = c;
            break;
        }
        // No corner may be far enough off the diagonal in a thin face, so the best one so far is
        // kept as the fallback.
        if (g > best) {
            best = g;
            taken = i;
            takenCross = c;
        }
    }
    if (taken == n)
        return {};
    // The walk runs backwards, so F coming first in it means the taken corner comes first in the face.
    if (far > taken)
        takenCross = -takenCross;
    return takenCross.Normalize();
}

// A counting sort of corners by point. Triangles 0 1 2 and 2 1 3 give the counts 1, 2, 2, 1, the
// offsets 0, 1, 3, 5, 6 and the face list 0, 0, 1, 0, 1, 1.
void BuildPointFaces(std::span<const int32_t> coordIndex, const FaceList& faces, size_t pointCount,
                     PointFaces& lists, std::vector<uint32_t>& fill) {
    lists.start.assign(pointCount + 1, 0);
    // Counts go one slot to the right, so that the running sum below turns start[v] into the
    // number of entries before point v.
    for (int32_t p : faces.Positions())
        ++lists.start[coordIndex[p] + 1];
    for (size_t v = 0; v < pointCount; ++v)
        lists.start[v + 1] += lists.start[v];
    lists.faces.resize(faces.Positions().size());
    // A copy of the offsets serves as the next free slot of each point, because start itself must
    // survive the filling.
    fill.assign(lists.start.begin(), lists.start.end() - 1);
    // Visiting faces in ascending order leaves each point's list ascending too, which the summing
    // order in Generate relies on.
    for (size_t f = 0; f < faces.FaceCount(); ++f)
        for (int32_t p : faces.Corners(f))
            lists.faces[fill[coordIndex[p]]++] = static_cast<int32_t>(f);
}

PointFaces BuildPointFaces(std::span<const int32_t> coordIndex, const FaceList& faces, size_t pointCount) {
    PointFaces lists;
    std::vector<uint32_t> fill;
    BuildPointFaces(coordIndex, faces, pointCount, lists, fill);
    return lists;
}

namespace {

void FaceNormals(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                 const FaceList& faces, bool ccw, std::vector<Vec3<float>>& normals) {
    // Old contents need no clearing, since the loop overwrites every entry.
    normals.resize(faces.FaceCount());
    for (size_t f = 0; f < faces.FaceCount(); ++f) {
        normals[f] = FaceNormal(points, coordIndex, faces.Corners(f));
        if (!ccw)
            normals[f] = -normals[f];
    }
}

} // namespace

GeneratedNormals Generate(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex,
                          const FaceList& faces, bool ccw, float creaseAngle, bool normalPerVertex) {
    GeneratedNormals result;
    NormalScratch scratch;
    Generate(points, coordIndex, faces, ccw, creaseAngle, normalPerVertex, result, scratch);
    return result;
}

void Generate(std::span<const Vec3<float>> points, std::span<const int32_t> coordIndex, const FaceList& faces,
              bool ccw, float creaseAngle, bool normalPerVertex, GeneratedNormals& result,
              NormalScratch& scratch) {
    // The result is reset before the early return, so empty input yields binding None and not the
    // previous normals.
    result.binding = GeneratedNormals::Binding::None;
    result.normals.clear();
    result.normalIndex.clear();
    if (points.empty() || coordIndex.empty())
        return;
    // Face normals are swapped out of the scratch when they are the result, so the buffer the result had
    // comes back as scratch for next time.
    std::vector<Vec3<float>>& faceNormals = scratch.faceNormals;
    FaceNormals(points, coordIndex, faces, ccw, faceNormals);
    // A crease angle of exactly 0 lets no two faces blend, so the point lists need not be built.
    if (!normalPerVertex || creaseAngle == 0) {
        result.binding = GeneratedNormals::Binding::PerFace;
        result.normals.swap(faceNormals);
        return;
    }
    const PointFaces& around = scratch.around;
    BuildPointFaces(coordIndex, faces, points.size(), scratch.around, scratch.fill);
    if (creaseAngle < kCreasePi) {
        // The cosine falls as the angle grows from 0 to pi, so "angle below the crease" becomes
        // "cosine above cosCrease". A crease of 0.5 gives about 0.878: faces 0.4 apart (0.921)
        // blend, faces 0.6 apart (0.825) do not.
        const float cosCrease = std::cos(creaseAngle);
        // These two flags choose the binding: nothing smoothed means per face, nothing creased
        // means per point, and a mix needs per corner.
        bool smoothed = false;
        bool creased = false;
        // An alias of result.normals, so the corner normals are already in place if the per-corner
        // binding wins; the other outcomes replace them.
        std::vector<Vec3<float>>& cornerNormals = result.normals;
        cornerNormals.reserve(faces.Positions().size());
        std::vector<int32_t>& index = result.normalIndex;
        // Positions that no face lists, such as terminators, keep the -1.
        index.assign(coordIndex.size(), -1);
        for (size_t f = 0; f < faces.FaceCount(); ++f) {
            const Vec3<float>& own = faceNormals[f];
            for (int32_t p : faces.Corners(f)) {
                const int32_t v = coordIndex[p];
                // Summed in the point's face order, the face's own normal once where it comes up, so that
                // corners of one point that smooth across the same faces get the very same normal and
                // the mesh can share their vertex.
                Vec3<float> sum;
                bool ownAdded = false;
                for (uint32_t k = around.start[v]; k < around.start[v + 1]; ++k) {
                    const int32_t g = around.faces[k];
                    if (static_cast<size_t>(g) == f) {
                        if (!ownAdded)
                            sum += own;
                        ownAdded = true;
                        continue;
                    }
                    // Face normals are unit length or zero, so their dot product is the cosine.
                    if (own.Dot(faceNormals[g]) > cosCrease) {
                        sum += faceNormals[g];
                        smoothed = true;
                    } else {
                        creased = true;
                    }
                }
                // Taken before the push, the size is the slot that the new normal is about to get.
                index[p] = static_cast<int32_t>(cornerNormals.size());
                cornerNormals.push_back(sum.Normalize());
            }
        }
        // Each corner normal would equal its face's own, so the shorter per-face list replaces
        // them and the corner buffer goes to the scratch.
        if (!smoothed) {
            result.binding = GeneratedNormals::Binding::PerFace;
            result.normals.swap(faceNormals);
            index.clear();
            return;
        }
        if (creased) {
            result.binding = GeneratedNormals::Binding::PerCorner;
            return;
        }
        // No neighbouring pair failed the test, so the corners of a point need no separate normals
        // and the index, which only the per-corner binding uses, is dropped.
        index.clear();
    }
    result.binding = GeneratedNormals::Binding::PerPoint;
    result.normals.assign(points.size(), Vec3<float>());
    for (size_t v = 0; v < points.size(); ++v) {
        Vec3<float> sum;
        for (uint32_t k = around.start[v]; k < around.start[v + 1]; ++k)
            sum += faceNormals[around.faces[k]];
        result.normals[v] = sum.Normalize();
    }
}

std::vector<Vec3<float>> GenerateTessellated(std::span<const int32_t> coordIndex, const FaceList& faces,
                                             size_t pointCount, std::span<const Vec3<float>> vertices,
                                             std::span<const int32_t> faceOfVertex,
                                             std::span<const int32_t> pointOfCorner,
                                             std::span<const int32_t> triangles, bool ccw, float creaseAngle,
                                             bool normalPerVertex) {
    const size_t faceCount = faces.FaceCount();
    std::vector<Vec3<float>> faceNormals(faceCount);
    std::vector<float> faceArea(faceCount, 0.0f);
    // Gives the face of a vertex, or -1 when the vertex or its recorded face is out of range;
    // callers must test for that before indexing.
    auto faceOf = [&](int32_t vertex) -> long long {
        if (vertex < 0 || static_cast<size_t>(vertex) >= faceOfVertex.size())
            return -1;
        const int32_t f = faceOfVertex[vertex];
        return f >= 0 && static_cast<size_t>(f) < faceCount ? f : -1;
    };
    // The t + 2 bound leaves out an incomplete triple at the end.
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const int32_t k = triangles[t], l = triangles[t + 1], m = triangles[t + 2];
        // The whole triangle is credited to the face of its third vertex.
        const long long f = faceOf(m);
        // The cast turns a negative index into a huge one, so a single comparison rejects both
        // ends of the range.
        if (f < 0 || static_cast<size_t>(k) >= vertices.size() || static_cast<size_t>(l) >= vertices.size() ||
            static_cast<size_t>(m) >= vertices.size())
            continue;
        Vec3<float> n = (vertices[k] - vertices[l]).Cross(vertices[l] - vertices[m]);
        if (!ccw)
            n = -n;
        // This is four times the squared area, which orders triangles just as the area would
        // without taking a root. Degenerate triangles give 0 and never win, and among equals the
        // first stays.
        const float area = SquaredLength(n);
        if (area > faceArea[f]) {
            faceArea[f] = area;
            faceNormals[f] = n;
        }
    }
    // Normalising waits until here because the comparison above needs the lengths of the raw cross
    // products.
    for (Vec3<float>& n : faceNormals)
        n.Normalize();

    std::vector<Vec3<float>> normals(vertices.size());
    // Triangles share vertices, so this keeps each one from being computed again; a vertex that no
    // triangle names keeps its initial normal.
    std::vector<uint8_t> done(vertices.size(), 0);
    const bool smooth = normalPerVertex && creaseAngle != 0;
    PointFaces around;
    if (smooth)
        around = BuildPointFaces(coordIndex, faces, pointCount);
    const float cosCrease = std::cos(creaseAngle);
    for (int32_t vertex : triangles) {
        if (vertex < 0 || static_cast<size_t>(vertex) >= vertices.size() || done[vertex])
            continue;
        done[vertex] = 1;
        const long long f = faceOf(vertex);
        if (f < 0)
            continue;
        const Vec3<float>& own = faceNormals[f];
        const bool hasPoint = static_cast<size_t>(vertex) < pointOfCorner.size();
        if (!smooth || !hasPoint) {
            normals[vertex] = own;
            continue;
        }
        // Used unchecked as an offset into the point lists, so it must lie in 0 to pointCount - 1.
        const int32_t v = pointOfCorner[vertex];
        Vec3<float> sum;
        if (creaseAngle < kCreasePi) {
            // The own normal goes in once up front and is skipped in the list, so a face naming
            // the point twice does not weigh double.
            sum = own;
            for (uint32_t k = around.start[v]; k < around.start[v + 1]; ++k) {
                const int32_t g = around.faces[k];
                if (g != f && Vec3<float>::CosAngle(own, faceNormals[g]) > cosCrease)
                    sum += faceNormals[g];
            }
        } else {
            // The point's list already contains the own face, so the sum starts from nothing here.
            for (uint32_t k = around.start[v]; k < around.start[v + 1]; ++k)
                sum += faceNormals[around.faces[k]];
        }
        normals[vertex] = sum.Normalize();
    }
    return normals;
}

} // namespace core::facenormals
