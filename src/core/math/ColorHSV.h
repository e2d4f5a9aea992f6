#pragma once

namespace core {

// rgb -> (h, s, v): hue in degrees in [0, 360), or -1 when undefined (a grey).
void RGBToHSV(const float rgb[3], float hsv[3]);
// (h, s, v) -> rgb, or (-1, -1, -1) for a grey with a defined hue or a hue outside [0, 360].
void HSVToRGB(const float hsv[3], float rgb[3]);

} // namespace core
