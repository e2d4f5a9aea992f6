/*
 * A small value type for two-component arithmetic, whose operators return new vectors while
 * Normalize and the compound assignments change the object and return it for chaining.
 */
#pragma once

#include <cmath>

namespace core {

// A declaration is enough here, as the matrix is only taken by reference.
template <typename T> class Matrix3;

// Two-component vector, copied by value.
template <typename T> class Vec2 {
public:
    T x = 0;
    T y = 0;

    constexpr Vec2() = default;
    constexpr Vec2(T x_, T y_) : x(x_), y(y_) {}

    // The index is not checked and must be 0 or 1.
    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    T Length() const { return std::sqrt(x * x + y * y); }
    T Dot(const Vec2& o) const { return x * o.x + y * o.y; }
    // Leaves a zero-length vector unchanged.
    Vec2& Normalize() {
        T length = Length();
        if (length != 0) {
            // One division serves both components: (3, 4) has length 5 and becomes (0.6, 0.8).
            T r = T(1) / length;
            x *= r;
            y *= r;
        }
        return *this;
    }

    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator+(const Vec2& o) const { return Vec2(x + o.x, y + o.y); }
    Vec2 operator-(const Vec2& o) const { return Vec2(x - o.x, y - o.y); }
    // Multiplies component by component; Dot gives the scalar product.
    Vec2 operator*(const Vec2& o) const { return Vec2(x * o.x, y * o.y); }
    Vec2 operator*(T s) const { return Vec2(x * s, y * s); }
    Vec2 operator/(T s) const { return Vec2(x / s, y / s); }
    Vec2& operator+=(const Vec2& o) { return *this = *this + o; }
    Vec2& operator-=(const Vec2& o) { return *this = *this - o; }

    // A point of the plane: (x, y, 1) x M, divided by the resulting w.
    Vec2& operator*=(const Matrix3<T>& m);

    // Exact comparison without tolerance, so values that differ by rounding are unequal.
    bool operator==(const Vec2&) const = default;

private:
    // Pointers to members let an index select a named field without relying on memory layout.
    static constexpr T Vec2::*kMembers[2] = {&Vec2::x, &Vec2::y};
};

} // namespace core
