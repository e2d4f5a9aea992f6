#pragma once

#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

#include <cstdint>

namespace core::picking {

// One place where a ray meets a surface, in the surface's own coordinates. t is the ray parameter
// (o + t d); since the ray keeps the length its direction had in camera space, t^2 is the squared
// camera-space distance, the value hits are ranked by.
struct SurfaceHit {
    float t = 0;
    Vec3<float> point;
    Vec3<float> normal;
    Vec2<float> texCoord;
};

// The candidates of one primitive in the order they are offered (the later of two at one distance wins).
struct SurfaceHits {
    static constexpr int kCapacity = 6;
    SurfaceHit hits[kCapacity];
    int count = 0;
    void Add(const SurfaceHit& hit) {
        if (count < kCapacity)
            hits[count++] = hit;
    }
};

// Roots of a t^2 + b t + c = 0 that lie on the ray. The smaller root must not be negative for a solid
// (a ray from inside never meets it); an open surface takes the nearer root in front of the origin.
bool SmallerNonNegativeRoot(float a, float b, float c, float& t);
bool NearestNonNegativeRoot(float a, float b, float c, float& t);

// Exact tests of the primitives, centred at the origin, axes as the nodes define them. o and d are the
// ray in the primitive's coordinates.
void IntersectBox(const Vec3<float>& o, const Vec3<float>& d, const Vec3<float>& size, bool solid, SurfaceHits& out);
void IntersectSphere(const Vec3<float>& o, const Vec3<float>& d, float radius, bool solid, SurfaceHits& out);
void IntersectCylinder(const Vec3<float>& o, const Vec3<float>& d, float radius, float height, bool top,
                       bool bottom, bool solid, SurfaceHits& out);
void IntersectCone(const Vec3<float>& o, const Vec3<float>& d, float bottomRadius, float height, bool bottom,
                   bool solid, SurfaceHits& out);
// Flat geometry in the plane z = 0, facing +z: the ray's crossing of that plane, false when it runs
// parallel, crosses behind the origin or (one-sided) comes from behind.
bool CrossPlaneZ(const Vec3<float>& o, const Vec3<float>& d, bool oneSided, SurfaceHit& hit);

// Whether (x, y) lies in the closed arc of the given radius from startAngle to endAngle (counter-clockwise,
// wrapping through 0 when the end is not beyond the start), as a pie slice or closed by its chord.
bool InsideArcClose(float x, float y, float radius, float startAngle, float endAngle, bool chord);
// Whether (x, y) lies in the triangle, boundary included; a degenerate triangle holds no point.
bool InsideTriangle2D(float x, float y, const Vec2<float>& v0, const Vec2<float>& v1, const Vec2<float>& v2);

// Texture s of a point around the y axis: 0 and 1 on -z, 0.5 on +z, 0.75 on +x.
float AngleTexCoord(float x, float z);

} // namespace core::picking
