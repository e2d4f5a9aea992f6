/*
 * Tests triangles and polygons against a sphere centred on the origin, keeping the best contact
 * found so far. Each face is reduced to its normal and the foot of the perpendicular from the
 * origin, and _TestTriangle turns these into a candidate point. The squared best distance starts
 * at the squared radius and shrinks with each accepted point, across all calls until the radius is
 * set again or Reset runs.
 */
#include "physics/collision/SphereCollider.h"

#include <cmath>

namespace core {

namespace {

// The projection that drops the normal's dominant axis; u and v swap on a negative normal so the
// projected triangle keeps its turning sense.
struct Projection {
    int u = 0;
    int v = 1;

    explicit Projection(const Vec3<float>& n) {
        const float ax = std::fabs(n.x), ay = std::fabs(n.y), az = std::fabs(n.z);
        // On a tie the later axis wins. For n = (0, -5, 1), k is 1, so u = 2 and v = 0, and the
        // negative sign swaps them to u = 0, v = 2.
        int k;
        if (ax > ay)
            k = ax > az ? 0 : 2;
        else
            k = ay > az ? 1 : 2;
        u = (k + 1) % 3;
        v = (k + 2) % 3;
        if (n[k] < 0)
            std::swap(u, v);
    }
};

float Clamp01(float t) {
    return t >= 1.0f ? 1.0f : (t <= 0.0f ? 0.0f : t);
}

} // namespace

bool SphereCollider::IntersectsBounds(const Vec3<float>& centre, const Vec3<float>& size,
                                      const Matrix4<float>& matrix) const {
    // The reach is the best distance so far, not the radius, so after a first contact only boxes
    // that may hold something nearer pass.
    Vec3<float> c;
    const float radius = BoundsRadius(centre, size, matrix, c);
    return c.Length() < radius + std::sqrt(m_bestDistanceSquared);
}

float SphereCollider::GetDepth() const {
    return std::sqrt(m_radiusSquared) - std::sqrt(m_bestDistanceSquared);
}

bool SphereCollider::_TestTriangle(const Vec3<float>& v0, const Vec3<float>& v1, const Vec3<float>& v2,
                                   const Vec3<float>& normal, const Vec3<float>& foot) {
    const Projection pr(normal);
    const Vec3<float> e1 = v1 - v0;
    const Vec3<float> e2 = v2 - v0;
    const Vec3<float> p = foot - v0;
    const float e1u = e1[pr.u], e1v = e1[pr.v], e2u = e2[pr.u], e2v = e2[pr.v];
    const float pu = p[pr.u], pv = p[pr.v];
    float a, b;
    // Solves p = b * e1 + a * e2 in the projection. With e1 = (4, 0), e2 = (0, 2) and p = (1, 1),
    // a is 0.5 and b is 0.25; their sum is below 1, so the foot lies inside. The other branch
    // avoids dividing by a zero e1u.
    if (e1u != 0.0f) {
        a = (e1u * pv - pu * e1v) / (e1u * e2v - e2u * e1v);
        b = (pu - a * e2u) / e1u;
    } else {
        a = pu / e2u;
        b = e1v != 0.0f ? (pv - a * e2v) / e1v : 0.0f;
    }
    Vec3<float> q;
    if (a >= 0.0f && b >= 0.0f && a + b <= 1.0f) {
        q = foot;
    } else if (b < 0.0f && a < 0.0f) {
        q = v0;
    } else if (b < 0.0f) {
        q = v0 + e2 * Clamp01((pu * e2u + pv * e2v) / (e2u * e2u + e2v * e2v));
    } else if (a < 0.0f) {
        q = v0 + e1 * Clamp01((pu * e1u + pv * e1v) / (e1u * e1u + e1v * e1v));
    } else {
        q = v0 + e1 * (b / (a + b)) + e2 * (a / (a + b));
    }
    const float d2 = q.Dot(q);
    // The strict test, written as a negation, rejects ties, a point exactly at the radius and NaN
    // alike.
    if (!(d2 < m_bestDistanceSquared))
        return false;
    m_bestDistanceSquared = d2;
    m_closest = q;
    m_faceDirection = -normal;
    return true;
}

template <class Index>
bool SphereCollider::_CollideTriangleList(const std::vector<Vec3<float>>& points, const std::vector<Index>& indices) {
    bool found = false;
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3<float>& v0 = points[indices[i]];
        const Vec3<float>& v1 = points[indices[i + 1]];
        const Vec3<float>& v2 = points[indices[i + 2]];
        const Vec3<float> n = (v2 - v1).Cross(v0 - v1);
        const float n2 = n.Dot(n);
        // A triangle without area has no plane, and the division below would be by zero.
        if (n2 == 0.0f)
            continue;
        const Vec3<float> foot = n * (n.Dot(v1) / n2);
        // The call stands before || so that an earlier hit doesn't short-circuit the remaining
        // triangles, one of which may be nearer.
        found = _TestTriangle(v0, v1, v2, n, foot) || found;
    }
    return found;
}

bool SphereCollider::CollideTriangles(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                      bool, bool) {
    return _CollideTriangleList(points, indices);
}

bool SphereCollider::CollideTriangleMesh(const std::vector<Vec3<float>>& points,
                                         const std::vector<uint16_t>& indices, bool, bool) {
    return _CollideTriangleList(points, indices);
}

bool SphereCollider::CollidePolygons(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                     bool, bool) {
    bool found = false;
    size_t start = 0;
    while (start < indices.size()) {
        size_t end = start;
        while (end < indices.size() && indices[end] >= 0)
            ++end;
        const size_t n = end - start;
        if (n >= 3) {
            const int32_t* poly = indices.data() + start;
            const Vec3<float>& first = points[poly[0]];
            const Vec3<float>& beforeLast = points[poly[n - 2]];
            // One normal, taken at the last but one corner, serves the whole polygon, which must
            // therefore be flat; if the corners used are in line, the polygon is skipped.
            const Vec3<float> normal = (points[poly[n - 1]] - beforeLast).Cross(first - beforeLast);
            const float n2 = normal.Dot(normal);
            if (n2 != 0.0f) {
                const Vec3<float> foot = normal * (normal.Dot(beforeLast) / n2);
                // Fans out from the first corner, last triangle first: a quad gives (0, 2, 3),
                // then (0, 1, 2).
                for (size_t j = n - 2; j >= 1; --j)
                    found = _TestTriangle(first, points[poly[j]], points[poly[j + 1]], normal, foot) || found;
            }
        }
        start = end + 1;
    }
    return found;
}

} // namespace core
