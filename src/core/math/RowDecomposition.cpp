/*
 * Splits three matrix rows into scale and rotation: Orthonormalize yields unit rows and their
 * scale, and Rotation turns such rows into axis and angle by way of a quaternion. Both work in the
 * caller's array, and Rotation may leave rows negated.
 */
#include "core/math/RowDecomposition.h"

#include <cmath>

#include "core/math/Quaternion.h"

namespace core {

template <typename T> Vec3<T> RowDecomposition<T>::Orthonormalize(Vec3<T> r[3]) {
    // The rows must be linearly independent, since each remaining length is used as a divisor.
    T sx = r[0].Length();
    r[0] = r[0] / sx;
    r[1] = r[1] - r[0] * r[0].Dot(r[1]);
    T sy = r[1].Length();
    r[1] = r[1] / sy;
    r[2] = r[2] - r[0] * r[0].Dot(r[2]);
    r[2] = r[2] - r[1] * r[1].Dot(r[2]);
    T sz = r[2].Length();
    r[2] = r[2] / sz;
    // Negating three rows flips the determinant's sign, and negating the scale keeps each scale
    // times row unchanged. Rows x, y, -z become -x, -y, z with scale (-1, -1, -1).
    if (r[0].Dot(r[1].Cross(r[2])) < 0) {
        sx = -sx;
        sy = -sy;
        sz = -sz;
        for (int i = 0; i < 3; ++i)
            r[i] = -r[i];
    }
    return Vec3<T>(sx, sy, sz);
}

template <typename T> Rotation4<T> RowDecomposition<T>::Rotation(Vec3<T> r[3], bool clampTrace) {
    // For a rotation this is 4 * w * w: 4 for the identity, 0 for a half turn.
    const T d = r[0].x + r[1].y + r[2].z + 1;
    const T w0 = (clampTrace && !(d > 0)) ? T(0) : std::sqrt(d) * T(0.5);
    bool preRotated = false;
    Quaternion<T> p;
    if (w0 == 0) {
        // A half turn: turn the basis by a half turn about the axis whose diagonal element is not
        // negative, so the trace becomes usable.
        const T s = std::sin(T(1.5707964f)), c = std::cos(T(1.5707964f));
        if (r[0].x >= 0) {
            p = Quaternion<T>(s, 0, 0, c);
            r[1] = -r[1];
            r[2] = -r[2];
            preRotated = true;
        } else if (r[1].y >= 0) {
            p = Quaternion<T>(0, s, 0, c);
            r[0] = -r[0];
            r[2] = -r[2];
            preRotated = true;
        } else if (r[2].z >= 0) {
            p = Quaternion<T>(0, 0, s, c);
            r[0] = -r[0];
            r[1] = -r[1];
            preRotated = true;
        }
    }
    const T w = std::sqrt(r[0].x + r[1].y + r[2].z + 1) * T(0.5);
    const T k = T(0.25) / w;
    // Each off-diagonal difference equals 4 * w times one component, so k = 0.25 / w isolates it.
    Quaternion<T> q((r[1].z - r[2].y) * k, (r[2].x - r[0].z) * k, (r[0].y - r[1].x) * k, w);
    if (preRotated)
        q *= p;
    Rotation4<T> rotation;
    q.ToRotation(rotation);
    return rotation;
}

template class RowDecomposition<float>;
template class RowDecomposition<double>;

} // namespace core
