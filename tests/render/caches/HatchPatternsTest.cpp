#include "render/caches/HatchPatterns.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::HatchPatterns;

bool Hatched(const std::vector<uint8_t>& image, int row, int column) {
    return image[row * 32 + column] == 255;
}

TEST(HatchPatterns, OnlyTheNineteenStylesHaveMasks) {
    const HatchPatterns& patterns = HatchPatterns::Get();
    for (int style : {-1, 0, 20, 1000})
        EXPECT_EQ(patterns.Stipple(style), nullptr) << style;
    for (int style = 1; style <= HatchPatterns::kStyleCount; ++style) {
        ASSERT_NE(patterns.Stipple(style), nullptr) << style;
        EXPECT_EQ(patterns.AlphaImage(style).size(), 32u * 32u) << style;
    }
    EXPECT_TRUE(patterns.AlphaImage(0).empty());
}

TEST(HatchPatterns, MasksRepeatTheirPeriodLeftmostPixelFirst) {
    const HatchPatterns& patterns = HatchPatterns::Get();
    // Style 2: vertical lines in columns 0, 4, 8, ... of every row.
    const std::vector<uint8_t> vertical = patterns.AlphaImage(2);
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 32; ++column)
            EXPECT_EQ(Hatched(vertical, row, column), column % 4 == 0) << row << "," << column;
    // Style 1: horizontal lines on every fourth row, from row 3.
    const std::vector<uint8_t> horizontal = patterns.AlphaImage(1);
    for (int row = 0; row < 32; ++row)
        EXPECT_EQ(Hatched(horizontal, row, 17), row % 4 == 3) << row;
    // Style 7: a diagonal, one pixel further right on each row of its 8-row period.
    const std::vector<uint8_t> diagonal = patterns.AlphaImage(7);
    EXPECT_TRUE(Hatched(diagonal, 0, 7));
    EXPECT_TRUE(Hatched(diagonal, 7, 0));
    EXPECT_TRUE(Hatched(diagonal, 8, 7));
    EXPECT_EQ(patterns.Stipple(19)[4 * 31], 0x55);
}

} // namespace
