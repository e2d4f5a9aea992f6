/*
 * Implements 4x4 transforms for row vectors: products, inversion, building steps and the
 * application to points and directions. File-local helpers do the arithmetic on bare arrays and
 * know nothing of the kind word, so the methods that call them must keep it correct. Rotations
 * given as an axis and angle or as a quaternion are first turned into a 3x3 array r. That array is
 * then multiplied in from the left, multiplied in from the right, or stored outright. Steps on an
 * identity-kind matrix mostly write their elements directly.
 */
#include "core/math/Matrix4.h"

#include <cmath>

namespace core {

namespace {

// Row-vector form of the rotation about a unit axis.
template <typename T> void AxisAngleRows(T x, T y, T z, T a, T r[9]) {
    // The axis must already have unit length, or the result is no pure rotation. For the z axis
    // and a quarter turn, r[1] is 1 and r[3] is -1, so x turns into y.
    const T c = std::cos(a), s = std::sin(a), t = 1 - c;
    r[0] = x * x * t + c;
    r[1] = x * y * t + z * s;
    r[2] = x * z * t - y * s;
    r[3] = x * y * t - z * s;
    r[4] = y * y * t + c;
    r[5] = y * z * t + x * s;
    r[6] = x * z * t + y * s;
    r[7] = y * z * t - x * s;
    r[8] = z * z * t + c;
}

// Expects a unit quaternion and does not normalise it. With z = w = sqrt(1/2) and x = y = 0, r[0]
// is 0, r[1] is 1 and r[3] is -1: the same quarter turn about z that AxisAngleRows gives.
template <typename T> void QuaternionRows(const Quaternion<T>& q, T r[9]) {
    const T x = q.x, y = q.y, z = q.z, w = q.w;
    r[0] = 1 - 2 * (y * y + z * z);
    r[1] = 2 * (x * y + w * z);
    r[2] = 2 * (x * z - w * y);
    r[3] = 2 * (x * y - w * z);
    r[4] = 1 - 2 * (x * x + z * z);
    r[5] = 2 * (y * z + w * x);
    r[6] = 2 * (x * z + w * y);
    r[7] = 2 * (y * z - w * x);
    r[8] = 1 - 2 * (x * x + y * y);
}

// An axis of length other than exactly 1 is scaled to unit length.
template <typename T> void NormalizeAxis(T& x, T& y, T& z) {
    // Comparing the squared length with 1 avoids the square root for unit axes. The axis must not
    // be zero, since its length is the divisor.
    const T len2 = x * x + y * y + z * z;
    if (len2 == 1)
        return;
    const T r = T(1) / std::sqrt(len2);
    x *= r;
    y *= r;
    z *= r;
}

// out must not overlap a or b, because both are read until the last element is written. The
// callers pass a local array and copy it back.
template <typename T> void Product(const T a[16], const T b[16], T out[16]) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = a[4 * i] * b[j] + a[4 * i + 1] * b[4 + j] + a[4 * i + 2] * b[8 + j] +
                             a[4 * i + 3] * b[12 + j];
}

// Rows 0 to 2 become R x (rows 0 to 2); row 3 stays.
template <typename T> void PremultiplyRows(T e[16], const T r[9]) {
    // Each new row mixes all three old ones, so they are saved before the first write.
    T old[12];
    for (int k = 0; k < 12; ++k)
        old[k] = e[k];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j)
            e[4 * i + j] = r[3 * i] * old[j] + r[3 * i + 1] * old[4 + j] + r[3 * i + 2] * old[8 + j];
}

// The first three elements of every row are multiplied by R as a row vector.
template <typename T> void PostmultiplyRows(T e[16], const T r[9]) {
    for (int i = 0; i < 4; ++i) {
        // Saved because the loop overwrites them while later columns still need them. Element 3 of
        // the row is left alone.
        const T u = e[4 * i], v = e[4 * i + 1], w = e[4 * i + 2];
        for (int j = 0; j < 3; ++j)
            e[4 * i + j] = u * r[j] + v * r[3 + j] + w * r[6 + j];
    }
}

// Writes nine elements and leaves row 3 and column 3 alone. Callers must either start from an
// identity or reset those seven themselves.
template <typename T> void SetUpperLeft(T e[16], const T r[9]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            e[4 * i + j] = r[3 * i + j];
}

template <typename T> T Det3(T a, T b, T c, T d, T e, T f, T g, T h, T i) {
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

// Cofactor of element (row, col) of a 4x4 matrix.
template <typename T> T Cofactor(const T m[16], int row, int col) {
    // Collects the nine elements outside the given row and column, in row order, as Det3 expects
    // them.
    T minor[9];
    int k = 0;
    for (int i = 0; i < 4; ++i) {
        if (i == row)
            continue;
        for (int j = 0; j < 4; ++j)
            if (j != col)
                minor[k++] = m[4 * i + j];
    }
    const T d =
        Det3(minor[0], minor[1], minor[2], minor[3], minor[4], minor[5], minor[6], minor[7], minor[8]);
    // Signs alternate like a chessboard: (0, 0) keeps its sign and (0, 1) is negated.
    return ((row + col) & 1) ? -d : d;
}

template <typename T> T FullDeterminant(const T m[16]) {
    // Expansion along the first column.
    T d = 0;
    for (int i = 0; i < 4; ++i)
        d += m[4 * i] * Cofactor(m, i, 0);
    return d;
}

} // namespace

