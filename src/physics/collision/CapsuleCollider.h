#pragma once

#include "physics/collision/ColliderBase.h"

namespace core {

// A capsule (its length counts both hemispherical ends) that finds, with a separating-axis test per
// triangle, the deepest penetration into the geometry and the direction to push it out. The push
// direction points from the capsule into the geometry.
class CapsuleCollider : public ColliderBase {
public:
    void SetShape(const Vec3<float>& centre, const Vec3<float>& axis, float radius, float length);

    void Reset() override { m_maxDepth = -1.0f; }
    bool IntersectsBounds(const Vec3<float>& centre, const Vec3<float>& size,
                          const Matrix4<float>& matrix) const override;
    bool CollidePolygons(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices, bool twoSided,
                         bool ccw) override;
    bool CollideTriangles(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices, bool twoSided,
                          bool ccw) override;
    bool CollideTriangleMesh(const std::vector<Vec3<float>>& points, const std::vector<uint16_t>& indices,
                             bool twoSided, bool ccw) override;

    Vec3<float> GetContactPoint() const override { return m_contactPoint; }
    Vec3<float> GetContactDirection() const override { return m_pushDirection; }
    float GetDepth() const override { return m_maxDepth; }

    // One triangle; true when it overlaps the capsule (a touch included).
    bool CollideTriangle(const Vec3<float>& v0, const Vec3<float>& v1, const Vec3<float>& v2, bool twoSided);

private:
    template <class Index> bool _CollideTriangleList(const std::vector<Vec3<float>>& points,
                                                     const std::vector<Index>& indices, bool twoSided, bool ccw);
    // False when some candidate axis separates the triangle from the capsule.
    bool _TestAxes();
    bool _TestAxis(Vec3<float> axis, int index, bool noFlip);

    Vec3<float> m_centre;
    Vec3<float> m_axis;
    float m_radius = 0;
    float m_length = 0;
    float m_halfSegment = 0;
    Vec3<float> m_top;
    Vec3<float> m_bottom;

    // The triangle under test, and the axis of least overlap found for it.
    Vec3<float> m_v[3];
    Vec3<float> m_edges[3];
    Vec3<float> m_normal;
    Vec3<float> m_relative[3];
    float m_bestOverlap = 0;
    float m_bestCentre = 0;
    float m_bestHalfExtent = 0;
    int m_bestIndex = 0;
    Vec3<float> m_bestAxis;

    Vec3<float> m_contactPoint;
    Vec3<float> m_pushDirection;
    float m_maxDepth = -1.0f;
};

} // namespace core
