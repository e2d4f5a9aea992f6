#pragma once

namespace core {

// rgb -> (h, s, v): hue in degrees in [0, 360), or -1 when undefined (a grey).
void RGBToHSV(const float rgb[3], float hsv[3]);
// (h, s, v) -> rgb, or (-1, -1, -1) for a grey with a defined hue or a hue outside [0, 360].
void HSVToRGB(const float hsv[3], float rgb[3]);
// The HSV colour at t from a (t 0) to b (t 1): saturation and value linearly, the hue along the shorter
// arc; an undefined hue takes the other colour's, and a blended saturation of 0 leaves the hue undefined.
void InterpolateHSV(const float a[3], const float b[3], float t, float out[3]);

} // namespace core
