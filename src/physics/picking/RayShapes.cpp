/*
 * Finds where a ray meets boxes, spheres, cylinders, cones and the plane z = 0, working in each
 * shape's own coordinates. Curved sides become a quadratic in the ray parameter t, and the solid
 * flag decides which root counts; flat faces and caps solve one linear equation and then check the
 * crossing against their outline. The solid shapes append finished hits to the caller's list,
 * which is neither cleared nor sorted here. The 2D triangle and arc tests work on plain
 * coordinates, and no state survives a call.
 */
#include "physics/picking/RayShapes.h"

#include <algorithm>
#include <cmath>

namespace core::picking {

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// Gives the real roots in ascending order. The negated comparison also turns away a NaN
// discriminant, and a == 0 is refused because both formulas divide by it. With a = 1, b = -6, c =
// 8 the discriminant is 4, so t1 = 2 and t2 = 4.
bool SolveQuadraticRoots(float a, float b, float c, float& t1, float& t2) {
    const float disc = b * b - 4.0f * a * c;
    if (!(disc >= 0.0f) || a == 0.0f)
        return false;
    if (disc == 0.0f) {
        t1 = t2 = -b / (2.0f * a);
        return true;
    }
    const float root = std::sqrt(disc);
    t1 = (-b - root) / (2.0f * a);
    t2 = (root - b) / (2.0f * a);
    // A negative a reverses the order: a = -1, b = 0, c = 4 gives 2 and then -2. The cone can
    // produce such an a for rays steeper than its side, and both root pickers rely on t1 being the
    // smaller.
    if (t1 > t2)
        std::swap(t1, t2);
    return true;
}

// For a unit sphere and a unit-length ray from its centre the roots are -1 and 1: solid reports no
// hit, open reports t = 1.
bool SolveRootsForSolid(bool solid, float a, float b, float c, float& t) {
    return solid ? SmallerNonNegativeRoot(a, b, c, t) : NearestNonNegativeRoot(a, b, c, t);
}

Vec3<float> PointAtParameter(const Vec3<float>& o, const Vec3<float>& d, float t) {
    return o + d * t;
}

} // namespace

// Looks at t1 alone, so a positive t2 cannot rescue a negative t1. On failure t keeps the caller's
// value.
bool SmallerNonNegativeRoot(float a, float b, float c, float& t) {
    float t1 = 0, t2 = 0;
    if (!SolveQuadraticRoots(a, b, c, t1, t2) || t1 < 0.0f)
        return false;
    t = t1;
    return true;
}

bool NearestNonNegativeRoot(float a, float b, float c, float& t) {
    float t1 = 0, t2 = 0;
    if (!SolveQuadraticRoots(a, b, c, t1, t2))
        return false;
    if (t1 >= 0.0f)
        t = t1;
    else if (t2 >= 0.0f)
        t = t2;
    else
        return false;
    return true;
}

// Passing x before z measures the angle from +z towards +x, and the division maps -pi..pi to 0..1.
// A point on the axis itself gets 0.5, since atan2(0, 0) is 0.
float AngleTexCoord(float x, float z) {
    return std::atan2(x, z) / kTwoPi + 0.5f;
}

void IntersectBox(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& size, bool solid,
                  SurfaceHits& out) {
    const Vec3<float> half = size * 0.5f;
    // Per face: axis, sign of the face, and its texture mapping (s, t from the two other coordinates).
    for (int face = 0; face < 6; ++face) {
        // Faces run +x, -x, +y, -y, +z, -z, the order the texture switch below depends on.
        const int axis = face / 2;
        const float sign = face % 2 == 0 ? 1.0f : -1.0f;
        const float da = d[axis];
        // The ray runs parallel to this pair of faces, and the division for t would be by zero.
        if (da == 0.0f)
            continue;
        // A solid box is seen from outside only: the +face by rays running towards -axis.
        if (solid && (sign > 0 ? da >= 0.0f : da <= 0.0f))
            continue;
        const float t = (sign * half[axis] - o[axis]) / da;
        if (!(t >= 0.0f))
            continue;
        Vec3<float> p = PointAtParameter(o, d, t);
        // Puts the point exactly on the face, removing the rounding left by o + d * t.
        p[axis] = sign * half[axis];
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        // Edges count as inside, so a ray through an edge can add a hit for both faces that share
        // it.
        if (!(std::fabs(p[u]) <= half[u] && std::fabs(p[v]) <= half[v]))
            continue;
        SurfaceHit hit;
        hit.t = t;
        hit.point = p;
        hit.normal[axis] = sign;
        // Scales the point to -0.5..0.5 per axis. On the +x face of a box of size 2, the point (1,
        // 0.5, -0.5) has sz = -0.25 and sy = 0.25, giving texture coordinates (0.75, 0.75).
        const float sx = p.x / size.x, sy = p.y / size.y, sz = p.z / size.z;
        switch (face) {
        case 0: hit.texCoord = {0.5f - sz, sy + 0.5f}; break;
        case 1: hit.texCoord = {sz + 0.5f, sy + 0.5f}; break;
        case 2: hit.texCoord = {sx + 0.5f, 0.5f - sz}; break;
        case 3: hit.texCoord = {sx + 0.5f, sz + 0.5f}; break;
        case 4: hit.texCoord = {sx + 0.5f, sy + 0.5f}; break;
        default: hit.texCoord = {0.5f - sx, sy + 0.5f}; break;
        }
        out.Add(hit);
    }
}

