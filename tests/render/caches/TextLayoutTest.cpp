#include "render/caches/TextLayout.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using core::GlyphMetrics;
using core::LayOutText;
using core::TextJustify;
using core::TextLayout;
using core::TextLayoutInput;

// Ascender 8, descender -2, line height with its gap 12. Every glyph advances 6 with a 4 x 7 bitmap one pixel right of
// the pen standing on the baseline; 'g' reaches 3 below it; 'x' has no glyph; A then V kerns by -2.
class FakeFont : public core::GlyphSource {
public:
    float Ascender() const override { return 8; }
    float Descender() const override { return -2; }
    float LineHeight() const override { return 12; }
    const GlyphMetrics* Glyph(char32_t code) override {
        if (code == U'x')
            return nullptr;
        GlyphMetrics& glyph = m_glyphs[code];
        glyph = GlyphMetrics{1, 7, 4, 7, 6, 0, 0, 1, 1};
        if (code == U'g') {
            glyph.top = 5;
            glyph.height = 8;
        }
        return &glyph;
    }
    float Kerning(char32_t previous, char32_t code) override {
        if (previous == U'A' && code == U'W')
            return -1.5f;
        return previous == U'A' && code == U'V' ? -2.0f : 0.0f;
    }

private:
    std::map<char32_t, GlyphMetrics> m_glyphs;
};

TextLayoutInput Lines(std::vector<std::string> lines, float size = 10) {
    TextLayoutInput input;
    input.lines = std::move(lines);
    input.size = size;
    return input;
}

TextLayout Lay(const TextLayoutInput& input) {
    FakeFont font;
    return LayOutText(input, font);
}

// Left and right x of the n-th glyph quad.
std::pair<float, float> QuadX(const TextLayout& layout, size_t n) {
    return {layout.positions.at(n * 4).x, layout.positions.at(n * 4 + 2).x};
}

TEST(TextLayout, OneLineStandsOnTheBaselineFromTheOrigin) {
    const TextLayout layout = Lay(Lines({"AB"}, 20));
    // The line height becomes the size: 2 local units per pixel.
    EXPECT_FLOAT_EQ(24, layout.size.x);
    // The top of the glyph boxes, not the ascender: descenders of a single line do not count.
    EXPECT_FLOAT_EQ(14, layout.size.y);
    EXPECT_FLOAT_EQ(12, layout.center.x);
    EXPECT_FLOAT_EQ(7, layout.center.y);
    ASSERT_EQ(1u, layout.lineBounds.size());
    EXPECT_FLOAT_EQ(24, layout.lineBounds[0].x);
    EXPECT_FLOAT_EQ(20, layout.lineBounds[0].y);
    ASSERT_EQ(8u, layout.positions.size());
    ASSERT_EQ(12u, layout.indices.size());
    EXPECT_FLOAT_EQ(2, layout.positions[0].x);
    EXPECT_FLOAT_EQ(14, layout.positions[0].y);
    EXPECT_FLOAT_EQ(0, layout.positions[1].y);
    EXPECT_FLOAT_EQ(14, QuadX(layout, 1).first);
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}), layout.indices);
}

TEST(TextLayout, LinesFollowTheSpacingAndTheLastLineCountsItsDescent) {
    TextLayoutInput input = Lines({"A", "A", "g"});
    input.spacing = 2;
    const TextLayout layout = Lay(input);
    // From the top of the first line's glyphs to the bottom of the last line's (the g reaches 3 below).
    EXPECT_FLOAT_EQ(2 * 20 + 3 + 7, layout.size.y);
    EXPECT_FLOAT_EQ(20, layout.lineBounds[2].y);
    // The third baseline lies two advances down; the g's bitmap reaches 3 below it.
    EXPECT_FLOAT_EQ(-43, layout.positions[8 + 1].y);
    // Bottom to top without topToBottom: the first line is drawn last, lowest.
    input.topToBottom = false;
    const TextLayout up = Lay(input);
    EXPECT_FLOAT_EQ(layout.size.y, up.size.y);
    EXPECT_GT(up.positions[0].y, up.positions[8].y);
    // The atlas's way, with the font's line gap: the baselines lie two line heights of 12 apart and the
    // block runs from the first ascender to the last descender.
    input.topToBottom = true;
    input.withLineGap = true;
    const TextLayout gapped = Lay(input);
    EXPECT_FLOAT_EQ(2 * 24 + 2 + 8, gapped.size.y);
    EXPECT_FLOAT_EQ(-51, gapped.positions[8 + 1].y);
}

