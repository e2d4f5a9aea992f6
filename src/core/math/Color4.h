/*
 * Holds three colour components and an alpha; the HSV conversions run in float on the colour
 * alone, and alpha passes beside them without a change of type.
 */
#pragma once

#include "core/math/ColorHSV.h"

namespace core {

// RGBA colour, copied by value. Fields and nodes give their own defaults.
template <typename T> class Color4 {
public:
    T r = 0;
    T g = 0;
    T b = 0;
    T a = 0;

    constexpr Color4() = default;
    constexpr Color4(T r_, T g_, T b_, T a_) : r(r_), g(g_), b(b_), a(a_) {}

    // The index must be 0 to 3, with 3 for alpha; it is not checked.
    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    void GetHSV(T& h, T& s, T& v, T& alpha) const {
        float rgb[3] = {float(r), float(g), float(b)};
        float hsv[3];
        RGBToHSV(rgb, hsv);
        h = hsv[0];
        s = hsv[1];
        v = hsv[2];
        alpha = a;
    }
    // Hue -1 is required when s is 0, otherwise r, g and b all become -1 while alpha is still
    // stored.
    void SetHSV(T h, T s, T v, T alpha) {
        float hsv[3] = {float(h), float(s), float(v)};
        float rgb[3];
        HSVToRGB(hsv, rgb);
        r = rgb[0];
        g = rgb[1];
        b = rgb[2];
        a = alpha;
    }

    bool operator==(const Color4&) const = default;

private:
    static constexpr T Color4::*kMembers[4] = {&Color4::r, &Color4::g, &Color4::b, &Color4::a};
};

} // namespace core
