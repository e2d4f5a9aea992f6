#include "render/caches/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using core::GlyphAtlas;
using Node = GlyphAtlas::SkylineNode;

TEST(GlyphAtlas, PacksBottomLeftAlongTheSkylineInsideAOnePixelBorder) {
    GlyphAtlas atlas;
    const GlyphAtlas::Region first = atlas.GetRegion(10, 12);
    EXPECT_EQ(1, first.x);
    EXPECT_EQ(1, first.y);
    EXPECT_EQ((std::vector<Node>{{1, 13, 10}, {11, 1, 500}}), atlas.Nodes());

    // The next one goes beside it on the lower skyline; a taller one too, and the skyline merges equal
    // heights.
    const GlyphAtlas::Region second = atlas.GetRegion(20, 12);
    EXPECT_EQ(11, second.x);
    EXPECT_EQ(1, second.y);
    EXPECT_EQ((std::vector<Node>{{1, 13, 30}, {31, 1, 480}}), atlas.Nodes());

    // A region that spans nodes rests on the highest of them.
    const GlyphAtlas::Region wide = atlas.GetRegion(490, 5);
    EXPECT_EQ(1, wide.x);
    EXPECT_EQ(13, wide.y);
}

TEST(GlyphAtlas, TheLowestBottomWinsAndEqualBottomsPreferTheNarrowerNode) {
    GlyphAtlas atlas(64);
    atlas.GetRegion(22, 8);  // (1, 9, 22), (23, 1, 40)
    atlas.GetRegion(30, 14); // (1, 9, 22), (23, 15, 30), (53, 1, 10)
    EXPECT_EQ(53, atlas.GetRegion(10, 8).x);
    ASSERT_EQ((std::vector<Node>{{1, 9, 22}, {23, 15, 30}, {53, 9, 10}}), atlas.Nodes());
    // Both outer nodes give the bottom 13: the narrower, later one is taken.
    const GlyphAtlas::Region region = atlas.GetRegion(5, 4);
    EXPECT_EQ(53, region.x);
    EXPECT_EQ(9, region.y);
}

TEST(GlyphAtlas, RegionsMustStayInsideTheBorder) {
    struct Case {
        int width, height;
        bool fits;
    };
    for (const Case& c : {Case{510, 1, true}, Case{511, 1, false}, Case{1, 510, true}, Case{1, 511, false},
                          Case{0, 4, false}, Case{-3, 4, false}}) {
        GlyphAtlas atlas;
        EXPECT_EQ(c.fits, atlas.GetRegion(c.width, c.height).x >= 0) << c.width << " x " << c.height;
    }
    // A full atlas refuses without changing its skyline.
    GlyphAtlas atlas(16);
    ASSERT_GE(atlas.GetRegion(14, 14).x, 0);
    const auto nodes = atlas.Nodes();
    EXPECT_LT(atlas.GetRegion(1, 1).x, 0);
    EXPECT_EQ(nodes, atlas.Nodes());
}

TEST(GlyphAtlas, SetRegionCopiesRowsByStrideAndRepeatsTheFirstRowForStrideZero) {
    GlyphAtlas atlas(8);
    const uint8_t rows[] = {1, 2, 99, 3, 4, 99};
    const uint32_t before = atlas.Revision();
    atlas.SetRegion(2, 3, 2, 2, rows, 3);
    EXPECT_NE(before, atlas.Revision());
    const auto& p = atlas.Pixels();
    EXPECT_EQ(1, p[3 * 8 + 2]);
    EXPECT_EQ(2, p[3 * 8 + 3]);
    EXPECT_EQ(3, p[4 * 8 + 2]);
    EXPECT_EQ(4, p[4 * 8 + 3]);
    EXPECT_EQ(0, p[3 * 8 + 4]);
    const uint8_t solid[] = {255, 255};
    atlas.SetRegion(0, 0, 2, 3, solid, 0);
    EXPECT_EQ(255, p[2 * 8 + 1]);
    // Outside the image: nothing is written.
    const uint32_t kept = atlas.Revision();
    atlas.SetRegion(7, 7, 2, 2, solid, 0);
    EXPECT_EQ(kept, atlas.Revision());
}

} // namespace