// Putting o + t d into |p|^2 = radius^2 gives the three coefficients. d need not have unit length,
// so d.Dot(d) has to stay in the equation.
void IntersectSphere(const Vec3<float>& o, const Vec3<float>& d, float radius, bool solid, SurfaceHits& out) {
    float t = 0;
    if (!SolveRootsForSolid(solid, d.Dot(d), 2.0f * d.Dot(o), o.Dot(o) - radius * radius, t))
        return;
    SurfaceHit hit;
    hit.t = t;
    hit.point = PointAtParameter(o, d, t);
    hit.normal = hit.point;
    if (hit.normal.Length() > 0.0f)
        hit.normal.Normalize();
    // Rounding can push the ratio slightly past 1, where acos would return NaN. The texture t runs
    // from 0 at the bottom pole through 0.5 at the equator to 1 at the top.
    const float cosine = std::clamp(-hit.point.y / radius, -1.0f, 1.0f);
    hit.texCoord = {AngleTexCoord(hit.point.x, hit.point.z), std::acos(cosine) / kPi};
    out.Add(hit);
}

void IntersectCylinder(const Vec3<float>& o, const Vec3<float>& d, float radius, float height, bool top,
                       bool bottom, bool solid, SurfaceHits& out) {
    const float halfHeight = height * 0.5f;
    const float a = d.x * d.x + d.z * d.z;
    float t = 0;
    // a is zero when the ray runs along the y axis; it then cannot cross the side, and only the
    // caps remain to be tested.
    if (a > 0.0f &&
        SolveRootsForSolid(solid, a, 2.0f * (d.x * o.x + d.z * o.z), o.x * o.x + o.z * o.z - radius * radius, t)) {
        const Vec3<float> p = PointAtParameter(o, d, t);
        if (std::fabs(p.y) <= halfHeight) {
            SurfaceHit hit;
            hit.t = t;
            hit.point = p;
            hit.normal = Vec3<float>(p.x, 0, p.z);
            if (hit.normal.Length() > 0.0f)
                hit.normal.Normalize();
            hit.texCoord = {AngleTexCoord(p.x, p.z), p.y / height + 0.5f};
            out.Add(hit);
        }
    }
    if (d.y == 0.0f)
        return;
    const float r2 = radius * radius;
    for (const float sign : {1.0f, -1.0f}) {
        if (!(sign > 0 ? top : bottom))
            continue;
        const float tc = (sign * halfHeight - o.y) / d.y;
        if (!(tc >= 0.0f))
            continue;
        Vec3<float> p = PointAtParameter(o, d, tc);
        p.y = sign * halfHeight;
        if (!(p.x * p.x + p.z * p.z <= r2))
            continue;
        SurfaceHit hit;
        hit.t = tc;
        hit.point = p;
        hit.normal = Vec3<float>(0, sign, 0);
        const float sz = p.z / (2.0f * radius);
        // The z direction is mirrored between the caps. With radius 2 and a point at x = 1, z = 1,
        // the top cap gives (0.75, 0.25) and the bottom cap (0.75, 0.75).
        hit.texCoord = {p.x / (2.0f * radius) + 0.5f, sign > 0 ? 0.5f - sz : sz + 0.5f};
        out.Add(hit);
    }
}

