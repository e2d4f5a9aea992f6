#pragma once

#include <cmath>

namespace core {

template <typename T> class Matrix3;
template <typename T> class Matrix4;

// Three-component vector, copied by value.
template <typename T> class Vec3 {
public:
    T x = 0;
    T y = 0;
    T z = 0;

    constexpr Vec3() = default;
    constexpr Vec3(T x_, T y_, T z_) : x(x_), y(y_), z(z_) {}

    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    T Length() const { return std::sqrt(x * x + y * y + z * z); }
    T Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
    // Leaves a zero-length vector unchanged.
    Vec3& Normalize() {
        T length = Length();
        if (length != 0) {
            T r = T(1) / length;
            x *= r;
            y *= r;
            z *= r;
        }
        return *this;
    }
    // out = this x other.
    Vec3& Cross(const Vec3& o, Vec3& out) const {
        out = Vec3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
        return out;
    }
    Vec3 Cross(const Vec3& o) const {
        Vec3 out;
        return Cross(o, out);
    }
    // Cosine of the angle between a and b, 0 when either is a zero vector; not clamped.
    static float CosAngle(const Vec3<float>& a, const Vec3<float>& b) {
        float p = (a.x * a.x + a.y * a.y + a.z * a.z) * (b.x * b.x + b.y * b.y + b.z * b.z);
        if (p == 0)
            return 0;
        return (a.x * b.x + a.y * b.y + a.z * b.z) / std::sqrt(p);
    }

    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator+(const Vec3& o) const { return Vec3(x + o.x, y + o.y, z + o.z); }
    Vec3 operator-(const Vec3& o) const { return Vec3(x - o.x, y - o.y, z - o.z); }
    Vec3 operator*(const Vec3& o) const { return Vec3(x * o.x, y * o.y, z * o.z); }
    Vec3 operator*(T s) const { return Vec3(x * s, y * s, z * s); }
    Vec3 operator/(T s) const { return Vec3(x / s, y / s, z / s); }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }

    // A point: (x, y, z, 1) x M, divided by the resulting w.
    Vec3& operator*=(const Matrix4<T>& m);
    // (x, y, z) x M, no divide.
    Vec3& operator*=(const Matrix3<T>& m);

    bool operator==(const Vec3&) const = default;

private:
    static constexpr T Vec3::*kMembers[3] = {&Vec3::x, &Vec3::y, &Vec3::z};
};

} // namespace core
