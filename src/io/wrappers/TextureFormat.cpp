/*
 * Translates texture format names to layout codes and tells which codes carry alpha, using two
 * constant tables that must agree on the numbering.
 */
#include "io/wrappers/TextureFormat.h"

#include <array>

namespace core {

namespace {

struct FormatName {
    std::string_view name;
    int32_t code;
};

// Several names may share a code, as "L" and "LUMINANCE" both give 2, but no name occurs twice, so
// the order of the entries does not affect the answer.
constexpr FormatName kFormatNames[] = {
    {"A", 1},
    {"ALPHA", 1},
    {"L", 2},
    {"LUMINANCE", 2},
    {"L16", 3},
    {"LUMINANCE16", 3},
    {"LA", 4},
    {"LUMINANCE_ALPHA", 4},
    {"RGB", 5},
    {"BGR", 6},
    {"R3G3B2", 7},
    {"R5G6B5", 8},
    {"X1R5G5B5", 9},
    {"X4R4G4B4", 10},
    {"XBGR", 11},
    {"XRGB", 12},
    {"RGBX", 13},
    {"BGRX", 14},
    {"RGBA", 15},
    {"ABGR", 17},
    {"ARGB", 18},
    {"A1R5G5B5", 19},
    {"A4R4G4B4", 20},
    {"A2R10G10B10", 21},
    {"A2B10G10R10", 22},
    {"A16B16G16R16", 23},
    {"L16F", 24},
    {"LUMINANCE_16F", 24},
    {"L32F", 25},
    {"LUMINANCE_32F", 25},
    {"L16A16F", 26},
    {"LUMINANCE_ALPHA_16F", 26},
    {"L32A32F", 27},
    {"LUMINANCE_ALPHA_32F", 27},
    {"RGBA16F", 28},
    {"RGBA32F", 29},
    {"DXT1", 30},
    {"RGB_DXT1", 30},
    {"DXT3", 31},
    {"RGBA_DXT3", 31},
    {"DXT5", 32},
    {"RGBA_DXT5", 32},
    {"LATC1", 33},
    {"L_LATC1", 33},
    {"LUMINANCE_LATC1", 33},
    {"LATC2", 34},
    {"LA_LATC2", 34},
    {"LUMINANCE_ALPHA_LATC2", 34},
    {"RGBA_BPTC", 35},
    {"NV12_L", 36},
    {"NV12", 36},
    {"YUY2_LA", 37},
    {"YUY2", 37},
};

// Indexed by code; code 16 has no name but carries alpha.
constexpr std::array<bool, kTextureFormatCount> kHasAlpha = {
    false, true,  false, false, true,  false, false, false, false, false, // 0-9
    false, false, false, false, false, true,  true,  true,  true,  true,  // 10-19
    true,  true,  true,  true,  false, false, true,  true,  true,  true,  // 20-29
    false, true,  true,  false, true,  true,  false, false,               // 30-37
};

} // namespace

// Compares the name with the entries one after another. "RGBA" gives 15, while "rgba" and an empty
// name run through the table and give 0, so a caller can't tell an unknown name from "no
// particular format".
int32_t TextureFormatFromName(std::string_view name) {
    for (const FormatName& entry : kFormatNames) {
        if (entry.name == name)
            return entry.code;
    }
    return kTextureFormatNone;
}

// The range check must come before the table access, since the code is used as an index: -1 and 38
// answer false, 34 reads the table and answers true.
bool FormatHasAlpha(int32_t code) {
    if (code < 0 || code >= kTextureFormatCount)
        return false;
    return kHasAlpha[static_cast<size_t>(code)];
}

} // namespace core
