#pragma once

#include "core/math/Vec3.h"

namespace core {

// Axis and angle in radians, copied by value.
template <typename T> class Rotation4 {
public:
    T x = 0;
    T y = 0;
    T z = 1;
    T angle = 0;

    constexpr Rotation4() = default;
    constexpr Rotation4(T x_, T y_, T z_, T angle_) : x(x_), y(y_), z(z_), angle(angle_) {}

    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    void MakeDefault() { *this = Rotation4(); }
    Vec3<T> Axis() const { return Vec3<T>(x, y, z); }

    // out = the rotation that turns from into to.
    static Rotation4& FromVectors(Rotation4& out, const Vec3<T>& from, const Vec3<T>& to);

    bool operator==(const Rotation4&) const = default;

private:
    static constexpr T Rotation4::*kMembers[4] = {&Rotation4::x, &Rotation4::y, &Rotation4::z,
                                                  &Rotation4::angle};
};

} // namespace core
