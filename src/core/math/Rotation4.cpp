/*
 * Finds the axis and angle between two directions, taking the axis from the cross product and the
 * angle from the cosine. A zero cross product leaves no axis, so the sign of the dot product then
 * chooses between no turn and a half turn.
 */
#include "core/math/Rotation4.h"

#include <algorithm>
#include <cmath>

namespace core {

template <typename T>
Rotation4<T>& Rotation4<T>::FromVectors(Rotation4& out, const Vec3<T>& from, const Vec3<T>& to) {
    const Vec3<T> c = from.Cross(to);
    const T length = c.Length();
    if (length > 0) {
        const T cosAngle = Vec3<float>::CosAngle(Vec3<float>(float(from.x), float(from.y), float(from.z)),
                                                 Vec3<float>(float(to.x), float(to.y), float(to.z)));
        // Rounding can push the cosine just past 1, where acos gives NaN.
        out = Rotation4(c.x / length, c.y / length, c.z / length, std::acos(std::clamp<T>(cosAngle, -1, 1)));
        return out;
    }
    if (from.Dot(to) >= 0) {
        out = Rotation4(0, 1, 0, 0);
        return out;
    }
    // Opposite directions: a half turn about any axis perpendicular to from.
    Vec3<T> axis(0, from.z, -from.y);
    // Zero when from lies along x; y is then perpendicular and serves as the axis.
    const T axisLength = axis.Length();
    if (axisLength > 0)
        axis = axis / axisLength;
    else
        axis = Vec3<T>(0, 1, 0);
    out = Rotation4(axis.x, axis.y, axis.z, T(3.1415927f));
    return out;
}

template class Rotation4<float>;
template class Rotation4<double>;

} // namespace core
