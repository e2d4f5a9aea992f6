#pragma once

namespace core {

// rgb -> (h, s, v): hue in degrees in [0, 360), or -1 when undefined (a grey).
void RGBToHSV(const float rgb[3], float hsv[3]);
// (h, s, v) -> rgb, or (-1, -1, -1) for a grey with a defined hue or a hue outside [0, 360].
void HSVToRGB(const float hsv[3], float rgb[3]);
// The colour at fraction t (not clamped) from a to b, the hue going the shorter way round the circle; a grey
// (hue -1) takes the other colour's hue, and the result is a grey again when the blended saturation is 0.
void InterpolateHSV(float out[3], const float a[3], const float b[3], float t);

} // namespace core
