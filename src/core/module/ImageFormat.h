#pragma once

#include <cstdint>

namespace core {

// The layout codes of decoded pixels, shared by the image loaders, the movie decoders and the texture
// upload table. Bit positions refer to a little-endian value of the pixel's width; compressed codes are
// 4 x 4 blocks.
enum ImageFormat : int32_t {
    kImageFormatNone = 0,
    kImageFormatA = 1,
    kImageFormatL = 2,
    kImageFormatL16 = 3,
    kImageFormatLA = 4,
    kImageFormatRGB = 5,
    kImageFormatBGR = 6,
    kImageFormatR3G3B2 = 7,
    kImageFormatR5G6B5 = 8,
    kImageFormatX1R5G5B5 = 9,
    kImageFormatX4R4G4B4 = 10,
    kImageFormatXBGR = 11,
    kImageFormatXRGB = 12,
    kImageFormatRGBX = 13,
    kImageFormatBGRX = 14,
    kImageFormatRGBA = 15,
    kImageFormatBGRA = 16,
    kImageFormatABGR = 17,
    kImageFormatARGB = 18,
    kImageFormatA1R5G5B5 = 19,
    kImageFormatA4R4G4B4 = 20,
    kImageFormatA2R10G10B10 = 21,
    kImageFormatA2B10G10R10 = 22,
    kImageFormatA16B16G16R16 = 23,
    kImageFormatL16F = 24,
    kImageFormatL32F = 25,
    kImageFormatL16A16F = 26,
    kImageFormatL32A32F = 27,
    kImageFormatRGBA16F = 28,
    kImageFormatRGBA32F = 29,
    kImageFormatDXT1 = 30,
    kImageFormatDXT3 = 31,
    kImageFormatDXT5 = 32,
    kImageFormatLATC1 = 33,
    kImageFormatLATC2 = 34,
    kImageFormatBPTC = 35,
    kImageFormatNV12 = 36,
    kImageFormatYUY2 = 37,
};

} // namespace core
