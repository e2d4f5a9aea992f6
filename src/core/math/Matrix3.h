#pragma once

#include <cstdint>

#include "core/math/Rotation4.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"

namespace core {

// 3x3 matrix stored row by row, applied to row vectors (p x M); a plane transform keeps its
// translation in e[6], e[7]. The kind word is 1 while the elements are known to be the identity,
// which lets products and the first transform step skip their arithmetic; code that writes
// elements directly must set it to 0.
template <typename T> class Matrix3 {
public:
    static constexpr uint16_t kGeneral = 0;
    static constexpr uint16_t kIdentity = 1;

    T e[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    uint16_t kind = kIdentity;

    constexpr Matrix3() = default;
    // Row by row; the result is a general matrix even when the values form the identity.
    constexpr Matrix3(T e0, T e1, T e2, T e3, T e4, T e5, T e6, T e7, T e8)
        : e{e0, e1, e2, e3, e4, e5, e6, e7, e8}, kind(kGeneral) {}

    static const Matrix3& Identity();
    Matrix3& MakeIdentity() { return *this = Identity(); }
    bool IsIdentityKind() const { return kind != kGeneral; }
    void SetElements(const T values[9]);

    T& operator[](int i) { return e[i]; }
    const T& operator[](int i) const { return e[i]; }
    T& At(int row, int col) { return e[3 * row + col]; }
    const T& At(int row, int col) const { return e[3 * row + col]; }

    // this = this x other.
    Matrix3& MultRight(const Matrix3& o);
    Matrix3& operator*=(const Matrix3& o) { return MultRight(o); }
    Matrix3 operator*(const Matrix3& o) const {
        Matrix3 m = *this;
        return m.MultRight(o);
    }

    T Determinant() const;
    // A singular matrix becomes the identity; an identity-kind matrix stays as it is.
    Matrix3& Invert();
    Matrix3& Transpose();

    // The building steps act before what is there already (this = step x this).
    Matrix3& Translate(T x, T y);
    Matrix3& Translate(const Vec2<T>& t) { return Translate(t.x, t.y); }
    Matrix3& Rotate(T angle);
    Matrix3& Scale(T sx, T sy);
    Matrix3& Scale(const Vec2<T>& s) { return Scale(s.x, s.y); }
    // The appended forms act after what is there (this = this x step).
    Matrix3& AppendTranslation(T x, T y);
    Matrix3& AppendRotation(T angle);
    Matrix3& AppendScale(T sx, T sy);

    // Splits a plane transform; false, with the outputs untouched, when e[8] is 0 or the linear
    // part is singular.
    bool Decompose(Vec2<T>& translation, Vec2<T>& scale, T& angle) const;
    // Scale and rotation of the nine elements taken as a linear map of space.
    bool GetScaleRotation(Vec3<T>& scale, Rotation4<T>& rotation) const;
};

} // namespace core
