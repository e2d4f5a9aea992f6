#pragma once

#include <cstdint>
#include <string_view>

namespace core {

// Pixel layout codes of decoded images, as the image loaders set them: 0 is "no particular format", 1 to 35
// the uploadable layouts, 36 and 37 the video layouts NV12 and YUY2.
enum TextureFormatCode : int32_t {
    kTextureFormatNone = 0,
    kTextureFormatAlpha = 1,
    kTextureFormatLuminance = 2,
    kTextureFormatRgb = 5,
    kTextureFormatRgba = 15,
    kTextureFormatRgbaHalf = 28,
    kTextureFormatRgbaFloat = 29,
    kTextureFormatDxt1 = 30,
    kTextureFormatDxt3 = 31,
    kTextureFormatDxt5 = 32,
    kTextureFormatBptc = 35,
    kTextureFormatNv12 = 36,
    kTextureFormatYuy2 = 37,
    kTextureFormatCount = 38,
};

// The code of a format name; the whole name is compared, letter case included. 0 for any other name.
int32_t TextureFormatFromName(std::string_view name);
// Whether the pixels of the layout carry an alpha channel; false for codes outside the table.
bool FormatHasAlpha(int32_t code);

} // namespace core
