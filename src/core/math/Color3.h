/*
 * Holds three components and converts them to and from HSV through float arrays, so the conversion
 * has single precision whatever T is.
 */
#pragma once

#include "core/math/ColorHSV.h"

namespace core {

// RGB colour, copied by value. Fields and nodes give their own defaults.
template <typename T> class Color3 {
public:
    T r = 0;
    T g = 0;
    T b = 0;

    constexpr Color3() = default;
    constexpr Color3(T r_, T g_, T b_) : r(r_), g(g_), b(b_) {}

    // The index must be 0 to 2; it is not checked.
    T& operator[](int i) { return this->*kMembers[i]; }
    const T& operator[](int i) const { return this->*kMembers[i]; }

    void GetHSV(T& h, T& s, T& v) const {
        float rgb[3] = {float(r), float(g), float(b)};
        float hsv[3];
        RGBToHSV(rgb, hsv);
        h = hsv[0];
        s = hsv[1];
        v = hsv[2];
    }
    // A saturation of 0 needs hue -1: SetHSV(0, 0, 1) stores -1 in all three components.
    void SetHSV(T h, T s, T v) {
        float hsv[3] = {float(h), float(s), float(v)};
        float rgb[3];
        HSVToRGB(hsv, rgb);
        r = rgb[0];
        g = rgb[1];
        b = rgb[2];
    }

    bool operator==(const Color3&) const = default;

private:
    static constexpr T Color3::*kMembers[3] = {&Color3::r, &Color3::g, &Color3::b};
};

} // namespace core
