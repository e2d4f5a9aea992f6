/*
 * Encloses a transformed box in a sphere for the coarse test, measuring from the transformed
 * centre to the farthest transformed corner so that scaling in the matrix is counted.
 */
#include "physics/collision/ColliderBase.h"

#include <algorithm>

namespace core {

float ColliderBase::BoundsRadius(const Vec3<float>& centre, const Vec3<float>& size, const Matrix4<float>& matrix,
                                 Vec3<float>& transformedCentre) {
    transformedCentre = centre;
    matrix.TransformPoint(transformedCentre);
    const Vec3<float> half = size * 0.5f;
    // The other four corners mirror these through the centre.
    const Vec3<float> corners[4] = {
        {centre.x - half.x, centre.y - half.y, centre.z - half.z},
        {centre.x + half.x, centre.y - half.y, centre.z - half.z},
        {centre.x - half.x, centre.y + half.y, centre.z - half.z},
        {centre.x - half.x, centre.y - half.y, centre.z + half.z},
    };
    float radius = 0.0f;
    // Taken by value because TransformPoint overwrites its argument. Four corners are enough as
    // long as the matrix is affine.
    for (Vec3<float> corner : corners) {
        matrix.TransformPoint(corner);
        radius = std::max(radius, (corner - transformedCentre).Length());
    }
    return radius;
}

} // namespace core
