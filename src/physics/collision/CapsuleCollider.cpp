/*
 * Finds the deepest overlap between a capsule and the triangles handed to it. The list methods cut
 * their input into triangles for CollideTriangle, which turns the triangle to face the capsule,
 * has _TestAxes look for a separating axis, and then clips the capsule's nearest side to the
 * triangle for a contact point. The triangle, its edges and the best axis are scratch state
 * rewritten for each triangle, while depth, contact point and push direction build up over calls
 * until Reset. SetShape has to come before the tests.
 */
#include "physics/collision/CapsuleCollider.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace core {

namespace {

// Widens the planes through the triangle's edges a little, so a contact right on an edge shared by
// two triangles is not lost to rounding in both.
constexpr float kEdgeSlack = 1e-5f;

// Keeps the part of the segment where n . X + d >= 0 (points relative to the plane's origin).
bool ClipSegment(Vec3<float>& s1, Vec3<float>& s2, const Vec3<float>& origin, const Vec3<float>& n, float d) {
    const float l1 = n.Dot(s1 - origin) + d;
    const float l2 = n.Dot(s2 - origin) + d;
    if (l1 < 0.0f && l2 < 0.0f)
        return false;
    if (l1 >= 0.0f && l2 >= 0.0f)
        return true;
    // The signs differ here, so the divisor is not zero. With l1 = 3 and l2 = -1 the cut lies 3/4
    // of the way from s1 to s2.
    const Vec3<float> cut = s1 + (s2 - s1) * (l1 / (l1 - l2));
    if (l1 < 0.0f)
        s1 = cut;
    else
        s2 = cut;
    return true;
}

} // namespace

void CapsuleCollider::SetShape(const Vec3<float>& centre, const Vec3<float>& axis, float radius, float length) {
    m_centre = centre;
    m_axis = axis;
    m_radius = radius;
    m_length = length;
    // Distance from the centre to the centre of either end cap: length 1.6 and radius 0.25 leave
    // 0.55. The axis must have unit length, since nothing here normalizes it.
    m_halfSegment = length / 2.0f - radius;
    m_top = centre + axis * m_halfSegment;
    m_bottom = centre - axis * m_halfSegment;
}

bool CapsuleCollider::IntersectsBounds(const Vec3<float>& centre, const Vec3<float>& size,
                                       const Matrix4<float>& matrix) const {
    Vec3<float> c;
    const float radius = BoundsRadius(centre, size, matrix, c);
    // Compares two enclosing spheres. It may let through a box the capsule misses, which costs
    // only time.
    return (c - m_centre).Length() < std::max(m_radius, m_length / 2.0f) + radius;
}

template <class Index>
bool CapsuleCollider::_CollideTriangleList(const std::vector<Vec3<float>>& points, const std::vector<Index>& indices,
                                           bool twoSided, bool ccw) {
    bool found = false;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3<float>& a = points[indices[i]];
        const Vec3<float>& b = points[indices[i + 1]];
        const Vec3<float>& c = points[indices[i + 2]];
        // The call stands before "|| found" so that a hit does not short-circuit the remaining
        // triangles; a later one may lie deeper.
        found = (ccw ? CollideTriangle(a, b, c, twoSided) : CollideTriangle(a, c, b, twoSided)) || found;
    }
    return found;
}

bool CapsuleCollider::CollideTriangles(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                       bool twoSided, bool ccw) {
    return _CollideTriangleList(points, indices, twoSided, ccw);
}

bool CapsuleCollider::CollideTriangleMesh(const std::vector<Vec3<float>>& points,
                                          const std::vector<uint16_t>& indices, bool twoSided, bool ccw) {
    return _CollideTriangleList(points, indices, twoSided, ccw);
}

bool CapsuleCollider::CollidePolygons(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                      bool twoSided, bool ccw) {
    bool found = false;
    size_t start = 0;
    while (start < indices.size()) {
        size_t end = start;
        while (end < indices.size() && indices[end] >= 0)
            ++end;
        // Cuts the polygon into a fan around its first corner, which suits convex polygons. A run
        // of fewer than three indices yields no triangle.
        for (size_t c = start + 2; c < end; ++c) {
            const Vec3<float>& f = points[indices[start]];
            const Vec3<float>& p = points[indices[c - 1]];
            const Vec3<float>& q = points[indices[c]];
            found = (ccw ? CollideTriangle(f, p, q, twoSided) : CollideTriangle(f, q, p, twoSided)) || found;
        }
        start = end + 1;
    }
    return found;
}