// Shared by all matrices of one element type and handed out as const; MakeIdentity copies from it.
template <typename T> const Matrix4<T>& Matrix4<T>::Identity() {
    static const Matrix4 identity;
    return identity;
}

template <typename T> void Matrix4<T>::SetElements(const T values[16]) {
    for (int i = 0; i < 16; ++i)
        e[i] = values[i];
    kind = kGeneral;
}

template <typename T> Matrix4<T>& Matrix4<T>::MultRight(const Matrix4& o) {
    // Either operand being of identity kind makes the product a copy or no work at all. Otherwise
    // the result is built aside, so o may be this same matrix.
    if (o.kind != kGeneral)
        return *this;
    if (kind != kGeneral)
        return *this = o;
    T out[16];
    Product(e, o.e, out);
    for (int i = 0; i < 16; ++i)
        e[i] = out[i];
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::MultLeft(const Matrix4& o) {
    if (o.kind != kGeneral)
        return *this;
    if (kind != kGeneral)
        return *this = o;
    T out[16];
    // The only difference from MultRight is the operand order: o acts on a point first, then this
    // matrix.
    Product(o.e, e, out);
    for (int i = 0; i < 16; ++i)
        e[i] = out[i];
    return *this;
}

template <typename T> T Matrix4<T>::Determinant() const {
    if (kind == kIdentity)
        return 1;
    return FullDeterminant(e);
}

template <typename T> Matrix4<T>& Matrix4<T>::Invert() {
    if (kind != kGeneral)
        return *this;
    T adj[16];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            adj[4 * j + i] = Cofactor(e, i, j);
    T det = 0;
    // adj[0] to adj[3] hold the cofactors of column 0, so this is the expansion of FullDeterminant
    // without computing them again. For the diagonal (2, 4, 5, 1), adj[0] is 20 and det is 40, so
    // the first element becomes 20 / 40 = 0.5.
    for (int i = 0; i < 4; ++i)
        det += e[4 * i] * adj[i];
    if (det == 0)
        return MakeIdentity();
    const T r = T(1) / det;
    for (int i = 0; i < 16; ++i)
        e[i] = adj[i] * r;
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::Transpose() {
    // Set without a test, so a transposed identity keeps its values but takes the full arithmetic
    // afterwards.
    kind = kGeneral;
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j) {
            T t = e[4 * i + j];
            e[4 * i + j] = e[4 * j + i];
            e[4 * j + i] = t;
        }
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::Translate(T x, T y, T z) {
    if (kind != kGeneral) {
        // A zero shift leaves the identity kind in place, so later steps can still use the
        // shortcuts.
        if (x == 0 && y == 0 && z == 0)
            return *this;
        e[12] = x;
        e[13] = y;
        e[14] = z;
        kind = kGeneral;
        return *this;
    }
    // The shift is taken through rows 0 to 2. After Scale(2, 2, 2), Translate(1, 0, 0) puts 2 in
    // e[12]. Column 3 is included so that a perspective matrix is multiplied correctly as well.
    for (int j = 0; j < 4; ++j)
        e[12 + j] += x * e[j] + y * e[4 + j] + z * e[8 + j];
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::AppendTranslation(T x, T y, T z) {
    // On an identity, acting before or after gives the same result, so the simpler method serves.
    if (kind != kGeneral)
        return Translate(x, y, z);
    for (int i = 0; i < 3; ++i) {
        // Column 3 is 0 in these rows unless the matrix has perspective. For an affine matrix only
        // row 3 changes, by the shift itself when e[15] is 1.
        const T m = e[4 * i + 3];
        if (m == 0)
            continue;
        e[4 * i] += m * x;
        e[4 * i + 1] += m * y;
        e[4 * i + 2] += m * z;
    }
    e[12] += e[15] * x;
    e[13] += e[15] * y;
    e[14] += e[15] * z;
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::Rotate(T x, T y, T z, T angle) {
    // Tested before the axis is normalised, so the axis does not matter when there is no turn.
    if (angle == 0)
        return *this;
    NormalizeAxis(x, y, z);
    T r[9];
    AxisAngleRows(x, y, z, angle, r);
    if (kind != kGeneral) {
        SetUpperLeft(e, r);
        kind = kGeneral;
        return *this;
    }
    PremultiplyRows(e, r);
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::AppendRotation(T x, T y, T z, T angle) {
    if (angle == 0)
        return *this;
    NormalizeAxis(x, y, z);
    T r[9];
    AxisAngleRows(x, y, z, angle, r);
    if (kind != kGeneral) {
        SetUpperLeft(e, r);
        kind = kGeneral;
        return *this;
    }
    // Covers all four rows, so an existing translation is rotated too; Rotate leaves row 3 as it
    // is.
    PostmultiplyRows(e, r);
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::Scale(T sx, T sy, T sz) {
    if (kind != kGeneral) {
        if (sx == 1 && sy == 1 && sz == 1)
            return *this;
        e[0] = sx;
        e[5] = sy;
        e[10] = sz;
        kind = kGeneral;
        return *this;
    }
    // Scales whole rows 0 to 2, so the translation in row 3 is not affected.
    const T s[3] = {sx, sy, sz};
    for (int i = 0; i < 3; ++i) {
        if (s[i] == 1)
            continue;
        for (int j = 0; j < 4; ++j)
            e[4 * i + j] *= s[i];
    }
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::AppendScale(T sx, T sy, T sz) {
    if (kind != kGeneral)
        return Scale(sx, sy, sz);
    const T s[3] = {sx, sy, sz};
    for (int j = 0; j < 3; ++j) {
        if (s[j] == 1)
            continue;
        // Scales a column through all four rows, so a translation of (1, 0, 0) with sx = 2 becomes
        // (2, 0, 0).
        for (int i = 0; i < 4; ++i)
            e[4 * i + j] *= s[j];
    }
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::RotateQuaternion(const Quaternion<T>& q) {
    // There is no identity shortcut here. The full product still works on an identity-kind matrix
    // because its elements hold real identity values. The kind must be cleared, since they are
    // about to change.
    kind = kGeneral;
    T r[9];
    QuaternionRows(q, r);
    PremultiplyRows(e, r);
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::AppendRotationQuaternion(const Quaternion<T>& q) {
    kind = kGeneral;
    T r[9];
    QuaternionRows(q, r);
    PostmultiplyRows(e, r);
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::SetRotation(const Rotation4<T>& rot) {
    if (rot.angle == 0)
        return MakeIdentity();
    T r[9];
    // Unlike Rotate, this does not normalise, so the axis must come in with unit length.
    AxisAngleRows(rot.x, rot.y, rot.z, rot.angle, r);
    SetUpperLeft(e, r);
    // Whatever the matrix held before is discarded: these seven elements are the ones SetUpperLeft
    // does not write.
    e[3] = e[7] = e[11] = e[12] = e[13] = e[14] = 0;
    e[15] = 1;
    kind = kGeneral;
    return *this;
}

template <typename T> Matrix4<T>& Matrix4<T>::SetRotationQuaternion(const Quaternion<T>& q) {
    T r[9];
    QuaternionRows(q, r);
    SetUpperLeft(e, r);
    e[3] = e[7] = e[11] = e[12] = e[13] = e[14] = 0;
    e[15] = 1;
    kind = kGeneral;
    return *this;
}

template <typename T> Vec3<T>& Matrix4<T>::TransformPoint(Vec3<T>& p) const {
    // p is both input and output, so its coordinates are copied before the first is replaced.
    const T x = p.x, y = p.y, z = p.z;
    p.x = x * e[0] + y * e[4] + z * e[8] + e[12];
    p.y = x * e[1] + y * e[5] + z * e[9] + e[13];
    p.z = x * e[2] + y * e[6] + z * e[10] + e[14];
    const T w = x * e[3] + y * e[7] + z * e[11] + e[15];
    // An affine matrix gives w = 1 and needs no division; a perspective one brings the point back
    // to w = 1.
    if (w != 1) {
        const T r = T(1) / w;
        p.x *= r;
        p.y *= r;
        p.z *= r;
    }
    return p;
}

// Row 3 and column 3 are ignored, so translation has no effect. The length is not restored, so a
// scaling matrix changes it.
template <typename T> Vec3<T>& Matrix4<T>::TransformDirection(Vec3<T>& d) const {
    const T x = d.x, y = d.y, z = d.z;
    d.x = x * e[0] + y * e[4] + z * e[8];
    d.y = x * e[1] + y * e[5] + z * e[9];
    d.z = x * e[2] + y * e[6] + z * e[10];
    return d;
}

template <typename T> Vec3<T>& Vec3<T>::operator*=(const Matrix4<T>& m) {
    // A Vec3 counts as a point here, so translation and the division by w apply; use
    // TransformDirection for directions.
    return m.TransformPoint(*this);
}

// The full product, with w kept as it comes out rather than divided away.
template <typename T> Vec4<T>& Vec4<T>::operator*=(const Matrix4<T>& m) {
    const T in[4] = {x, y, z, w};
    T out[4];
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.e[j] + in[1] * m.e[4 + j] + in[2] * m.e[8 + j] + in[3] * m.e[12 + j];
    x = out[0];
    y = out[1];
    z = out[2];
    w = out[3];
    return *this;
}

// Instantiates the members defined above for both element types; the operators of Vec3 and Vec4
// need separate lines because they belong to other classes.
template class Matrix4<float>;
template class Matrix4<double>;
template Vec3<float>& Vec3<float>::operator*=(const Matrix4<float>&);
template Vec3<double>& Vec3<double>::operator*=(const Matrix4<double>&);
template Vec4<float>& Vec4<float>::operator*=(const Matrix4<float>&);
template Vec4<double>& Vec4<double>::operator*=(const Matrix4<double>&);

} // namespace core
