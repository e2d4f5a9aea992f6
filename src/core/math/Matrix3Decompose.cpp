/*
 * Takes 3x3 matrices apart into scale and rotation, either as plane transforms or as linear maps
 * of space. The plane case is worked out here, while the spatial one goes to RowDecomposition.
 */
#include <cmath>

#include "core/math/Matrix3.h"
#include "core/math/RowDecomposition.h"

namespace core {

// For rows (0, 2, 0), (-3, 0, 0), (5, 7, 1) this gives translation (5, 7), scale (2, 3) and angle
// pi / 2.
template <typename T> bool Matrix3<T>::Decompose(Vec2<T>& translation, Vec2<T>& scale, T& angle) const {
    if (e[8] == 0)
        return false;
    T m[9];
    for (int i = 0; i < 8; ++i)
        m[i] = e[i] / e[8];
    m[8] = 1;
    // Must precede the divisions by sx and sy: independent rows have non-zero lengths.
    if (m[0] * m[4] - m[1] * m[3] == 0)
        return false;
    Vec2<T> u(m[0], m[1]);
    const T sx = u.Length();
    u = u / sx;
    const Vec2<T> row1(m[3], m[4]);
    // Removing the part of row 1 along u drops any shear.
    Vec2<T> v = row1 - u * u.Dot(row1);
    const T sy = v.Length();
    v = v / sy;
    translation = Vec2<T>(m[6], m[7]);
    scale = Vec2<T>(sx, sy);
    // The sine of the angle is u.y (row 0 is (cos a, sin a)); a negative sine puts the angle in
    // the lower half turn.
    const T a = std::acos(u.x);
    // For u = (0, -1), acos gives 1.5708 and the result is 4.7124.
    angle = u.y < 0 ? T(6.2831855f) - a : a;
    return true;
}

template <typename T> bool Matrix3<T>::GetScaleRotation(Vec3<T>& scale, Rotation4<T>& rotation) const {
    Vec3<T> rows[3] = {Vec3<T>(e[0], e[1], e[2]), Vec3<T>(e[3], e[4], e[5]), Vec3<T>(e[6], e[7], e[8])};
    // Runs before Rotation, which takes the same rows array.
    scale = RowDecomposition<T>::Orthonormalize(rows);
    rotation = RowDecomposition<T>::Rotation(rows, false);
    return true;
}

template bool Matrix3<float>::Decompose(Vec2<float>&, Vec2<float>&, float&) const;
template bool Matrix3<double>::Decompose(Vec2<double>&, Vec2<double>&, double&) const;
template bool Matrix3<float>::GetScaleRotation(Vec3<float>&, Rotation4<float>&) const;
template bool Matrix3<double>::GetScaleRotation(Vec3<double>&, Rotation4<double>&) const;

} // namespace core
