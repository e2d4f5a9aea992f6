#include "render/caches/GlyphFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "render/caches/GlyphAtlas.h"
#include "render/caches/TextLayout.h"
#include "services/fonts/InstalledFonts.h"

namespace {

using core::GlyphAtlas;
using core::GlyphFont;

std::string SansFont() {
    return core::FindFontFile({"SANS"}, "PLAIN", std::string(), std::string(), core::GetFontFolders());
}

size_t Occurrences(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return n;
}

TEST(GlyphFont, RendersEachGlyphOnceIntoTheAtlas) {
    const std::string path = SansFont();
    if (path.empty())
        GTEST_SKIP() << "no installed sans font";
    GlyphAtlas atlas;
    GlyphFont font(atlas, path, 32);
    ASSERT_TRUE(font.IsOpen());
    EXPECT_GT(font.Ascender(), 20);
    EXPECT_LT(font.Descender(), 0);

    const uint32_t empty = atlas.Revision();
    const core::GlyphMetrics* a = font.Glyph(U'A');
    ASSERT_NE(nullptr, a);
    EXPECT_GT(a->advance, 10);
    EXPECT_GT(a->width, 10);
    EXPECT_GT(a->top, 15);
    EXPECT_LT(a->s0, a->s1);
    EXPECT_LT(a->t0, a->t1);
    const uint32_t one = atlas.Revision();
    EXPECT_NE(empty, one);
    EXPECT_EQ(a, font.Glyph(U'A'));
    EXPECT_EQ(one, atlas.Revision());

    // A space advances without a bitmap; a character outside the BMP gets a glyph (the face's or its
    // missing-glyph shape).
    const core::GlyphMetrics* space = font.Glyph(U' ');
    ASSERT_NE(nullptr, space);
    EXPECT_EQ(0, space->width);
    EXPECT_GT(space->advance, 0);
    const core::GlyphMetrics* smile = font.Glyph(U'\U0001F600');
    ASSERT_NE(nullptr, smile);
    EXPECT_GT(smile->advance, 0);
}

TEST(GlyphFont, AnUnreadableFileOrAFullAtlasLeavesGlyphsOut) {
    GlyphAtlas atlas;
    testing::internal::CaptureStderr();
    GlyphFont missing(atlas, "/nonexistent/font.ttf", 32);
    // FreeType's own text for its error code.
    EXPECT_EQ("FT_Error (line 179, code 0x01) : cannot open resource\n", testing::internal::GetCapturedStderr());
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(nullptr, missing.Glyph(U'A'));
    EXPECT_EQ(0, missing.Ascender());

    const std::string path = SansFont();
    if (path.empty())
        GTEST_SKIP() << "no installed sans font";
    GlyphAtlas tiny(16);
    GlyphFont font(tiny, path, 32);
    EXPECT_EQ(nullptr, font.Glyph(U'W'));
    EXPECT_NE(nullptr, font.Glyph(U' '));
}

TEST(GlyphFont, AnOpenFontStartsWithTheSolidGlyphAndReportsEveryGlyphThatDoesNotFit) {
    const std::string path = SansFont();
    if (path.empty())
        GTEST_SKIP() << "no installed sans font";
    GlyphAtlas atlas;
    GlyphFont font(atlas, path, 32);
    const core::GlyphMetrics* solid = font.Glyph(char32_t{0xFFFF});
    ASSERT_NE(nullptr, solid);
    // The first 5 x 5 region of an empty atlas is at (1, 1); the glyph covers the square's central texel.
    EXPECT_FLOAT_EQ(3.0f / 512.0f, solid->s0);
    EXPECT_FLOAT_EQ(4.0f / 512.0f, solid->s1);
    EXPECT_EQ(0, solid->width);
    EXPECT_EQ(255, atlas.Pixels()[3 * 512 + 3]);

    GlyphAtlas tiny(16);
    testing::internal::CaptureStderr();
    GlyphFont crowded(tiny, path, 32);
    EXPECT_EQ(nullptr, crowded.Glyph(U'W'));
    EXPECT_EQ(nullptr, crowded.Glyph(U'M'));
    const std::string errors = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    for (size_t at = errors.find("Texture atlas is full (line 437)"); at != std::string::npos;
         at = errors.find("Texture atlas is full (line 437)", at + 1))
        ++reports;
    EXPECT_EQ(2u, reports) << errors;
}

// A failed glyph is not remembered: every load of it tries again and reports again, an unreadable file
// at construction and at every glyph load, a glyph that does not fit at every load.
TEST(GlyphFont, EveryFailedGlyphLoadIsReported) {
    GlyphAtlas atlas;
    testing::internal::CaptureStderr();
    GlyphFont missing(atlas, "/nonexistent/font.ttf", 32);
    EXPECT_EQ(nullptr, missing.Glyph(U'A'));
    EXPECT_EQ(nullptr, missing.Glyph(U'A'));
    EXPECT_EQ(nullptr, missing.Glyph(U'B'));
    EXPECT_EQ(4u, Occurrences(testing::internal::GetCapturedStderr(),
                              "FT_Error (line 179, code 0x01) : cannot open resource\n"));

    const std::string path = SansFont();
    if (path.empty())
        GTEST_SKIP() << "no installed sans font";
    GlyphAtlas tiny(16);
    testing::internal::CaptureStderr();
    GlyphFont crowded(tiny, path, 32);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(nullptr, crowded.Glyph(U'W'));
    EXPECT_EQ(3u, Occurrences(testing::internal::GetCapturedStderr(), "Texture atlas is full (line 437)\n"));
}

// Laid out through the atlas, a line asks for its glyphs as the atlas's text builder does: each one as the
// line is measured, the whole line made at once, then each one as it is placed; a vertical line asks once
// per character. Every failed ask says so: a file that cannot be read at each (and at construction), a
// glyph that does not fit at each.
TEST(GlyphFont, AnAtlasLayoutReportsEveryFailedAskForAGlyph) {
    const std::string path = SansFont();
    const struct {
        bool horizontal;
        size_t unreadable;
        size_t full;
    } cases[] = {{true, 1 + 2 + 1 + 2, 2 + 2 + 2}, {false, 1 + 2, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.horizontal ? "horizontal" : "vertical");
        core::TextLayoutInput input;
        input.horizontal = c.horizontal;
        input.withLineGap = true;
        input.onPixelGrid = true;
        GlyphAtlas atlas;
        testing::internal::CaptureStderr();
        GlyphFont missing(atlas, "/nonexistent/font.ttf", 24, GlyphFont::Sizing::OversampledPoints);
        input.lines = {"HI"};
        EXPECT_TRUE(core::LayOutText(input, missing).positions.empty());
        EXPECT_EQ(c.unreadable, Occurrences(testing::internal::GetCapturedStderr(), "FT_Error (line 179"));
        if (path.empty())
            continue;
        // 24 points are 32 pixels: no capital fits beside the solid glyph.
        GlyphAtlas tiny(16);
        testing::internal::CaptureStderr();
        GlyphFont crowded(tiny, path, 24, GlyphFont::Sizing::OversampledPoints);
        input.lines = {"HW"};
        EXPECT_TRUE(core::LayOutText(input, crowded).positions.empty());
        EXPECT_EQ(c.full,
                  Occurrences(testing::internal::GetCapturedStderr(), "Texture atlas is full (line 437)\n"));
    }
}

// Sized in points at 96 dpi with positions across worked out at 64 times the resolution: the metrics and
// advances of the same face at the pixel size those points make, unhinted, and the same kerning.
TEST(GlyphFont, APointSizedFontMeasuresAsItsPixelSizeWithUnhintedAdvancesAndKerning) {
    const std::string path = SansFont();
    if (path.empty())
        GTEST_SKIP() << "no installed sans font";
    GlyphAtlas pixelAtlas, pointAtlas;
    GlyphFont pixels(pixelAtlas, path, 48);
    GlyphFont points(pointAtlas, path, 36, GlyphFont::Sizing::OversampledPoints);
    ASSERT_TRUE(points.IsOpen());
    EXPECT_FLOAT_EQ(48, points.PixelSize());
    EXPECT_NEAR(pixels.Ascender(), points.Ascender(), 1.0f);
    EXPECT_NEAR(pixels.Descender(), points.Descender(), 1.0f);
    EXPECT_NEAR(pixels.LineHeight(), points.LineHeight(), 1.5f);
    // Hundredths of a pixel, not whole ones.
    EXPECT_NE(points.Ascender(), std::round(points.Ascender()));
    for (char32_t code : {U'A', U'V', U'i', U'm'}) {
        const core::GlyphMetrics* a = pixels.Glyph(code);
        const core::GlyphMetrics* b = points.Glyph(code);
        ASSERT_TRUE(a && b);
        EXPECT_NEAR(a->advance, b->advance, 0.05f) << static_cast<char>(code);
        // The bitmap keeps the glyph's width at 96 dpi (not 64 times it).
        EXPECT_NEAR(a->width, b->width, 2.0f) << static_cast<char>(code);
        EXPECT_NEAR(a->height, b->height, 2.0f) << static_cast<char>(code);
    }
    EXPECT_NEAR(pixels.Kerning(U'A', U'V'), points.Kerning(U'A', U'V'), 0.05f);
}

} // namespace
