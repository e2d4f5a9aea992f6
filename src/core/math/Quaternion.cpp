/*
 * Builds, multiplies, applies and blends rotations held as quaternions. Axis-angle input is stored
 * as half-angle sine and cosine, and ToRotation reverses that with acos. The formulas assume unit
 * length, which only FromAxisAngle establishes by normalising its axis. The member Slerp
 * overwrites its own object, so the free Slerp runs it on a copy.
 */
#include "core/math/Quaternion.h"

#include <cmath>

namespace core {

template <typename T> Quaternion<T>::Quaternion(const Rotation4<T>& r) {
    // Angle 0 keeps the member defaults (0, 0, 0, 1), the identity, whatever the axis holds.
    if (r.angle == 0)
        return;
    FromAxisAngle(r.x, r.y, r.z, r.angle);
}

template <typename T> Quaternion<T>& Quaternion<T>::FromAxisAngle(T ax, T ay, T az, T angle) {
    Vec3<T> axis(ax, ay, az);
    axis.Normalize();
    const T h = angle * T(0.5);
    const T s = std::sin(h);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(h);
    return *this;
}

template <typename T> Quaternion<T>& Quaternion<T>::operator*=(const Quaternion& o) {
    const T x1 = x, y1 = y, z1 = z, w1 = w;
    x = x1 * o.w + o.x * w1 + y1 * o.z - z1 * o.y;
    y = y1 * o.w + o.y * w1 + z1 * o.x - x1 * o.z;
    z = z1 * o.w + o.z * w1 + x1 * o.y - y1 * o.x;
    w = w1 * o.w - x1 * o.x - y1 * o.y - z1 * o.z;
    return *this;
}

template <typename T> Vec3<T>& Quaternion<T>::RotateVector(Vec3<T>& v) const {
    // The result goes back into v, so the input is saved first. A quarter turn about z (z = w =
    // 0.7071) takes (1, 0, 0) to (0, 1, 0).
    const T vx = v.x, vy = v.y, vz = v.z;
    v.x = (1 - 2 * (y * y + z * z)) * vx + 2 * (x * y - w * z) * vy + 2 * (x * z + w * y) * vz;
    v.y = 2 * (x * y + w * z) * vx + (1 - 2 * (x * x + z * z)) * vy + 2 * (y * z - w * x) * vz;
    v.z = 2 * (x * z - w * y) * vx + 2 * (y * z + w * x) * vy + (1 - 2 * (x * x + y * y)) * vz;
    return v;
}

template <typename T> Rotation4<T>& Quaternion<T>::ToRotation(Rotation4<T>& out) const {
    // At w = 1 the sine below would be 0, and rounding past 1 would make acos return NaN, so both
    // give angle 0 about x.
    if (std::fabs(w) >= 1) {
        out = Rotation4<T>(1, 0, 0, 0);
        return out;
    }
    const T angle = 2 * std::acos(w);
    // For a unit quaternion sin(angle / 2) is the length of the vector part, so k makes the axis
    // unit length.
    const T k = T(1) / std::sin(angle * T(0.5));
    out = Rotation4<T>(x * k, y * k, z * k, angle);
    return out;
}

template <typename T> Quaternion<T>& Quaternion<T>::Slerp(Quaternion& out, const Quaternion& other, T t) {
    if (t == 0) {
        out = *this;
        return out;
    }
    if (t == 1) {
        *this = other;
        out = other;
        return out;
    }
    T cosom = x * other.x + y * other.y + z * other.z + w * other.w;
    // q and -q are the same rotation; negating one weight makes the blend take the shorter arc.
    const bool flip = cosom < 0;
    if (flip)
        cosom = -cosom;
    T w0 = 1 - t;
    T w1 = t;
    // Nearly equal inputs keep the linear weights, because sin(om) would approach 0 as a divisor.
    // At cosom 0 and t 0.5 both weights become 0.7071.
    if (1 - cosom >= T(0.00001f)) {
        const T om = std::acos(cosom);
        const T k = T(1) / std::sin(om);
        w0 = std::sin((1 - t) * om) * k;
        w1 = std::sin(t * om) * k;
    }
    if (flip)
        w1 = -w1;
    x = w0 * x + w1 * other.x;
    y = w0 * y + w1 * other.y;
    z = w0 * z + w1 * other.z;
    w = w0 * w + w1 * other.w;
    out = *this;
    return out;
}

template <typename T> Quaternion<T> Slerp(const Quaternion<T>& a, const Quaternion<T>& b, T t) {
    Quaternion<T> start = a;
    Quaternion<T> out;
    start.Slerp(out, b, t);
    return out;
}

// The member bodies live in this source, so only the types instantiated here link elsewhere.
template class Quaternion<float>;
template class Quaternion<double>;
template Quaternion<float> Slerp(const Quaternion<float>&, const Quaternion<float>&, float);
template Quaternion<double> Slerp(const Quaternion<double>&, const Quaternion<double>&, double);

} // namespace core
