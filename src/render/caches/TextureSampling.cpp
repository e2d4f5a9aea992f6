#include "render/caches/TextureSampling.h"

#include <array>
#include <string_view>

namespace core {

namespace {

template <size_t N> int32_t FindKeyword(const std::array<std::string_view, N>& table, const std::string& keyword,
                                        int32_t fallback) {
    for (size_t i = 0; i < N; ++i)
        if (table[i] == keyword)
            return static_cast<int32_t>(i);
    return fallback;
}

constexpr std::array<std::string_view, 15> kMinificationKeywords = {
    "AVG_PIXEL",        "AVG_PIXEL_AVG_MIPMAP",     "AVG_PIXEL_NEAREST_MIPMAP", "DEFAULT",
    "FASTEST",          "NEAREST_PIXEL",            "NEAREST_PIXEL_AVG_MIPMAP", "NEAREST_PIXEL_NEAREST_MIPMAP",
    "NICEST",           "LINEAR",                   "LINEAR_MIPMAP_LINEAR",     "LINEAR_MIPMAP_NEAREST",
    "NEAREST",          "NEAREST_MIPMAP_LINEAR",    "NEAREST_MIPMAP_NEAREST"};

constexpr std::array<std::string_view, 7> kMagnificationKeywords = {
    "AVG_PIXEL", "DEFAULT", "FASTEST", "NEAREST_PIXEL", "NICEST", "LINEAR", "NEAREST"};

constexpr std::array<std::string_view, 8> kCompressionKeywords = {"DEFAULT", "FASTEST", "HIGH", "LOW",
                                                                   "MEDIUM",  "NICEST",  "OFF",  "ON"};

} // namespace

int32_t ParseMinificationFilter(const std::string& keyword) {
    return FindKeyword(kMinificationKeywords, keyword, kMinFastest);
}

bool MinificationUsesMipmaps(int32_t code) {
    switch (code) {
    case kMinAvgPixelAvgMipmap:
    case kMinAvgPixelNearestMipmap:
    case kMinNearestPixelAvgMipmap:
    case kMinNearestPixelNearestMipmap:
    case kMinNicest:
    case kMinLinearMipmapLinear:
    case kMinLinearMipmapNearest:
    case kMinNearestMipmapLinear:
    case kMinNearestMipmapNearest:
        return true;
    default:
        return false;
    }
}

bool MinificationIsLinear(int32_t code) {
    switch (code) {
    case kMinAvgPixel:
    case kMinAvgPixelAvgMipmap:
    case kMinAvgPixelNearestMipmap:
    case kMinNicest:
    case kMinLinear:
    case kMinLinearMipmapLinear:
    case kMinLinearMipmapNearest:
        return true;
    default:
        return false;
    }
}

bool MinificationBlendsLevels(int32_t code) {
    switch (code) {
    case kMinAvgPixelAvgMipmap:
    case kMinNearestPixelAvgMipmap:
    case kMinNicest:
    case kMinLinearMipmapLinear:
    case kMinNearestMipmapLinear:
        return true;
    default:
        return false;
    }
}

int32_t ParseMagnificationFilter(const std::string& keyword) {
    return FindKeyword(kMagnificationKeywords, keyword, 2);
}

bool MagnificationIsLinear(int32_t code) {
    return code == 0 || code == 1 || code == 4 || code == 5;
}

int32_t ParseBoundaryMode(const std::string& keyword) {
    if (keyword == "CLAMP")
        return kBoundaryClamp;
    if (keyword == "CLAMP_TO_EDGE")
        return kBoundaryClampToEdge;
    if (keyword == "CLAMP_TO_BORDER" || keyword == "CLAMP_TO_BOUNDARY")
        return kBoundaryClampToBorder;
    if (keyword == "MIRRORED_REPEAT")
        return kBoundaryMirroredRepeat;
    return kBoundaryRepeat;
}

int32_t ParseCompression(const std::string& keyword) {
    return FindKeyword(kCompressionKeywords, keyword, 1);
}

bool CompressionWanted(const std::string& keyword, bool fallback) {
    switch (ParseCompression(keyword)) {
    case 0:
        return fallback;
    case 3: // LOW
    case 5: // NICEST
    case 6: // OFF
        return false;
    default:
        return true;
    }
}

} // namespace core