bool CapsuleCollider::CollideTriangle(const Vec3<float>& v0, const Vec3<float>& v1, const Vec3<float>& v2,
                                      bool twoSided) {
    m_v[0] = v0;
    m_v[1] = v1;
    m_v[2] = v2;
    auto edges = [this] {
        m_edges[0] = m_v[1] - m_v[0];
        m_edges[1] = m_v[2] - m_v[1];
        m_edges[2] = m_v[0] - m_v[2];
    };
    edges();
    m_normal = m_edges[0].Cross(m_edges[1]);
    // A triangle without area has no normal to test against.
    if (m_normal.Dot(m_normal) == 0.0f)
        return false;
    m_normal.Normalize();
    if (m_normal.Dot(m_centre - m_v[0]) < 0.0f) {
        if (!twoSided)
            return false;
        // Seen from behind, the triangle is wound the other way. Edges and normal must change
        // together, because the clipping planes below take their inward side from both.
        std::swap(m_v[1], m_v[2]);
        edges();
        m_normal = -m_normal;
    }
    // Relative to the capsule's centre, the capsule's own projection on an axis is symmetric about
    // zero, which _TestAxis relies on.
    for (int i = 0; i < 3; ++i)
        m_relative[i] = m_v[i] - m_centre;
    if (!_TestAxes())
        return false;

    const Vec3<float>& d = m_bestAxis;
    // The best axis points from the capsule towards the triangle, so these are the points of the
    // two end caps that reach farthest that way.
    Vec3<float> s1 = m_centre + d * m_radius + m_axis * m_halfSegment;
    Vec3<float> s2 = m_centre + d * m_radius - m_axis * m_halfSegment;
    const Vec3<float> edgeNormals[3] = {m_normal.Cross(m_edges[0]), m_normal.Cross(m_edges[1]),
                                        m_normal.Cross(m_edges[2])};
    // The first plane keeps what has gone through the face, the others what lies within the edges.
    // Edges 0 and 2 touch m_v[0] and need no offset; edge 1 starts at m_v[1], hence the term with
    // m_edges[0].
    if (!ClipSegment(s1, s2, m_v[0], -m_normal, 0.0f) ||
        !ClipSegment(s1, s2, m_v[0], edgeNormals[0], kEdgeSlack) ||
        !ClipSegment(s1, s2, m_v[0], edgeNormals[1], -edgeNormals[1].Dot(m_edges[0]) + kEdgeSlack) ||
        !ClipSegment(s1, s2, m_v[0], edgeNormals[2], kEdgeSlack))
        return false;
    for (const Vec3<float>& s : {s1, s2}) {
        // How far the point reaches past the near side of the triangle's projection: a reach of
        // 1.0 against a span of 0.7 to 0.9 gives 0.3. As Reset sets the maximum to -1, a bare
        // touch of depth 0 is recorded too.
        const float depth = std::max(0.0f, (s - m_centre).Dot(d) - (m_bestCentre - m_bestHalfExtent));
        if (depth > m_maxDepth) {
            m_maxDepth = depth;
            m_contactPoint = s;
            m_pushDirection = d;
        }
    }
    return true;
}

bool CapsuleCollider::_TestAxes() {
    m_bestOverlap = std::numeric_limits<float>::lowest();
    m_bestIndex = 0;
    // The centre is already in front of the face, so the reversed normal points at the triangle
    // and needs no flip.
    if (!_TestAxis(-m_normal, 1, true))
        return false;
    auto candidate = [this](const Vec3<float>& axis, int index) {
        // The products vanish when their directions are parallel; such an axis separates nothing
        // and counts as passed.
        if (axis.Dot(axis) <= 1e-6f)
            return true;
        return _TestAxis(axis, index, false);
    };
    int index = 2;
    for (int i = 0; i < 3; ++i, ++index)
        if (!candidate(m_axis.Cross(m_edges[i]), index))
            return false;
    // The double cross product gives the perpendicular between an edge's line and a cap centre.
    // The next loop does the same for corners and the capsule's axis, and the last one joins
    // corners to cap centres.
    for (const Vec3<float>* end : {&m_top, &m_bottom})
        for (int i = 0; i < 3; ++i, ++index)
            if (!candidate((*end - m_v[i]).Cross(m_edges[i]).Cross(m_edges[i]), index))
                return false;
    for (int i = 0; i < 3; ++i, ++index)
        if (!candidate((m_v[i] - m_top).Cross(m_axis).Cross(m_axis), index))
            return false;
    for (const Vec3<float>* end : {&m_top, &m_bottom})
        for (int i = 0; i < 3; ++i, ++index)
            if (!candidate(m_v[i] - *end, index))
                return false;
    return true;
}

bool CapsuleCollider::_TestAxis(Vec3<float> axis, int index, bool noFlip) {
    if (axis.Length() < 1e-5f)
        return true;
    axis.Normalize();
    const float p0 = axis.Dot(m_relative[0]);
    const float p1 = axis.Dot(m_relative[1]);
    const float p2 = axis.Dot(m_relative[2]);
    const float hi = std::max({p0, p1, p2});
    const float lo = std::min({p0, p1, p2});
    float m = (hi + lo) / 2.0f;
    const float w = (hi - lo) / 2.0f;
    const float extent = w + std::fabs(axis.Dot(m_axis)) * m_halfSegment + m_radius;
    if (std::fabs(m) > extent)
        return false;
    // Zero or negative here, and the value nearest zero marks the least overlap. A span of 0.1 to
    // 0.5 across the axis of a capsule of radius 0.25 has m = 0.3, w = 0.2 and extent 0.45, giving
    // -0.15.
    const float overlap = std::fabs(m) - extent;
    if (overlap > m_bestOverlap) {
        m_bestOverlap = overlap;
        m_bestIndex = index;
        if (!noFlip && m < 0.0f) {
            axis = -axis;
            m = -m;
        }
        m_bestCentre = m;
        m_bestHalfExtent = w;
        m_bestAxis = axis;
    }
    return true;
}

} // namespace core
