/*
 * Gathers geometry arrays into one triangle list and finds where a ray meets it, through a tree of
 * axis-aligned boxes. Vertices and triangles go in first; Finish then builds the tree over them,
 * and Intersect walks it and hands each hit to the caller's function. The tree and its triangle
 * order mirror the lists as they stood at Finish, so a later addition needs another Finish before
 * it can be hit. Triangles keep their numbers throughout: the tree sorts a separate list of those
 * numbers.
 */
#include "physics/picking/PickMesh.h"

#include "render/caches/GeometryArrays.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core::picking {

namespace {

constexpr uint32_t kPickLeafSize = 4;
// Weights this far outside a triangle still count, so a ray along a shared edge never slips between.
constexpr double kEdgeTolerance = 1e-6;
// Bounds the recursion of _Build and with it the fixed stack in Intersect, which is sized from
// this constant.
constexpr int kMaxPickTreeDepth = 48;

Vec3<float> MinCorner(const Vec3<float>& a, const Vec3<float>& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vec3<float> MaxCorner(const Vec3<float>& a, const Vec3<float>& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The parameter where the ray enters the box, or false when it misses it or enters beyond maxT.
bool RayEntersBox(const Vec3<float>& o, const Vec3<float>& inverse, const Vec3<float>& lo, const Vec3<float>& hi,
              float maxT, float& enter) {
    // Starting at 0 drops boxes behind the origin and gives an entry of 0 when the origin is
    // inside the box.
    float near = 0.0f, far = maxT;
    for (int axis = 0; axis < 3; ++axis) {
        float t1 = (lo[axis] - o[axis]) * inverse[axis];
        float t2 = (hi[axis] - o[axis]) * inverse[axis];
        // 0 x inf is NaN for a ray lying in a slab's face: it counts as inside that slab.
        if (std::isnan(t1) || std::isnan(t2))
            continue;
        // A negative direction component meets the high face first. With the slab 2 to 4, origin 6
        // and inverse -0.5, t1 is 2 and t2 is 1, so they swap to 1 and 2.
        if (t1 > t2)
            std::swap(t1, t2);
        near = std::max(near, t1);
        far = std::min(far, t2);
        // The strict comparison keeps boxes with no thickness, such as those around a flat
        // axis-aligned triangle, where near equals far.
        if (near > far)
            return false;
    }
    enter = near;
    return true;
}

} // namespace

// Solves for the distance and two edge weights with cross products. For o (0.25, 0.25, 1), d (0,
// 0, -1) and the triangle (0,0,0), (1,0,0), (0,1,0), det is 1, u and v are 0.25 and t is 1. The
// value u weighs v1, v weighs v2, and v0 gets the rest. Distances count in lengths of d, which
// need not be a unit vector. Use the outputs only on true, since t is already written when a hit
// behind the origin is refused.
bool IntersectTriangle(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& v0, const Vec3<float>& v1,
                       const Vec3<float>& v2, PickMesh::Sides sides, float& t, float& u, float& v) {
    const Vec3<float> e1 = v1 - v0, e2 = v2 - v0;
    const Vec3<float> p = d.Cross(e2);
    const double det = e1.Dot(p);
    // det is -(N . d) with N = e1 x e2: positive when the ray looks at the counter-clockwise front.
    if (sides == PickMesh::Sides::CounterClockwise ? det <= 0.0 : sides == PickMesh::Sides::Clockwise ? det >= 0.0
                                                                                                      : det == 0.0)
        return false;
    const Vec3<float> q = o - v0;
    const double a = q.Dot(p) / det;
    // Written as a negated range so that a NaN weight fails too.
    if (!(a >= -kEdgeTolerance && a <= 1.0 + kEdgeTolerance))
        return false;
    const Vec3<float> r = q.Cross(e1);
    const double b = d.Dot(r) / det;
    if (!(b >= -kEdgeTolerance && a + b <= 1.0 + kEdgeTolerance))
        return false;
    t = static_cast<float>(e2.Dot(r) / det);
    if (!(t >= 0.0f))
        return false;
    u = static_cast<float>(a);
    v = static_cast<float>(b);
    return true;
}

void PickMesh::Clear() {
    positions.clear();
    normals.clear();
    triangleFaceNormals.clear();
    texCoords.clear();
    triangles.clear();
    m_tree.clear();
    m_order.clear();
}

// Indices refer to positions already added. A triangle with an index beyond them is dropped whole,
// so every stored triangle can be read without further checks.
void PickMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    const size_t n = positions.size();
    if (a >= n || b >= n || c >= n)
        return;
    triangles.insert(triangles.end(), {a, b, c});
}

void PickMesh::AddArrays(const GeometryArrays& arrays) {
    // The vertices already present shift the new indices: after a first set of 4 vertices, index 0
    // of the next set becomes 4.
    const uint32_t base = static_cast<uint32_t>(positions.size());
    const size_t count = arrays.positions.size();
    positions.insert(positions.end(), arrays.positions.begin(), arrays.positions.end());
    // Attributes stay only when every vertex of the mesh has them.
    if (arrays.normals.size() == count && normals.size() == base)
        normals.insert(normals.end(), arrays.normals.begin(), arrays.normals.end());
    else
        normals.clear();
    // Only the first set with two components per vertex is used; other sets are passed over.
    const auto firstPlain = std::find_if(arrays.texCoordSets.begin(), arrays.texCoordSets.end(),
                                         [](const VertexStream& set) { return set.components == 2; });
    const VertexStream* tex = firstPlain == arrays.texCoordSets.end() ? nullptr : &*firstPlain;
    if (tex && tex->Count() == count && texCoords.size() == base) {
        for (size_t i = 0; i < count; ++i)
            texCoords.emplace_back(tex->values[2 * i], tex->values[2 * i + 1]);
    } else {
        texCoords.clear();
    }
    const bool indexed = !arrays.indices.empty();
    // Turns a place in a range into a vertex of the mesh. A place past the end of the index list
    // gives the largest uint32_t, which AddTriangle then refuses.
    auto vertex = [&](uint32_t i) -> uint32_t {
        if (indexed)
            return i < arrays.indices.size() ? base + arrays.indices[i] : std::numeric_limits<uint32_t>::max();
        return base + i;
    };
    for (const GeometryArrays::Range& range : arrays.ranges) {
        const uint32_t first = range.first, n = range.count;
        switch (range.primitive) {
        case MeshPrimitive::Triangles:
            // Adding to i instead of subtracting from n keeps the unsigned test right for n below
            // 2. Leftover vertices that do not fill a triangle are ignored.
            for (uint32_t i = 0; i + 2 < n; i += 3)
                AddTriangle(vertex(first + i), vertex(first + i + 1), vertex(first + i + 2));
            break;
        case MeshPrimitive::TriangleStrip:
        // A quad strip's quads split along their rungs give the same triangles as a triangle strip.
        case MeshPrimitive::QuadStrip:
            for (uint32_t i = 0; i + 2 < n; ++i) {
                // Every second triangle of a strip winds the other way, so its first two vertices
                // are swapped: vertices 0 to 3 give (0, 1, 2) and (2, 1, 3).
                if (i % 2 == 0)
                    AddTriangle(vertex(first + i), vertex(first + i + 1), vertex(first + i + 2));
                else
                    AddTriangle(vertex(first + i + 1), vertex(first + i), vertex(first + i + 2));
            }
            break;
        case MeshPrimitive::TriangleFan:
            for (uint32_t i = 1; i + 1 < n; ++i)
                AddTriangle(vertex(first), vertex(first + i), vertex(first + i + 1));
            break;
        case MeshPrimitive::Quads:
            // A quad that is not flat reports one normal over all of it: the one at its third corner.
            for (uint32_t i = 0; i + 3 < n; i += 4) {
                const uint32_t q0 = vertex(first + i), q1 = vertex(first + i + 1), q2 = vertex(first + i + 2),
                               q3 = vertex(first + i + 3);
                AddTriangle(q0, q1, q2);
                AddTriangle(q0, q2, q3);
                // The list runs parallel to the triangles, so it first grows over those added
                // before this quad by other primitives. Triangles added later may lie past its
                // end, which _TestTriangle checks.
                triangleFaceNormals.resize(TriangleCount());
                // With all four indices valid neither triangle was dropped, so the last two
                // entries belong to this quad.
                if (std::max({q0, q1, q2, q3}) < positions.size()) {
                    const Vec3<float> normal = (positions[q3] - positions[q2]).Cross(positions[q1] - positions[q2]);
                    triangleFaceNormals[TriangleCount() - 2] = triangleFaceNormals[TriangleCount() - 1] = normal;
                }
            }
            break;
        default:
            break;
        }
    }
}

// Call after the last addition and before Intersect. With no triangles the tree stays empty and
// Intersect returns at once.
void PickMesh::Finish() {
    m_tree.clear();
    const uint32_t count = static_cast<uint32_t>(TriangleCount());
    m_order.resize(count);
    std::vector<Vec3<float>> centers(count);
    for (uint32_t i = 0; i < count; ++i) {
        m_order[i] = i;
        const uint32_t* tri = &triangles[3 * i];
        centers[i] = (positions[tri[0]] + positions[tri[1]] + positions[tri[2]]) / 3.0f;
    }
    if (count > 0) {
        m_tree.reserve(2 * (count / kPickLeafSize + 1));
        _Build(0, count, centers, 0);
    }
}

// Builds the node for m_order[begin, end), which must not be empty, and returns its index. The
// node is reached by index throughout, because the recursive calls append to m_tree and may move
// its storage.
uint32_t PickMesh::_Build(uint32_t begin, uint32_t end, std::vector<Vec3<float>>& centers, int depth) {
    const uint32_t index = static_cast<uint32_t>(m_tree.size());
    m_tree.emplace_back();
    Vec3<float> lo = positions[triangles[3 * m_order[begin]]], hi = lo;
    Vec3<float> centerLo = centers[m_order[begin]], centerHi = centerLo;
    for (uint32_t i = begin; i < end; ++i) {
        const uint32_t* tri = &triangles[3 * m_order[i]];
        for (int k = 0; k < 3; ++k) {
            lo = MinCorner(lo, positions[tri[k]]);
            hi = MaxCorner(hi, positions[tri[k]]);
        }
        centerLo = MinCorner(centerLo, centers[m_order[i]]);
        centerHi = MaxCorner(centerHi, centers[m_order[i]]);
    }
    m_tree[index].min = lo;
    m_tree[index].max = hi;
    const Vec3<float> extent = centerHi - centerLo;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    // When the centers all coincide no split can separate them, so such a leaf may hold more than
    // kPickLeafSize triangles.
    if (end - begin <= kPickLeafSize || depth >= kMaxPickTreeDepth || !(extent[axis] > 0.0f)) {
        m_tree[index].first = begin;
        m_tree[index].count = end - begin;
        return index;
    }
    // Splitting at the median leaves both halves non-empty even when many centers are equal: 5
    // triangles become 2 and 3.
    const uint32_t middle = begin + (end - begin) / 2;
    std::nth_element(m_order.begin() + begin, m_order.begin() + middle, m_order.begin() + end,
                     [&](uint32_t a, uint32_t b) { return centers[a][axis] < centers[b][axis]; });
    _Build(begin, middle, centers, depth + 1);
    const uint32_t second = _Build(middle, end, centers, depth + 1);
    // The first child is appended right after its parent. In an inner node first and second are
    // node indices, while in a leaf first is a place in m_order; Intersect tells them apart by
    // count.
    m_tree[index].first = index + 1;
    m_tree[index].second = second;
    return index;
}

bool PickMesh::_TestTriangle(uint32_t triangle, const Vec3<float>& o, const Vec3<float>& d, Sides sides,
                             float maxT, SurfaceHit& hit) const {
    const uint32_t* tri = &triangles[3 * triangle];
    const Vec3<float>&v0 = positions[tri[0]], &v1 = positions[tri[1]], &v2 = positions[tri[2]];
    float t = 0, u = 0, v = 0;
    // A negative maxT means no limit, and a hit exactly at maxT still counts.
    if (!IntersectTriangle(o, d, v0, v1, v2, sides, t, u, v) || (maxT >= 0.0f && t > maxT))
        return false;
    const float w = 1.0f - u - v;
    hit.t = t;
    hit.point = o + d * t;
    if (!normals.empty() && !faceNormals) {
        hit.normal = normals[tri[0]] * w + normals[tri[1]] * u + normals[tri[2]] * v;
    } else {
        const bool ofFace = faceNormals && triangle < triangleFaceNormals.size() &&
                            triangleFaceNormals[triangle].Length() > 0.0f;
        hit.normal = ofFace ? triangleFaceNormals[triangle] : (v1 - v0).Cross(v2 - v0);
        // Testing only clockwise triangles means the ray sees the back of the counter-clockwise
        // normal, so it is turned to face the ray. The two conditions together still flip it once.
        if (clockwiseFront || sides == Sides::Clockwise)
            hit.normal = -hit.normal;
        if (hit.normal.Length() > 0.0f)
            hit.normal.Normalize();
    }
    if (!texCoords.empty())
        hit.texCoord = texCoords[tri[0]] * w + texCoords[tri[1]] * u + texCoords[tri[2]] * v;
    return true;
}

// Hits arrive in tree order, not sorted by distance. The value accept returns becomes the new
// limit: returning hit.t narrows the search to the nearest hit, and a negative value lifts the
// limit so that farther hits are reported as well.
void PickMesh::Intersect(const Vec3<float>& o, const Vec3<float>& d, Sides sides, float maxT,
                         const std::function<float(const SurfaceHit&, uint32_t triangle)>& accept) const {
    if (m_tree.empty())
        return;
    // A zero component gives an infinite inverse, which RayEntersBox handles.
    const Vec3<float> inverse(1.0f / d.x, 1.0f / d.y, 1.0f / d.z);
    float limit = maxT < 0.0f ? std::numeric_limits<float>::infinity() : maxT;
    // Each inner node is replaced by at most two children, so the stack grows by at most one entry
    // per level and stays well inside this size.
    uint32_t stack[2 * kMaxPickTreeDepth + 4];
    int top = 0;
    stack[top++] = 0;
    float enter = 0;
    while (top > 0) {
        const TreeNode& node = m_tree[stack[--top]];
        // The box was tested when it was pushed, but hits accepted since then may have lowered the
        // limit below its entry.
        if (!RayEntersBox(o, inverse, node.min, node.max, limit, enter))
            continue;
        if (node.count > 0) {
            for (uint32_t i = node.first; i < node.first + node.count; ++i) {
                SurfaceHit hit;
                if (!_TestTriangle(m_order[i], o, d, sides, limit, hit))
                    continue;
                const float next = accept(hit, m_order[i]);
                limit = next < 0.0f ? std::numeric_limits<float>::infinity() : next;
            }
            continue;
        }
        // The nearer child is tested first, so the limit shrinks before the farther one is entered.
        float enterFirst = 0, enterSecond = 0;
        const bool first = RayEntersBox(o, inverse, m_tree[node.first].min, m_tree[node.first].max, limit, enterFirst);
        const bool second =
            RayEntersBox(o, inverse, m_tree[node.second].min, m_tree[node.second].max, limit, enterSecond);
        if (first && second) {
            const bool firstNearer = enterFirst <= enterSecond;
            // The last one pushed is popped first, so the farther child goes in before the nearer.
            stack[top++] = firstNearer ? node.second : node.first;
            stack[top++] = firstNearer ? node.first : node.second;
        } else if (first) {
            stack[top++] = node.first;
        } else if (second) {
            stack[top++] = node.second;
        }
    }
}

} // namespace core::picking
