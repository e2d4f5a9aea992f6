/*
 * A four-component value type in which w is treated like the other components in lengths, products
 * and comparisons. Binary operators build new vectors, and the compound forms assign such a result
 * back to the object.
 */
#pragma once

#include <cmath>

namespace core {

template <typename T> class Matrix4;

// Four-component vector, copied by value.
template <typename T> class Vec4 {
public:
    T x = 0;
    T y = 0;
    T z = 0;
    // Defaults to 0, so a point that needs w = 1 must set it explicitly.
    T w = 0;

    constexpr Vec4() = default;
    constexpr Vec4(T x_, T y_, T z_, T w_) : x(x_), y(y_), z(z_), w(w_) {}

    // The index is not checked and must lie from 0 to 3, in the order x, y, z, w.
    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    // Includes w, so (0, 3, 0, 4) has length 5, not 3.
    T Length() const { return std::sqrt(x * x + y * y + z * z + w * w); }
    T Dot(const Vec4& o) const { return x * o.x + y * o.y + z * o.z + w * o.w; }
    // Leaves a zero-length vector unchanged.
    Vec4& Normalize() {
        T length = Length();
        if (length != 0) {
            T r = T(1) / length;
            x *= r;
            y *= r;
            z *= r;
            w *= r;
        }
        return *this;
    }

    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator+(const Vec4& o) const { return Vec4(x + o.x, y + o.y, z + o.z, w + o.w); }
    Vec4 operator-(const Vec4& o) const { return Vec4(x - o.x, y - o.y, z - o.z, w - o.w); }
    // Component by component, w included; Dot gives the sum of these products.
    Vec4 operator*(const Vec4& o) const { return Vec4(x * o.x, y * o.y, z * o.z, w * o.w); }
    Vec4 operator*(T s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4 operator/(T s) const { return Vec4(x / s, y / s, z / s, w / s); }
    // The whole sum is formed before the assignment, so v += v doubles every component.
    Vec4& operator+=(const Vec4& o) { return *this = *this + o; }
    Vec4& operator-=(const Vec4& o) { return *this = *this - o; }

    // (x, y, z, w) x M, all four components, no divide.
    Vec4& operator*=(const Matrix4<T>& m);

    bool operator==(const Vec4&) const = default;

private:
    static constexpr T Vec4::*kMembers[4] = {&Vec4::x, &Vec4::y, &Vec4::z, &Vec4::w};
};

} // namespace core
