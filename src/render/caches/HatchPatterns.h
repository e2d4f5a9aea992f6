#pragma once

#include <cstdint>
#include <vector>

namespace core {

// The 19 hatch patterns of FillProperties' hatchStyle, as 32 x 32 bit masks: 32 rows of 4 bytes, first
// row first, the most significant bit of a byte its leftmost pixel (the layout a polygon stipple reads).
class HatchPatterns {
public:
    static constexpr int kStyleCount = 19;

    static const HatchPatterns& Get();

    // The style's 128-byte mask, or null outside 1..19: an unknown style draws no hatch.
    const uint8_t* Stipple(int style) const;
    // The mask as 32 x 32 bytes, 255 where it hatches; empty outside 1..19.
    std::vector<uint8_t> AlphaImage(int style) const;

private:
    HatchPatterns();

    uint8_t masks_[kStyleCount][128];
};

} // namespace core
