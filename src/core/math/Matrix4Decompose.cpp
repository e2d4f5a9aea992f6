/*
 * Splits a 4x4 transform using a copy divided by its last element, and leaves the work on the rows
 * to RowDecomposition.
 */
#include "core/math/Matrix4.h"
#include "core/math/RowDecomposition.h"

namespace core {

template <typename T>
bool Matrix4<T>::Decompose(Vec3<T>& translation, Vec3<T>& scale, Rotation4<T>& rotation) const {
    if (e[15] == 0)
        return false;
    Matrix4 m = *this;
    for (int i = 0; i < 15; ++i)
        m.e[i] /= e[15];
    m.e[15] = 1;
    m.kind = kGeneral;
    Matrix4 linear = m;
    // With column 3 cleared and e[15] at 1, the 4x4 determinant equals that of the upper-left 3x3
    // part, so perspective terms cannot affect the singularity test.
    linear.e[3] = linear.e[7] = linear.e[11] = 0;
    if (linear.Determinant() == 0)
        return false;
    Vec3<T> rows[3] = {Vec3<T>(m.e[0], m.e[1], m.e[2]), Vec3<T>(m.e[4], m.e[5], m.e[6]),
                       Vec3<T>(m.e[8], m.e[9], m.e[10])};
    translation = Vec3<T>(m.e[12], m.e[13], m.e[14]);
    scale = RowDecomposition<T>::Orthonormalize(rows);
    rotation = RowDecomposition<T>::Rotation(rows, true);
    return true;
}

template bool Matrix4<float>::Decompose(Vec3<float>&, Vec3<float>&, Rotation4<float>&) const;
template bool Matrix4<double>::Decompose(Vec3<double>&, Vec3<double>&, Rotation4<double>&) const;

} // namespace core
