#pragma once

#include <cstdint>

#include "core/math/Quaternion.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/math/Vec4.h"

namespace core {

// 4x4 matrix stored row by row, applied to row vectors (p x M): a transform keeps its
// translation in e[12..14]. The kind word is 1 while the elements are known to be the identity,
// which lets products and the first transform step skip their arithmetic; code that writes
// elements directly must set it to 0.
template <typename T> class Matrix4 {
public:
    static constexpr uint16_t kGeneral = 0;
    static constexpr uint16_t kIdentity = 1;

    T e[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint16_t kind = kIdentity;

    constexpr Matrix4() = default;
    // Row by row; the result is a general matrix even when the values form the identity.
    constexpr Matrix4(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8, T e9, T e10, T e11, T e12, T e13,
                      T e14, T e15)
        : e{e0, e1, e2, e3, e4, e5, e6, e7, e8, e9, e10, e11, e12, e13, e14, e15}, kind(kGeneral) {}

    static const Matrix4& Identity();
    Matrix4& MakeIdentity() { return *this = Identity(); }
    bool IsIdentityKind() const { return kind != kGeneral; }
    void SetElements(const T values[16]);

    T& operator[](int i) { return e[i]; }
    const T& operator[](int i) const { return e[i]; }
    T& At(int row, int col) { return e[4 * row + col]; }
    const T& At(int row, int col) const { return e[4 * row + col]; }

    // this = this x other.
    Matrix4& MultRight(const Matrix4& o);
    // this = other x this.
    Matrix4& MultLeft(const Matrix4& o);
    Matrix4 operator*(const Matrix4& o) const {
        Matrix4 m = *this;
        return m.MultRight(o);
    }

    T Determinant() const;
    // A singular matrix becomes the identity; an identity-kind matrix stays as it is.
    Matrix4& Invert();
    Matrix4& Transpose();

    // The building steps act before what is there already (this = step x this).
    Matrix4& Translate(T x, T y, T z);
    Matrix4& Translate(const Vec3<T>& t) { return Translate(t.x, t.y, t.z); }
    // Angle in radians; an axis that is not of unit length is normalised.
    Matrix4& Rotate(T x, T y, T z, T angle);
    Matrix4& Rotate(const Rotation4<T>& r) { return Rotate(r.x, r.y, r.z, r.angle); }
    Matrix4& Scale(T sx, T sy, T sz);
    Matrix4& Scale(const Vec3<T>& s) { return Scale(s.x, s.y, s.z); }
    Matrix4& RotateQuaternion(const Quaternion<T>& q);
    // The appended forms act after what is there (this = this x step).
    Matrix4& AppendTranslation(T x, T y, T z);
    Matrix4& AppendRotation(T x, T y, T z, T angle);
    Matrix4& AppendScale(T sx, T sy, T sz);
    Matrix4& AppendRotationQuaternion(const Quaternion<T>& q);

    // The rotation alone (axis taken as given); angle 0 gives the identity.
    Matrix4& SetRotation(const Rotation4<T>& r);
    Matrix4& SetRotationQuaternion(const Quaternion<T>& q);

    // (x, y, z, 1) x M divided by the resulting w.
    Vec3<T>& TransformPoint(Vec3<T>& p) const;
    // (x, y, z) x the upper-left 3x3 part.
    Vec3<T>& TransformDirection(Vec3<T>& d) const;

    // Splits into translation, scale and rotation; false, with the outputs untouched, when e[15]
    // is 0 or the linear part is singular. Shear and perspective are dropped.
    bool Decompose(Vec3<T>& translation, Vec3<T>& scale, Rotation4<T>& rotation) const;
};

} // namespace core
