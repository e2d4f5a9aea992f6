#pragma once

#include "physics/collision/ColliderBase.h"

namespace core {

// A sphere around the origin of the collider frame; finds the point of the geometry nearest to its centre.
// Back faces collide like front faces.
class SphereCollider : public ColliderBase {
public:
    void SetRadius(float radius) { m_radiusSquared = m_bestDistanceSquared = radius * radius; }

    void Reset() override { m_bestDistanceSquared = m_radiusSquared; }
    bool IntersectsBounds(const Vec3<float>& centre, const Vec3<float>& size,
                          const Matrix4<float>& matrix) const override;
    bool CollidePolygons(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices, bool twoSided,
                         bool ccw) override;
    bool CollideTriangles(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices, bool twoSided,
                          bool ccw) override;
    bool CollideTriangleMesh(const std::vector<Vec3<float>>& points, const std::vector<uint16_t>& indices,
                             bool twoSided, bool ccw) override;

    // The nearest point found.
    Vec3<float> GetContactPoint() const override { return m_closest; }
    // The negated, unnormalised normal of the face that holds it.
    Vec3<float> GetContactDirection() const override { return m_faceDirection; }
    float GetDepth() const override;

private:
    template <class Index> bool _CollideTriangleList(const std::vector<Vec3<float>>& points,
                                                     const std::vector<Index>& indices);
    // The triangle (v0, v1, v2) against the sphere with its plane's normal and foot point precomputed.
    bool _TestTriangle(const Vec3<float>& v0, const Vec3<float>& v1, const Vec3<float>& v2, const Vec3<float>& normal,
                       const Vec3<float>& foot);

    float m_radiusSquared = 0;
    float m_bestDistanceSquared = 0;
    Vec3<float> m_closest;
    Vec3<float> m_faceDirection;
};

} // namespace core
