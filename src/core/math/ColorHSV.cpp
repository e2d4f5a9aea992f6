/*
 * Converts colours between RGB and HSV and blends them in HSV. A hue of -1 marks a grey
 * throughout, so the output of one function can be fed to the next.
 */
#include "core/math/ColorHSV.h"

#include <algorithm>
#include <cmath>

namespace core {

void RGBToHSV(const float rgb[3], float hsv[3]) {
    const float r = rgb[0], g = rgb[1], b = rgb[2];
    const float max = std::max({r, g, b});
    const float min = std::min({r, g, b});
    const float d = max - min;
    // Black has max 0 and takes saturation 0 here, which avoids dividing by it.
    const float s = max > 0 ? d / max : 0.0f;
    hsv[1] = s;
    hsv[2] = max;
    if (s == 0) {
        hsv[0] = -1;
        return;
    }
    // The order of the tests decides ties: red before green before blue.
    float h;
    if (r == max)
        h = 60 * (g - b) / d;
    else if (g == max)
        h = 120 + 60 * (b - r) / d;
    else
        h = 240 + 60 * (r - g) / d;
    // Reds leaning to blue come out negative: (1, 0, 0.5) gives -30, stored as 330.
    if (h < 0)
        h += 360;
    hsv[0] = h;
}

void HSVToRGB(const float hsv[3], float rgb[3]) {
    float h = hsv[0];
    const float s = hsv[1], v = hsv[2];
    auto set = [rgb](float r, float g, float b) {
        rgb[0] = r;
        rgb[1] = g;
        rgb[2] = b;
    };
    if (s == 0) {
        if (h == -1)
            set(v, v, v);
        else
            set(-1, -1, -1);
        return;
    }
    if (h == 360)
        h = 0;
    const float hh = h / 60;
    // The negated test rejects a NaN hue too.
    if (!(hh >= 0 && hh < 6)) {
        set(-1, -1, -1);
        return;
    }
    const int i = static_cast<int>(std::floor(hh));
    // Hue 90 with s and v of 1 gives i = 1, f = 0.5, p = 0 and q = 0.5, hence (0.5, 1, 0).
    const float f = hh - i;
    const float p = (1 - s) * v;
    const float q = (1 - s * f) * v;
    const float t = (1 - (1 - f) * s) * v;
    switch (i) {
    case 0:
        set(v, t, p);
        break;
    case 1:
        set(q, v, p);
        break;
    case 2:
        set(p, v, t);
        break;
    case 3:
        set(p, q, v);
        break;
    case 4:
        set(t, p, v);
        break;
    default:
        set(v, p, q);
        break;
    }
}

void InterpolateHSV(const float a[3], const float b[3], float t, float out[3]) {
    const float s = (1 - t) * a[1] + t * b[1];
    const float v = (1 - t) * a[2] + t * b[2];
    float h;
    if (a[0] == -1) {
        h = b[0];
    } else if (b[0] == -1) {
        h = a[0];
    } else {
        // From 350 to 10 the difference -340 becomes 20, so t = 0.5 reaches 360, which fmod turns
        // into 0.
        float d = b[0] - a[0];
        if (d > 180)
            d -= 360;
        else if (d < -180)
            d += 360;
        h = std::fmod(a[0] + d * t, 360.0f);
        if (h < 0)
            h += 360;
    }
    // HSVToRGB accepts saturation 0 only with hue -1.
    out[0] = s == 0 ? -1.0f : h;
    out[1] = s;
    out[2] = v;
}

} // namespace core