TEST(TextLayout, JustificationPlacesTheBlock) {
    struct Case {
        const char* name;
        TextJustify major, minor;
        bool leftToRight;
        float firstLeft, top, centerX, centerY;
    };
    // "AB" at one unit per pixel: 12 wide, 7 high (its glyphs reach 7 above the baseline).
    const Case cases[] = {
        {"begin first", TextJustify::Begin, TextJustify::First, true, 1, 7, 6, 3.5f},
        {"middle middle", TextJustify::Middle, TextJustify::Middle, true, -5, 3.5f, 0, 0},
        {"end begin", TextJustify::End, TextJustify::Begin, true, -11, 0, -6, -3.5f},
        // One line ends where it begins: the block of a single line is its first line.
        {"begin end", TextJustify::Begin, TextJustify::End, true, 1, 7, 6, 3.5f},
        // Right to left: the line ends at the origin and its characters come in reverse order.
        {"begin, right to left", TextJustify::Begin, TextJustify::First, false, -11, 7, -6, 3.5f},
        {"end, right to left", TextJustify::End, TextJustify::First, false, 1, 7, 6, 3.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutInput input = Lines({"AB"});
        input.major = c.major;
        input.minor = c.minor;
        input.leftToRight = c.leftToRight;
        const TextLayout layout = Lay(input);
        EXPECT_FLOAT_EQ(c.firstLeft, QuadX(layout, 0).first);
        EXPECT_FLOAT_EQ(c.top, layout.positions[0].y);
        EXPECT_FLOAT_EQ(c.centerX, layout.center.x);
        EXPECT_FLOAT_EQ(c.centerY, layout.center.y);
    }
}

TEST(TextLayout, MaxExtentAndLengthCompressOrStretchLines) {
    struct Case {
        const char* name;
        std::string line;
        float maxExtent;
        std::vector<float> length;
        float width;     // size.x
        float lastRight; // right edge of the last quad
    };
    const Case cases[] = {
        {"maxExtent compresses the widest line", "ABCD", 12, {}, 12, 11.5f},
        {"a wider maxExtent changes nothing", "ABCD", 30, {}, 24, 23},
        {"length stretches by spacing between characters", "ABC", 0, {30}, 18, 29},
        {"a shorter length compresses", "ABC", 0, {9}, 18, 8.5f},
        {"length 0 is ignored", "ABC", 0, {0}, 18, 17},
        {"one character is never stretched", "A", 0, {20}, 6, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayoutInput input = Lines({c.line});
        input.maxExtent = c.maxExtent;
        input.length = c.length;
        const TextLayout layout = Lay(input);
        EXPECT_FLOAT_EQ(c.width, layout.size.x);
        EXPECT_FLOAT_EQ(c.lastRight, QuadX(layout, c.line.size() - 1).second);
    }
}

TEST(TextLayout, KerningMissingGlyphsAndCharactersOutsideTheBmp) {
    // V moves 2 towards A; x has no glyph and takes no room.
    TextLayout layout = Lay(Lines({"AVxA"}));
    ASSERT_EQ(12u, layout.positions.size());
    EXPECT_FLOAT_EQ(5, QuadX(layout, 1).first);
    EXPECT_FLOAT_EQ(11, QuadX(layout, 2).first);
    EXPECT_FLOAT_EQ(16, layout.size.x);

    // U+1F600 is drawn, and counts two UTF-16 units when a length spreads the line.
    const std::string smile = "A\xF0\x9F\x98\x80";
    EXPECT_EQ(3u, core::CountUtf16Units(core::DecodeUtf8(smile)));
    TextLayoutInput input = Lines({smile});
    input.length = {16};
    layout = Lay(input);
    ASSERT_EQ(8u, layout.positions.size());
    EXPECT_FLOAT_EQ(1 + 6 + 2, QuadX(layout, 1).first);

    EXPECT_EQ(U"\uFFFDA\uFFFD", core::DecodeUtf8("\xFF"
                                                 "A\xE2\x82"));
    // No lines, or a font without metrics: nothing.
    EXPECT_TRUE(Lay(Lines({})).positions.empty());
    const TextLayout empty = Lay(Lines({""}));
    EXPECT_TRUE(empty.positions.empty());
    EXPECT_EQ(1u, empty.lineBounds.size());
}

TEST(TextLayout, VerticalTextRunsInColumnsOneLineHeightPerCharacter) {
    TextLayoutInput input = Lines({"AB", "ABCD"});
    input.horizontal = false;
    TextLayout layout = Lay(input);
    EXPECT_FLOAT_EQ(20, layout.size.x);
    EXPECT_FLOAT_EQ(40, layout.size.y);
    EXPECT_FLOAT_EQ(20, layout.lineBounds[0].y);
    EXPECT_FLOAT_EQ(40, layout.lineBounds[1].y);
    EXPECT_FLOAT_EQ(10, layout.center.x);
    EXPECT_FLOAT_EQ(-20, layout.center.y);
    // The first column's axis at x 5, its first cell from 0 down to -10.
    EXPECT_FLOAT_EQ(3, QuadX(layout, 0).first);
    EXPECT_FLOAT_EQ(-3, layout.positions[0].y);
    EXPECT_FLOAT_EQ(-13, layout.positions[4].y);
    EXPECT_FLOAT_EQ(13, QuadX(layout, 2).first);

    // maxExtent squeezes the columns' height only.
    input.maxExtent = 20;
    layout = Lay(input);
    EXPECT_FLOAT_EQ(20, layout.size.y);
    EXPECT_FLOAT_EQ(20, layout.size.x);
    EXPECT_FLOAT_EQ(-1.5f, layout.positions[0].y);
}

// Screen text keeps its pixels: maxExtent bounds the block's size, across and down, and squeezes nothing.
TEST(TextLayout, WithoutSqueezingMaxExtentBoundsOnlyTheSize) {
    for (bool horizontal : {true, false}) {
        SCOPED_TRACE(horizontal ? "horizontal" : "vertical");
        TextLayoutInput input = Lines({"ABCD"});
        input.horizontal = horizontal;
        const TextLayout natural = Lay(input);
        input.maxExtent = 12;
        input.squeezeToMaxExtent = false;
        const TextLayout bounded = Lay(input);
        EXPECT_FLOAT_EQ(12, horizontal ? bounded.size.x : bounded.size.y);
        ASSERT_EQ(natural.positions.size(), bounded.positions.size());
        for (size_t i = 0; i < natural.positions.size(); ++i)
            EXPECT_EQ(natural.positions[i], bounded.positions[i]) << i;
    }
}

// The atlas way: quads on whole font pixels, kerning by whole pixels, size 0 one unit per pixel.
TEST(TextLayout, OnThePixelGridGlyphsLieOnWholePixels) {
    TextLayoutInput input = Lines({"AW"}, 0);
    input.withLineGap = true;
    input.onPixelGrid = true;
    input.major = TextJustify::Middle;
    // The line measures 6 - 1.5 + 6 pixels: the pen starts at -5.25, A's bitmap at -4.25, kept as -4; the
    // kerning moves by -1, W's bitmap then starts at 0.75, kept as 0.
    TextLayout layout = Lay(input);
    EXPECT_EQ((std::pair<float, float>{-4, 0}), QuadX(layout, 0));
    EXPECT_EQ((std::pair<float, float>{0, 4}), QuadX(layout, 1));
    EXPECT_FLOAT_EQ(7, layout.positions[0].y);
    EXPECT_FLOAT_EQ(0, layout.positions[1].y);
    // At size 20 (2 units per pixel) the grid is the font's, before the scale; off the grid the pen keeps
    // its fractions.
    input.size = 20;
    layout = Lay(input);
    EXPECT_EQ((std::pair<float, float>{-8, 0}), QuadX(layout, 0));
    input.onPixelGrid = false;
    layout = Lay(input);
    EXPECT_FLOAT_EQ(-8.5f, QuadX(layout, 0).first);
    // Off the grid a size of 0 draws nothing of any extent.
    input.size = 0;
    layout = Lay(input);
    EXPECT_FLOAT_EQ(0, layout.size.x);
}

// A line drawn right to left meets its characters last to first: the atlas kerns each pair in that order,
// outline glyphs drawn so are placed one by one, unkerned.
TEST(TextLayout, RightToLeftLinesKernInTheOrderTheyAreDrawnOnlyInTheAtlas) {
    // "VA" at one unit per pixel ends at the origin: A is drawn first, from -12; then the pair A V moves
    // V 2 towards it.
    TextLayoutInput input = Lines({"VA"});
    input.leftToRight = false;
    for (const bool atlas : {true, false}) {
        SCOPED_TRACE(atlas ? "atlas" : "outlines");
        input.withLineGap = atlas;
        input.onPixelGrid = atlas;
        const TextLayout layout = Lay(input);
        ASSERT_EQ(8u, layout.positions.size());
        EXPECT_FLOAT_EQ(-11, QuadX(layout, 0).first);
        EXPECT_FLOAT_EQ(atlas ? -7 : -5, QuadX(layout, 1).first);
    }
}

TEST(TextLayout, CopyTextCappedCountsCharactersNotBytes) {
    using Lines = std::vector<std::string>;
    const std::string e = "\xC3\xA9"; // two bytes, one character
    const struct {
        Lines lines;
        size_t max;
        Lines copied;
        bool cut;
    } cases[] = {
        {{"ab", "cd"}, 4, {"ab", "cd"}, false},
        {{"ab", "cd"}, 3, {"ab", "c"}, true},
        {{"ab", "cd", "ef"}, 2, {"ab"}, true},
        {{"ab", "", ""}, 2, {"ab", "", ""}, false},
        {{e + e + e}, 2, {e + e}, true},
        {{}, 0, {}, false},
    };
    for (const auto& c : cases) {
        Lines copied;
        EXPECT_EQ(core::CopyTextCapped(c.lines, c.max, copied), c.cut) << c.max;
        EXPECT_EQ(copied, c.copied) << c.max;
    }
}

TEST(TextLayout, JustifyKeywords) {
    struct Case {
        const char* text;
        TextJustify expected;
    };
    for (const Case& c : {Case{"BEGIN", TextJustify::Begin}, Case{" END\t\r\n", TextJustify::End},
                          Case{"MIDDLE", TextJustify::Middle}, Case{"FIRST", TextJustify::First},
                          Case{"middle", TextJustify::First}, Case{"", TextJustify::First}})
        EXPECT_EQ(c.expected, core::ParseJustify(c.text, TextJustify::First)) << c.text;
}

} // namespace