void IntersectCone(const Vec3<float>& o, const Vec3<float>& d, float bottomRadius, float height, bool bottom,
                   bool solid, SurfaceHits& out) {
    const float r = bottomRadius, h = height, halfHeight = h * 0.5f;
    // The side has radius r * (0.5 - y / h) at height y: r at the base, 0 at the apex. Squaring
    // that and setting it equal to x^2 + z^2 yields a, b and c below, with k as the factor of y^2.
    const float k = r * r / (h * h);
    const float a = d.x * d.x + d.z * d.z - k * d.y * d.y;
    const float b = 2.0f * (d.x * o.x + d.z * o.z - k * d.y * o.y) + (r * r / h) * d.y;
    const float c = o.x * o.x + o.z * o.z - k * o.y * o.y + (r * r / h) * o.y - r * r / 4.0f;
    float t = 0;
    if (SolveRootsForSolid(solid, a, b, c, t)) {
        const Vec3<float> p = PointAtParameter(o, d, t);
        // The squared equation also describes a mirrored cone above the apex; this height test
        // discards points on it.
        if (std::fabs(p.y) <= halfHeight) {
            SurfaceHit hit;
            hit.t = t;
            hit.point = p;
            // Dividing x and z by rho leaves a unit direction, so the normal's length before
            // scaling is sqrt(h^2 + r^2). For r = 3, h = 4 and a point on the +x side the normal
            // is (0.8, 0.6, 0).
            const float rho = std::sqrt(p.x * p.x + p.z * p.z);
            // PointAtParameter the apex the surface has no normal; straight up is the nearest sensible answer.
            hit.normal = rho > 0.0f ? Vec3<float>(h * p.x / rho, r, h * p.z / rho) / std::sqrt(h * h + r * r)
                                    : Vec3<float>(0, 1, 0);
            hit.texCoord = {AngleTexCoord(p.x, p.z), p.y / h + 0.5f};
            out.Add(hit);
        }
    }
    if (!bottom || d.y == 0.0f)
        return;
    const float tc = (-halfHeight - o.y) / d.y;
    if (!(tc >= 0.0f))
        return;
    Vec3<float> p = PointAtParameter(o, d, tc);
    p.y = -halfHeight;
    if (!(p.x * p.x + p.z * p.z < r * r))
        return;
    SurfaceHit hit;
    hit.t = tc;
    hit.point = p;
    hit.normal = Vec3<float>(0, -1, 0);
    hit.texCoord = {p.x / (2.0f * r) + 0.5f, p.z / (2.0f * r) + 0.5f};
    out.Add(hit);
}

// Solves p = a * e1 + b * e2 for the two weights. Dividing by the signed det makes the winding
// irrelevant. For (0,0), (4,0), (0,4) and the point (1,2), a = 0.25 and b = 0.5, which is inside.
bool InsideTriangle2D(float x, float y, const Vec2<float>& v0, const Vec2<float>& v1, const Vec2<float>& v2) {
    const Vec2<float> e1 = v1 - v0, e2 = v2 - v0, p = Vec2<float>(x, y) - v0;
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (det == 0.0f)
        return false;
    const float a = (p.x * e2.y - p.y * e2.x) / det;
    const float b = (e1.x * p.y - e1.y * p.x) / det;
    return a >= 0.0f && b >= 0.0f && a + b <= 1.0f;
}

bool InsideArcClose(float x, float y, float radius, float startAngle, float endAngle, bool chord) {
    if (!(x * x + y * y < radius * radius))
        return false;
    float theta = std::atan2(y, x);
    if (theta < 0.0f)
        theta += kTwoPi;
    // An end not beyond the start is moved one turn on, so equal angles mean the full circle. From
    // 270 to 90 degrees the end becomes 450; a point at 45 degrees fails the first range test and
    // passes the second as 405.
    const float end = endAngle <= startAngle ? endAngle + kTwoPi : endAngle;
    const bool inSector = (startAngle <= theta && theta <= end) || (startAngle <= theta + kTwoPi && theta + kTwoPi <= end);
    if (!chord)
        return inSector;
    // The chord's two ends, which with the centre form the triangle between pie slice and chord.
    // For a quarter arc from 0 with radius 1, (0.2, 0.2) lies in that triangle and is cut away,
    // while (0.6, 0.6) stays.
    const Vec2<float> a(radius * std::cos(startAngle), radius * std::sin(startAngle));
    const Vec2<float> b(radius * std::cos(endAngle), radius * std::sin(endAngle));
    const bool inTriangle = InsideTriangle2D(x, y, Vec2<float>(0, 0), a, b);
    // A chord cuts the triangle off a narrow arc and adds it to a wide one.
    return end - startAngle < kPi ? inSector && !inTriangle : inSector || inTriangle;
}

// Writes hit only on success and leaves texCoord for the caller to fill. The normal is +z even
// when a two-sided surface is met from behind. From z = 5 with d.z = -2 the crossing is at t =
// 2.5.
bool CrossPlaneZ(const Vec3<float>& o, const Vec3<float>& d, bool oneSided, SurfaceHit& hit) {
    if (d.z == 0.0f || (oneSided && d.z > 0.0f))
        return false;
    const float t = -o.z / d.z;
    if (!(t >= 0.0f))
        return false;
    hit.t = t;
    hit.point = Vec3<float>(o.x + t * d.x, o.y + t * d.y, 0);
    hit.normal = Vec3<float>(0, 0, 1);
    return true;
}

} // namespace core::picking
