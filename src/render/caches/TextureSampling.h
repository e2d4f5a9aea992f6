#pragma once

#include <cstdint>
#include <string>

namespace core {

// The keyword tables of a TextureProperties node, as codes the renderer maps to its API. Keywords compare
// exactly (case counts); unknown text takes the fallback each function names.

// Minification filters, 0 to 14; unknown text gives 4 (FASTEST).
enum MinificationFilterCode : int32_t {
    kMinAvgPixel = 0,
    kMinAvgPixelAvgMipmap = 1,
    kMinAvgPixelNearestMipmap = 2,
    kMinDefault = 3,
    kMinFastest = 4,
    kMinNearestPixel = 5,
    kMinNearestPixelAvgMipmap = 6,
    kMinNearestPixelNearestMipmap = 7,
    kMinNicest = 8,
    kMinLinear = 9,
    kMinLinearMipmapLinear = 10,
    kMinLinearMipmapNearest = 11,
    kMinNearest = 12,
    kMinNearestMipmapLinear = 13,
    kMinNearestMipmapNearest = 14,
};
int32_t ParseMinificationFilter(const std::string& keyword);
// Whether the filter samples mipmap levels (so the upload must build them).
bool MinificationUsesMipmaps(int32_t code);
// Whether it samples linearly within a level (else nearest).
bool MinificationIsLinear(int32_t code);
// For a mipmapped filter: whether it blends between levels (else takes the nearest level).
bool MinificationBlendsLevels(int32_t code);

// Magnification filters, 0 to 6; unknown text gives 2 (FASTEST). True for the linear ones.
int32_t ParseMagnificationFilter(const std::string& keyword);
bool MagnificationIsLinear(int32_t code);

// Boundary modes; CLAMP_TO_BOUNDARY is a second name of CLAMP_TO_BORDER. Unknown text gives REPEAT.
enum BoundaryModeCode : int32_t {
    kBoundaryClamp = 0,
    kBoundaryClampToEdge = 1,
    kBoundaryClampToBorder = 2,
    kBoundaryMirroredRepeat = 3,
    kBoundaryRepeat = 4,
};
int32_t ParseBoundaryMode(const std::string& keyword);

// Compression keywords: DEFAULT 0, FASTEST 1, HIGH 2, LOW 3, MEDIUM 4, NICEST 5, OFF 6, ON 7; unknown 1.
int32_t ParseCompression(const std::string& keyword);
// Whether a texture with this compression keyword may be stored compressed: DEFAULT answers `fallback`.
bool CompressionWanted(const std::string& keyword, bool fallback);

} // namespace core
