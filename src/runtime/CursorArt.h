#pragma once

#include <cstdint>
#include <vector>

namespace core {

// One cursor picture: 32 x 32 pixels, rows from the top, each 0xAARRGGBB (fully opaque black or white,
// or clear), and the hot spot.
struct CursorImage {
    static constexpr int kSize = 32;
    std::vector<uint32_t> pixels;
    int hotX = 0;
    int hotY = 0;
};

// The program's own cursor pictures, by the cursor ids of CursorChoice: the thin cross (615), the
// pointing hand (619) with a small letter for the kind of drag sensor (616 s, 617 c, 618 p) or "url" for
// an anchor (620), and the eight drag arrows (603 to 610) whose head points away from a dot at the hot
// spot. Drawn in white with a black rim. False for an id that names no picture.
bool DrawCursorArt(int32_t id, CursorImage& image);

// The cursor ids DrawCursorArt knows, in id order.
const std::vector<int32_t>& CursorArtIds();

} // namespace core
