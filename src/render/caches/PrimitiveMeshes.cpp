#include "render/caches/PrimitiveMeshes.h"

#include <algorithm>
#include <cmath>

namespace core::primitives {

namespace {

constexpr float kPrimPi = 3.14159265358979f;
// Arc2D's point count is bounded by its node's resolution limit; this only keeps a pathological sweep
// (an infinite angle) from asking for more.
constexpr int kMaxArcPoints = 1 << 16;

void PrimAdd(GeometryArrays& a, const Vec3<float>& position, const Vec3<float>& normal, float s, float t) {
    a.positions.push_back(position);
    a.normals.push_back(normal);
    a.texCoordSets[0].values.push_back(s);
    a.texCoordSets[0].values.push_back(t);
}

GeometryArrays PrimStart(size_t vertexCount) {
    GeometryArrays a;
    a.positions.reserve(vertexCount);
    a.normals.reserve(vertexCount);
    a.texCoordSets.resize(1);
    a.texCoordSets[0].components = 2;
    a.texCoordSets[0].values.reserve(vertexCount * 2);
    return a;
}

// A cap as a fan of 2n rim vertices at height y, facing up or down.
void PrimCap(GeometryArrays& a, float radius, float y, int n, bool up) {
    for (int k = 0; k < 2 * n; ++k) {
        const float angle = k * kPrimPi / n;
        const float s = std::sin(angle), c = std::cos(angle);
        PrimAdd(a, {radius * s, y, up ? radius * c : -radius * c}, {0, up ? 1.0f : -1.0f, 0}, 0.5f + 0.5f * s,
                0.5f - 0.5f * c);
    }
}

} // namespace

GeometryArrays Box(const Vec3<float>& size) {
    const float x = size.x / 2, y = size.y / 2, z = size.z / 2;
    struct Face {
        Vec3<float> normal;
        Vec3<float> corners[4];
    } const faces[6] = {
        {{0, 0, -1}, {{x, -y, -z}, {-x, -y, -z}, {-x, y, -z}, {x, y, -z}}},
        {{0, 1, 0}, {{-x, y, z}, {x, y, z}, {x, y, -z}, {-x, y, -z}}},
        {{0, 0, 1}, {{-x, -y, z}, {x, -y, z}, {x, y, z}, {-x, y, z}}},
        {{-1, 0, 0}, {{-x, -y, -z}, {-x, -y, z}, {-x, y, z}, {-x, y, -z}}},
        {{0, -1, 0}, {{-x, -y, -z}, {x, -y, -z}, {x, -y, z}, {-x, -y, z}}},
        {{1, 0, 0}, {{x, -y, z}, {x, -y, -z}, {x, y, -z}, {x, y, z}}},
    };
    const float tex[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    GeometryArrays a = PrimStart(24);
    for (const Face& face : faces)
        for (int k = 0; k < 4; ++k)
            PrimAdd(a, face.corners[k], face.normal, tex[k][0], tex[k][1]);
    a.AddRange(MeshPrimitive::Quads, 0, 24);
    a.triangleCount = 12;
    return a;
}

GeometryArrays Cone(float bottomRadius, float height, int n, bool side, bool bottom) {
    n = std::max(n, 1);
    GeometryArrays a = PrimStart(6 * n + 2);
    // The side's normal leans outward by the slope: height parts out, radius parts up.
    const float slope = std::sqrt(height * height + bottomRadius * bottomRadius);
    const float out = slope == 0 ? 0.0f : height / slope;
    const float up = slope == 0 ? 1.0f : bottomRadius / slope;
    for (int k = 0; k <= 2 * n; ++k) {
        const float angle = k * kPrimPi / n;
        const float s = std::sin(angle), c = std::cos(angle);
        const Vec3<float> normal(-s * out, up, -c * out);
        const float u = static_cast<float>(k) / (2 * n);
        PrimAdd(a, {0, height / 2, 0}, normal, u, 1);
        PrimAdd(a, {-bottomRadius * s, -height / 2, -bottomRadius * c}, normal, u, 0);
    }
    PrimCap(a, bottomRadius, -height / 2, n, false);
    a.triangleCount = 0;
    if (side) {
        a.AddRange(MeshPrimitive::QuadStrip, 0, 4 * n + 2);
        a.triangleCount += 4 * n;
    }
    if (bottom) {
        a.AddRange(MeshPrimitive::TriangleFan, 4 * n + 2, 2 * n);
        a.triangleCount += 2 * n - 2;
    }
    return a;
}

GeometryArrays Cylinder(float radius, float height, int n, bool side, bool top, bool bottom) {
    n = std::max(n, 1);
    GeometryArrays a = PrimStart(8 * n + 2);
    PrimCap(a, radius, height / 2, n, true);
    for (int k = 0; k <= 2 * n; ++k) {
        const float angle = k * kPrimPi / n;
        const float s = std::sin(angle), c = std::cos(angle);
        const Vec3<float> normal(-s, 0, -c);
        const float u = static_cast<float>(k) / (2 * n);
        PrimAdd(a, {-radius * s, height / 2, -radius * c}, normal, u, 1);
        PrimAdd(a, {-radius * s, -height / 2, -radius * c}, normal, u, 0);
    }
    PrimCap(a, radius, -height / 2, n, false);
    a.triangleCount = 0;
    if (top) {
        a.AddRange(MeshPrimitive::TriangleFan, 0, 2 * n);
        a.triangleCount += 2 * n - 2;
    }
    if (side) {
        a.AddRange(MeshPrimitive::QuadStrip, 2 * n, 4 * n + 2);
        a.triangleCount += 4 * n;
    }
    if (bottom) {
        a.AddRange(MeshPrimitive::TriangleFan, 6 * n + 2, 2 * n);
        a.triangleCount += 2 * n - 2;
    }
    return a;
}

GeometryArrays Sphere(float radius, int n) {
    n = std::max(n, 1);
    const uint32_t strip = 4 * n + 2;
    GeometryArrays a = PrimStart(static_cast<size_t>(n) * strip);
    for (int i = 0; i < n; ++i) {
        const float t0 = i * kPrimPi / n, t1 = (i + 1) * kPrimPi / n;
        for (int k = 0; k <= 2 * n; ++k) {
            const float angle = k * kPrimPi / n;
            const float s = std::sin(angle), c = std::cos(angle);
            const float u = static_cast<float>(k) / (2 * n);
            const Vec3<float> n0(-s * std::sin(t0), std::cos(t0), -c * std::sin(t0));
            const Vec3<float> n1(-s * std::sin(t1), std::cos(t1), -c * std::sin(t1));
            PrimAdd(a, n0 * radius, n0, u, 1 - static_cast<float>(i) / n);
            PrimAdd(a, n1 * radius, n1, u, 1 - static_cast<float>(i + 1) / n);
        }
        a.AddRange(MeshPrimitive::QuadStrip, i * strip, strip);
    }
    a.triangleCount = 4 * n * n;
    return a;
}

float ArcSweep(float startAngle, float endAngle) {
    return startAngle < endAngle ? endAngle - startAngle : endAngle + 2 * kPrimPi - startAngle;
}

int ArcPointCount(float sweep, int resolution) {
    const float count = std::ceil(std::max(resolution, 1) * 2 * sweep / kPrimPi);
    if (!(count >= 2))
        return 2;
    return count > kMaxArcPoints ? kMaxArcPoints : static_cast<int>(count);
}

GeometryArrays Arc2D(float radius, float startAngle, float endAngle, int resolution) {
    const float sweep = ArcSweep(startAngle, endAngle);
    const int count = ArcPointCount(sweep, resolution);
    GeometryArrays a;
    a.positions.reserve(count);
    for (int k = 0; k < count; ++k) {
        const float angle = startAngle + sweep * k / (count - 1);
        a.positions.emplace_back(radius * std::cos(angle), radius * std::sin(angle), 0.0f);
    }
    a.AddRange(MeshPrimitive::LineStrip, 0, count);
    return a;
}

GeometryArrays Circle2D(float radius, int pointCount) {
    pointCount = std::max(pointCount, 1);
    GeometryArrays a = PrimStart(pointCount);
    for (int k = 0; k < pointCount; ++k) {
        const float angle = 2 * kPrimPi * k / pointCount;
        const float s = std::sin(angle), c = std::cos(angle);
        PrimAdd(a, {-radius * s, radius * c, 0}, {0, 0, 1}, 0.5f - 0.5f * s, 0.5f + 0.5f * c);
    }
    a.AddRange(MeshPrimitive::LineLoop, 0, pointCount);
    a.AddRange(MeshPrimitive::TriangleFan, 0, pointCount);
    a.triangleCount = pointCount >= 3 ? pointCount - 2 : 0;
    return a;
}

GeometryArrays Rectangle2D(const Vec2<float>& size) {
    const float x = size.x / 2, y = size.y / 2;
    GeometryArrays a = PrimStart(4);
    PrimAdd(a, {-x, -y, 0}, {0, 0, 1}, 0, 0);
    PrimAdd(a, {x, -y, 0}, {0, 0, 1}, 1, 0);
    PrimAdd(a, {x, y, 0}, {0, 0, 1}, 1, 1);
    PrimAdd(a, {-x, y, 0}, {0, 0, 1}, 0, 1);
    a.AddRange(MeshPrimitive::LineLoop, 0, 4);
    a.AddRange(MeshPrimitive::Quads, 0, 4);
    a.triangleCount = 2;
    return a;
}

} // namespace core::primitives
