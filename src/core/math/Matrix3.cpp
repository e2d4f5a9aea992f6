/*
 * Implements the plane-transform arithmetic and the products of vectors with a 3x3 matrix. The
 * kind word steers nearly every method: an identity-kind matrix takes a shortcut that copies or
 * stores a few elements, and a general one gets the full arithmetic. Prepending steps work on rows
 * and appending steps on columns, which is what makes the same step act before or after the
 * existing transform. Methods that change the matrix return it, so calls can be chained.
 */
#include "core/math/Matrix3.h"

#include <cmath>

namespace core {

// One shared instance for each element type, built on first use. MakeIdentity copies it, which
// restores the elements and the kind together.
template <typename T> const Matrix3<T>& Matrix3<T>::Identity() {
    static const Matrix3 identity;
    return identity;
}

template <typename T> void Matrix3<T>::SetElements(const T values[9]) {
    for (int i = 0; i < 9; ++i)
        e[i] = values[i];
    // The values are not inspected, so even an identity passed in is treated as general from here
    // on.
    kind = kGeneral;
}

template <typename T> Matrix3<T>& Matrix3<T>::MultRight(const Matrix3& o) {
    if (o.kind != kGeneral)
        return *this;
    // Copying o also copies its kind, which is general at this point.
    if (kind != kGeneral)
        return *this = o;
    // The product is completed in a separate array because each result reads elements that would
    // already be overwritten. This also lets a matrix be multiplied by itself.
    T out[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out[3 * i + j] = e[3 * i] * o.e[j] + e[3 * i + 1] * o.e[3 + j] + e[3 * i + 2] * o.e[6 + j];
    for (int i = 0; i < 9; ++i)
        e[i] = out[i];
    return *this;
}

template <typename T> T Matrix3<T>::Determinant() const {
    if (kind == kIdentity)
        return 1;
    return e[0] * (e[4] * e[8] - e[5] * e[7]) - e[1] * (e[3] * e[8] - e[5] * e[6]) +
           e[2] * (e[3] * e[7] - e[4] * e[6]);
}

template <typename T> Matrix3<T>& Matrix3<T>::Invert() {
    if (kind != kGeneral)
        return *this;
    // Adjugate: the transposed cofactors.
    const T adj[9] = {
        e[4] * e[8] - e[5] * e[7], e[2] * e[7] - e[1] * e[8], e[1] * e[5] - e[2] * e[4],
        e[5] * e[6] - e[3] * e[8], e[0] * e[8] - e[2] * e[6], e[2] * e[3] - e[0] * e[5],
        e[3] * e[7] - e[4] * e[6], e[1] * e[6] - e[0] * e[7], e[0] * e[4] - e[1] * e[3],
    };
    // Row 0 times column 0 of the adjugate is the determinant, so no cofactor is computed twice.
    // For the diagonal (2, 4, 1) the adjugate diagonal is (4, 2, 8), det is 8, and the inverse is
    // (0.5, 0.25, 1).
    const T det = e[0] * adj[0] + e[1] * adj[3] + e[2] * adj[6];
    if (det == 0)
        return MakeIdentity();
    const T r = T(1) / det;
    for (int i = 0; i < 9; ++i)
        e[i] = adj[i] * r;
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::Transpose() {
    if (kind != kGeneral)
        return *this;
    // Starting j at i + 1 swaps each off-diagonal pair once; a full loop would swap every pair
    // back.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j) {
            T t = e[3 * i + j];
            e[3 * i + j] = e[3 * j + i];
            e[3 * j + i] = t;
        }
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::Translate(T x, T y) {
    if (kind != kGeneral) {
        if (x == 0 && y == 0)
            return *this;
        e[6] = x;
        e[7] = y;
        kind = kGeneral;
        return *this;
    }
    // Row 2 gains x times row 0 plus y times row 1, so the shift passes through the existing
    // transform. After Scale(2, 3), Translate(5, 7) leaves (10, 21) in e[6], e[7].
    for (int j = 0; j < 3; ++j)
        e[6 + j] += x * e[j] + y * e[3 + j];
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::Rotate(T angle) {
    if (angle == 0)
        return *this;
    const T c = std::cos(angle), s = std::sin(angle);
    // On an identity the product is the rotation itself, so four stores suffice. Row 0 is (cos,
    // sin), which turns the x axis towards the y axis.
    if (kind != kGeneral) {
        e[0] = c;
        e[1] = s;
        e[3] = -s;
        e[4] = c;
        kind = kGeneral;
        return *this;
    }
    for (int j = 0; j < 3; ++j) {
        // Both old values are needed for both results, so they are read before either is written.
        const T r0 = e[j], r1 = e[3 + j];
        e[j] = c * r0 + s * r1;
        e[3 + j] = c * r1 - s * r0;
    }
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::Scale(T sx, T sy) {
    if (kind != kGeneral) {
        if (sx == 1 && sy == 1)
            return *this;
        e[0] = sx;
        e[4] = sy;
        kind = kGeneral;
        return *this;
    }
    // Only rows 0 and 1 are scaled; the translation in row 2 stays as it was.
    if (sx != 1)
        for (int j = 0; j < 3; ++j)
            e[j] *= sx;
    if (sy != 1)
        for (int j = 0; j < 3; ++j)
            e[3 + j] *= sy;
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::AppendTranslation(T x, T y) {
    if (kind != kGeneral)
        return Translate(x, y);
    // Column 2 is 0 in these rows for an affine matrix, so just e[6] and e[7] change. After
    // Scale(2, 3), AppendTranslation(5, 7) stores (5, 7), not the (10, 21) of Translate.
    for (int i = 0; i < 2; ++i) {
        const T m = e[3 * i + 2];
        if (m == 0)
            continue;
        e[3 * i] += m * x;
        e[3 * i + 1] += m * y;
    }
    e[6] += e[8] * x;
    e[7] += e[8] * y;
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::AppendRotation(T angle) {
    if (angle == 0)
        return *this;
    if (kind != kGeneral)
        return Rotate(angle);
    const T c = std::cos(angle), s = std::sin(angle);
    // Row 2 is included, so an existing translation turns as well: (1, 0) becomes (0, 1) after a
    // quarter turn.
    for (int i = 0; i < 3; ++i) {
        const T u = e[3 * i], v = e[3 * i + 1];
        e[3 * i] = u * c - v * s;
        e[3 * i + 1] = u * s + v * c;
    }
    return *this;
}

template <typename T> Matrix3<T>& Matrix3<T>::AppendScale(T sx, T sy) {
    if (kind != kGeneral)
        return Scale(sx, sy);
    // Columns are scaled here, translation included: (10, 21) with factors (2, 1) becomes (20,
    // 21).
    if (sx != 1)
        for (int i = 0; i < 3; ++i)
            e[3 * i] *= sx;
    if (sy != 1)
        for (int i = 0; i < 3; ++i)
            e[3 * i + 1] *= sy;
    return *this;
}

template <typename T> Vec2<T>& Vec2<T>::operator*=(const Matrix3<T>& m) {
    const T px = x, py = y;
    x = px * m.e[0] + py * m.e[3] + m.e[6];
    y = px * m.e[1] + py * m.e[4] + m.e[7];
    // The point counts as (x, y, 1). An affine matrix gives w = 1 and skips the division.
    const T w = px * m.e[2] + py * m.e[5] + m.e[8];
    if (w != 1) {
        const T r = T(1) / w;
        x *= r;
        y *= r;
    }
    return *this;
}

// A plain linear product: z takes the place of the implied 1, and the result is not divided.
template <typename T> Vec3<T>& Vec3<T>::operator*=(const Matrix3<T>& m) {
    const T px = x, py = y, pz = z;
    x = px * m.e[0] + py * m.e[3] + pz * m.e[6];
    y = px * m.e[1] + py * m.e[4] + pz * m.e[7];
    z = px * m.e[2] + py * m.e[5] + pz * m.e[8];
    return *this;
}

// The template bodies live in this source file, so the element types used elsewhere must be
// instantiated here. The vector operators are members of other classes and need their own lines.
template class Matrix3<float>;
template class Matrix3<double>;
template Vec2<float>& Vec2<float>::operator*=(const Matrix3<float>&);
template Vec2<double>& Vec2<double>::operator*=(const Matrix3<double>&);
template Vec3<float>& Vec3<float>::operator*=(const Matrix3<float>&);
template Vec3<double>& Vec3<double>::operator*=(const Matrix3<double>&);

} // namespace core
