#pragma once

#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"

namespace core {

// Unit quaternion (x, y, z vector part, w scalar part) for composing and blending rotations.
// Nothing here renormalises: a non-unit quaternion shows its length in the results.
template <typename T> class Quaternion {
public:
    T x = 0;
    T y = 0;
    T z = 0;
    T w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}
    explicit Quaternion(const Rotation4<T>& r);

    Quaternion& FromAxisAngle(T ax, T ay, T az, T angle);
    // Hamilton product: the result turns a vector by other first, then by this.
    Quaternion& operator*=(const Quaternion& o);
    Quaternion operator*(const Quaternion& o) const {
        Quaternion q = *this;
        return q *= o;
    }
    Vec3<T>& RotateVector(Vec3<T>& v) const;
    Rotation4<T>& ToRotation(Rotation4<T>& out) const;
    // Interpolates from this (t 0) to other (t 1) into out; except for t 0 this takes the result too.
    Quaternion& Slerp(Quaternion& out, const Quaternion& other, T t);

    bool operator==(const Quaternion&) const = default;
};

// The interpolation of Quaternion::Slerp on a copy of a.
template <typename T> Quaternion<T> Slerp(const Quaternion<T>& a, const Quaternion<T>& b, T t);

} // namespace core
