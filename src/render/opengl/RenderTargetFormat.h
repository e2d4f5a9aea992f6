#pragma once

#include <cstdint>

namespace core {

// Formats of an offscreen render target, as its users name them.
enum RenderTargetFormat : uint8_t {
    kTargetNone = 0,
    kTargetRgb = 1,
    kTargetRgba = 2,
    kTargetRgbaFloat = 3,
    kTargetDepth = 4,
    kTargetDepth16 = 5,
    kTargetDepth24 = 6,
    kTargetDepth32 = 7,
    kTargetDepthFloat = 8,
};

inline bool IsDepthTargetFormat(uint8_t format) {
    return format >= kTargetDepth;
}

} // namespace core
