#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Matrix4.h"
#include "core/math/Vec3.h"

namespace core {

// The body of one avatar collision query and the keeper of its best contact. The walk hands it the
// scene's geometry as vertices in the collider frame with polygon or triangle index lists; the result
// only improves until the next Reset.
class ColliderBase {
public:
    virtual ~ColliderBase() = default;

    virtual void Reset() = 0;
    // Coarse test of a bounding box (centre and size in node coordinates, matrix into the collider frame);
    // false lets the walk skip the subtree.
    virtual bool IntersectsBounds(const Vec3<float>& centre, const Vec3<float>& size,
                                  const Matrix4<float>& matrix) const = 0;
    // Polygons separated by -1 (the last may end without one); true when one of them gave a contact.
    virtual bool CollidePolygons(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                 bool twoSided, bool ccw) = 0;
    // Consecutive index triples; indices left over at the end are ignored.
    virtual bool CollideTriangles(const std::vector<Vec3<float>>& points, const std::vector<int32_t>& indices,
                                  bool twoSided, bool ccw) = 0;
    virtual bool CollideTriangleMesh(const std::vector<Vec3<float>>& points, const std::vector<uint16_t>& indices,
                                     bool twoSided, bool ccw) = 0;

    virtual Vec3<float> GetContactPoint() const = 0;
    virtual Vec3<float> GetContactDirection() const = 0;
    virtual float GetDepth() const = 0;

protected:
    // The radius of the sphere around the transformed box.
    static float BoundsRadius(const Vec3<float>& centre, const Vec3<float>& size, const Matrix4<float>& matrix,
                              Vec3<float>& transformedCentre);
};

} // namespace core
