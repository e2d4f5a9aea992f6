#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <utility>
#include <vector>
#include <string>

#include "driver/Snapshot.h"
#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

constexpr int kWidth = 128;
constexpr int kHeight = 96;

// The box of the lit pixels of a frame; empty when nothing is lit.
struct LitBox {
    int left = kWidth, right = -1, top = kHeight, bottom = -1, count = 0;
    bool Empty() const { return count == 0; }
    int Width() const { return right - left + 1; }
    int Height() const { return bottom - top + 1; }
    float CenterX() const { return 0.5f * static_cast<float>(left + right); }
    float CenterY() const { return 0.5f * static_cast<float>(top + bottom); }
};

class TextDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }

    // A white lit Text 10 units in front of the camera on black; the box of what it lit.
    LitBox Draw(const std::string& text) { return DrawWorld(WhiteShape(text)); }
    static std::string WhiteShape(const std::string& text) {
        return "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry " + text +
               " }";
    }
    LitBox DrawWorld(const std::string& nodes) {
        return DrawFile("#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n" + nodes + "\n");
    }
    LitBox DrawFile(const std::string& world) {
        std::string log;
        LitBox box;
        if (!pixels.Render(world, kWidth, kHeight, log)) {
            ADD_FAILURE() << log;
            return box;
        }
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const auto p = pixels.At(x, y);
                if (std::max({p[0], p[1], p[2]}) < 128)
                    continue;
                // Lit text is white: the material's colour, not a tint.
                if (expectWhite) {
                    EXPECT_LT(std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}), 40)
                        << x << "," << y;
                }
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
                ++box.count;
            }
        }
        return box;
    }

    bool expectWhite = true;
    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

TEST_F(TextDrawingTest, CentredTextLightsPixelsAroundTheMiddleOnly) {
    const LitBox box = Draw("Text { string \"HI\" fontStyle FontStyle { family \"SANS\" size 2 "
                            "justify [\"MIDDLE\", \"MIDDLE\"] } }");
    ASSERT_FALSE(box.Empty());
    EXPECT_NEAR(kWidth / 2, box.CenterX(), 3);
    EXPECT_NEAR(kHeight / 2, box.CenterY(), 3);
    // About 2 units high and a little wider at some 11.6 pixels per unit: nothing reaches the edges.
    EXPECT_GT(box.Width(), 15);
    EXPECT_LT(box.Width(), 45);
    EXPECT_GT(box.Height(), 10);
    EXPECT_LT(box.Height(), 30);
    // Two letters of strokes, not a filled box.
    EXPECT_LT(box.count, box.Width() * box.Height() * 3 / 4);
}

TEST_F(TextDrawingTest, GlyphsAreUprightAndUnmirrored) {
    // An L: its stem fills the left column of its box, its foot the bottom row.
    const LitBox box = Draw("Text { string \"L\" fontStyle FontStyle { family \"SANS\" size 4 } }");
    ASSERT_GT(box.Width(), 8);
    auto lit = [&](int x, int y) { return pixels.At(x, y)[0] >= 128 ? 1 : 0; };
    int leftColumn = 0, rightColumn = 0, topRow = 0, bottomRow = 0;
    for (int y = box.top; y <= box.bottom; ++y) {
        leftColumn += lit(box.left, y);
        rightColumn += lit(box.right, y);
    }
    for (int x = box.left; x <= box.right; ++x) {
        topRow += lit(x, box.top);
        bottomRow += lit(x, box.bottom);
    }
    EXPECT_GT(leftColumn, box.Height() * 3 / 4);
    EXPECT_LT(rightColumn, box.Height() / 3);
    EXPECT_GT(bottomRow, box.Width() * 3 / 4);
    EXPECT_LT(topRow, box.Width() / 2);
}

TEST_F(TextDrawingTest, JustifySizeAndSpacingChangeTheExtent) {
    const LitBox middle = Draw("Text { string \"HI\" fontStyle FontStyle { family \"SANS\" size 2 "
                               "justify [\"MIDDLE\", \"MIDDLE\"] } }");
    // BEGIN starts at the origin and grows to the right, with the baseline at the origin.
    const LitBox begin = Draw("Text { string \"HI\" fontStyle FontStyle { family \"SANS\" size 2 } }");
    EXPECT_NEAR(kWidth / 2, begin.left, 3);
    EXPECT_NEAR(kHeight / 2, begin.bottom, 2);
    EXPECT_NEAR(middle.Width(), begin.Width(), 2);
    // END ends at the origin.
    const LitBox end =
        Draw("Text { string \"HI\" fontStyle FontStyle { family \"SANS\" size 2 justify \"END\" } }");
    EXPECT_NEAR(kWidth / 2, end.right, 3);
    // Twice the size, twice the extent.
    const LitBox large = Draw("Text { string \"HI\" fontStyle FontStyle { family \"SANS\" size 4 "
                              "justify [\"MIDDLE\", \"MIDDLE\"] } }");
    EXPECT_NEAR(2.0f * static_cast<float>(middle.Width()), large.Width(), 4);
    EXPECT_NEAR(2.0f * static_cast<float>(middle.Height()), large.Height(), 4);
    // Two lines one size apart, then two sizes apart: the block grows by one size (about 23 pixels).
    const LitBox single =
        Draw("Text { string [\"HI\", \"HI\"] fontStyle FontStyle { family \"SANS\" size 2 } }");
    const LitBox doubled =
        Draw("Text { string [\"HI\", \"HI\"] fontStyle FontStyle { family \"SANS\" size 2 spacing 2 } }");
    EXPECT_NEAR(single.Height() + 23, doubled.Height(), 3);
    // maxExtent squeezes the line (advances and bearings) into one unit, about 12 pixels, keeping its height.
    const LitBox squeezed =
        Draw("Text { string \"HI\" maxExtent 1 fontStyle FontStyle { family \"SANS\" size 2 } }");
    EXPECT_LE(squeezed.Width(), 12);
    EXPECT_LT(squeezed.Width(), begin.Width() * 2 / 3);
    EXPECT_GT(squeezed.Width(), 3);
    EXPECT_NEAR(begin.Height(), squeezed.Height(), 1);
}

TEST_F(TextDrawingTest, OutlineAndExtrudedGlyphsCoverWhereTheAtlasGlyphsDo) {
    auto styled = [](const std::string& type, const std::string& text) {
        return "Text { string \"" + text + "\" fontStyle FontStyle { family \"SANS\" size 4 type \"" + type +
               "\" justify [\"MIDDLE\", \"MIDDLE\"] } }";
    };
    const LitBox atlas = Draw(styled("TEXTURE", "HI"));
    ASSERT_FALSE(atlas.Empty());
    for (const char* type : {"POLYGON", "EXTRUDED"}) {
        SCOPED_TRACE(type);
        const LitBox outline = Draw(styled(type, "HI"));
        ASSERT_FALSE(outline.Empty());
        EXPECT_NEAR(atlas.left, outline.left, 2);
        EXPECT_NEAR(atlas.right, outline.right, 2);
        EXPECT_NEAR(atlas.top, outline.top, 2);
        EXPECT_NEAR(atlas.bottom, outline.bottom, 2);
        EXPECT_NEAR(atlas.count, outline.count, atlas.count / 5);
        const LitBox o = Draw(styled(type, "O"));
        ASSERT_FALSE(o.Empty());
        EXPECT_LT(pixels.At(static_cast<int>(o.CenterX()), static_cast<int>(o.CenterY()))[0], 128)
            << "the hole of the O";
        EXPECT_GE(pixels.At(o.left + 1, static_cast<int>(o.CenterY()))[0], 128) << "the O's left stroke";
    }
}

TEST_F(TextDrawingTest, ScreenTextKeepsItsPixelSizeAtAnyDistance) {
    const std::string text = "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } } "
                             "geometry Text { string \"HI\" fontStyle ScreenFontStyle { family \"SANS\" "
                             "pointSize 24 justify [\"MIDDLE\", \"MIDDLE\"] } } }";
    const LitBox near = DrawWorld(text);
    const LitBox far = DrawWorld("Transform { translation 0 0 -30 children " + text + " }");
    ASSERT_FALSE(near.Empty());
    ASSERT_FALSE(far.Empty());
    // 24 points are 32 pixels: capitals some 23 pixels high.
    EXPECT_NEAR(23, near.Height(), 4);
    EXPECT_NEAR(near.Height(), far.Height(), 1);
    EXPECT_NEAR(near.Width(), far.Width(), 1);
    EXPECT_NEAR(kWidth / 2, far.CenterX(), 3);
    EXPECT_NEAR(kHeight / 2, far.CenterY(), 3);
}

TEST_F(TextDrawingTest, WithoutTheOutlineFontsTextIsFlatInTheEmissiveColour) {
    expectWhite = false;
    auto colourOf = [&](const char* useOutlines) {
        const LitBox box = DrawWorld(std::string("Shape { appearance Appearance { material Material { "
                                                 "diffuseColor 0 1 0 emissiveColor 1 0 0 } } geometry Text { "
                                                 "string \"HI\" fontStyle FontStyle { family \"SANS\" size 2 "
                                                 "useFTGL ") +
                                     useOutlines + " } } }");
        std::array<int, 3> brightest{};
        for (int y = std::max(box.top, 0); y <= box.bottom; ++y)
            for (int x = std::max(box.left, 0); x <= box.right; ++x)
                if (pixels.At(x, y)[0] > brightest[0])
                    brightest = pixels.At(x, y);
        return brightest;
    };
    const auto flat = colourOf("FALSE");
    EXPECT_GT(flat[0], 200);
    EXPECT_LT(flat[1], 40);
    // Lit by the headlight: the diffuse green adds to the emissive red.
    const auto lit = colourOf("TRUE");
    EXPECT_GT(lit[0], 200);
    EXPECT_GT(lit[1], 200);
}

TEST_F(TextDrawingTest, ScreenTextAndTextOverADrawnSceneShowTheFlatColourOfTheirMaterial) {
    // Green diffuse, red emissive: lit text would mix in the green.
    expectWhite = false;
    const std::string shape = "Shape { appearance Appearance { material Material { diffuseColor 0 1 0 "
                              "emissiveColor 1 0 0 } } geometry Text { string \"HI\" fontStyle ";
    const struct {
        const char* what;
        std::string world;
    } cases[] = {
        {"screen text", "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n" + shape +
                            "ScreenFontStyle { pointSize 24 justify [\"MIDDLE\" \"MIDDLE\"] } } }\n"},
        {"text in a flat layer", "#X3D V3.0 utf8\nPROFILE Full\nOrderedGroup { children Layer2D { size 1 1 children " +
                                     shape + "FontStyle { size 0.5 justify [\"MIDDLE\" \"MIDDLE\"] } } } } }\n"},
        {"styleless text in a flat layer",
         "#X3D V3.0 utf8\nPROFILE Full\nOrderedGroup { children Layer2D { size 1 1 children Transform2D { scale "
         "0.5 0.5 children Shape { appearance Appearance { material Material { diffuseColor 0 1 0 "
         "emissiveColor 1 0 0 } } geometry Text { string \"HI\" } } } } }\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LitBox box = DrawFile(c.world);
        ASSERT_GT(box.count, 20);
        std::array<int, 3> brightest{};
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x)
                if (pixels.At(x, y)[0] > brightest[0])
                    brightest = pixels.At(x, y);
        EXPECT_GT(brightest[0], 200);
        EXPECT_LT(brightest[1], 40);
    }
}

TEST_F(TextDrawingTest, TextAfterARenderGroupIsLitAsTextBeforeIt) {
    expectWhite = false;
    const LitBox box = DrawFile("#X3D V3.0 utf8\nPROFILE Full\nViewpoint { position 0 0 10 }\n"
                                "RenderGroup { children Transform { translation 0 0 -5 children Shape { "
                                "appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 0 0 "
                                "0.4 } } geometry Box { } } } }\n"
                                "Shape { appearance Appearance { material Material { diffuseColor 0 1 0 "
                                "emissiveColor 1 0 0 } } geometry Text { string \"HI\" fontStyle FontStyle { "
                                "size 2 } } }\n");
    ASSERT_GT(box.count, 20);
    std::array<int, 3> brightest{};
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (pixels.At(x, y)[0] + pixels.At(x, y)[1] > brightest[0] + brightest[1])
                brightest = pixels.At(x, y);
    // The headlight's green on the emissive red.
    EXPECT_GT(brightest[1], 200);
}

TEST_F(TextDrawingTest, FillPropertiesDoNotApplyToText) {
    // Unfilled and unhatched faces draw nothing; text draws all the same, unstippled.
    for (const char* type : {"POLYGON", "TEXTURE"}) {
        SCOPED_TRACE(type);
        const LitBox box = DrawWorld(std::string("Shape { appearance Appearance { material Material { diffuseColor "
                                                 "1 1 1 } fillProperties FillProperties { filled FALSE hatched "
                                                 "FALSE } } geometry Text { string \"HI\" fontStyle FontStyle { "
                                                 "size 2 type \"") +
                                     type + "\" } } }");
        EXPECT_GT(box.count, 40);
    }
}

TEST_F(TextDrawingTest, AMissingFamilyFallsBackAndNoFontStyleDrawsToo) {
    const LitBox fallback =
        Draw("Text { string \"HI\" fontStyle FontStyle { family \"NoSuchFamilyAnywhere\" size 2 } }");
    EXPECT_FALSE(fallback.Empty());
    const LitBox plain = Draw("Text { string \"HI\" }");
    EXPECT_FALSE(plain.Empty());
    // A family may name a font file beside the world: a monospaced file spreads narrow letters wider than
    // the serif fallback.
    const char* mono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
    if (std::filesystem::exists(mono)) {
        std::filesystem::copy_file(mono, pixels.Folder() / "beside.ttf");
        const LitBox local =
            Draw("Text { string \"iiii\" fontStyle FontStyle { family \"beside.ttf\" size 2 } }");
        const LitBox serif =
            Draw("Text { string \"iiii\" fontStyle FontStyle { family \"elsewhere.ttf\" size 2 } }");
        EXPECT_GT(local.Width(), serif.Width() * 3 / 2);
    }
    // An empty string draws nothing.
    EXPECT_TRUE(Draw("Text { string [] }").Empty());
}

TEST_F(TextDrawingTest, ATextureOnTextColoursItsGlyphs) {
    // A red texture, no material: the glyphs show the texture, with or without a style.
    expectWhite = false;
    for (const char* style : {"", "fontStyle FontStyle { size 2 }"}) {
        const LitBox box = DrawWorld(std::string("Shape { appearance Appearance { texture PixelTexture { image 1 1 3 "
                                                 "0xFF0000 } } geometry Text { string \"HHHH\" ") +
                                     style + " } }");
        ASSERT_GT(box.count, 20) << style;
        for (int y = box.top; y <= box.bottom; ++y)
            for (int x = box.left; x <= box.right; ++x) {
                const auto p = pixels.At(x, y);
                if (std::max({p[0], p[1], p[2]}) >= 128) {
                    EXPECT_LT(p[1], p[0] / 2) << style << " at " << x << "," << y;
                }
            }
    }
}

TEST_F(TextDrawingTest, WithoutTheOutlineFontsTheLineKeepsItsNaturalLength) {
    const auto text = [](const char* length) {
        return std::string("Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } } geometry "
                           "Text { string \"HI\" length ") +
               length + " fontStyle FontStyle { size 2 useFTGL FALSE } } }";
    };
    const LitBox natural = DrawWorld(text("[]"));
    const LitBox asked = DrawWorld(text("[9]"));
    ASSERT_FALSE(natural.Empty());
    EXPECT_NEAR(asked.Width(), natural.Width(), 2);
}

TEST_F(TextDrawingTest, WithoutTheOutlineFontsTheTextsOwnProgramGivesItsEmissiveColourAlone) {
    // A fog that turns every fixed-function face half blue at this distance leaves the glyphs red.
    expectWhite = false;
    const LitBox box = DrawWorld("Fog { color 0 0 1 visibilityRange 20 }\n"
                                 "Shape { appearance Appearance { material Material { emissiveColor 1 0 0 } } "
                                 "geometry Text { string \"HH\" fontStyle FontStyle { size 2 useFTGL FALSE } } }");
    ASSERT_FALSE(box.Empty());
    std::array<int, 3> reddest{};
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            if (pixels.At(x, y)[0] > reddest[0])
                reddest = pixels.At(x, y);
    EXPECT_GT(reddest[0], 200);
    EXPECT_LT(reddest[2], 40);
}

TEST_F(TextDrawingTest, GlyphQuadsBlendOverWhatLiesBehindThem) {
    // White flat text before a blue wall: every pixel of the text's box keeps the wall's blue, also the
    // glyphs' soft edges, which are drawn over the wall and not over the black behind it.
    expectWhite = false;
    const LitBox box = DrawWorld(
        "Shape { appearance Appearance { material Material { emissiveColor 1 1 1 } } geometry Text { string "
        "\"WAVE\" fontStyle FontStyle { size 2 justify [\"MIDDLE\" \"MIDDLE\"] useFTGL FALSE } } }\n"
        "Transform { translation 0 0 -2 children Shape { appearance Appearance { material Material { "
        "emissiveColor 0 0 1 } } geometry Box { size 20 20 0.1 } } }");
    ASSERT_FALSE(box.Empty());
    int darker = 0;
    for (int y = box.top; y <= box.bottom; ++y)
        for (int x = box.left; x <= box.right; ++x)
            darker += pixels.At(x, y)[2] < 200;
    EXPECT_EQ(darker, 0);
}

// Glyph quads drawn where nothing sorts them (a RenderShape that asks for no sorting, before the wall
// behind it) leave the empty parts of their boxes clear: no dark pixel lies farther than two pixels from
// the wall or the ink, only the glyphs' soft edges may keep the black they were drawn over.
TEST_F(TextDrawingTest, UnsortedGlyphQuadsLeaveTheEmptyPartsOfTheirBoxesClear) {
    expectWhite = false;
    const LitBox box = DrawWorld(
        "RenderShape { transparencySorting FALSE shape Shape { appearance Appearance { material Material { "
        "emissiveColor 1 1 1 } } geometry Text { string \"WAVE\" fontStyle FontStyle { size 2 justify "
        "[\"MIDDLE\" \"MIDDLE\"] useFTGL FALSE } } } }\n"
        "Transform { translation 0 0 -2 children Shape { appearance Appearance { material Material { "
        "emissiveColor 0 0 1 } } geometry Box { size 20 20 0.1 } } }");
    ASSERT_FALSE(box.Empty());
    auto bright = [&](int x, int y) {
        const auto p = pixels.At(x, y);
        return std::min({p[0], p[1], p[2]}) > 150;
    };
    int farFromLight = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto p = pixels.At(x, y);
            if (std::max({p[0], p[1], p[2]}) >= 40)
                continue;
            bool near = false;
            for (int ny = std::max(y - 2, 0); ny <= std::min(y + 2, kHeight - 1); ++ny)
                for (int nx = std::max(x - 2, 0); nx <= std::min(x + 2, kWidth - 1); ++nx)
                    near = near || bright(nx, ny);
            farFromLight += !near;
        }
    EXPECT_EQ(0, farFromLight);
}

// Ink of a white text 10 units away: pieces (8-connected, lit at least a quarter) and pixels.
std::pair<int, int> InkOf(const SnapshotPixels& pixels, int width, int height) {
    std::vector<int> piece(static_cast<size_t>(width * height), -1);
    int pieces = 0;
    int lit = 0;
    auto isInk = [&](int x, int y) {
        const auto p = pixels.At(x, y);
        return std::max({p[0], p[1], p[2]}) >= 64;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!isInk(x, y) || piece[static_cast<size_t>(y * width + x)] >= 0)
                continue;
            std::vector<std::pair<int, int>> open{{x, y}};
            piece[static_cast<size_t>(y * width + x)] = pieces;
            while (!open.empty()) {
                const auto [px, py] = open.back();
                open.pop_back();
                ++lit;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || !isInk(nx, ny) ||
                            piece[static_cast<size_t>(ny * width + nx)] >= 0)
                            continue;
                        piece[static_cast<size_t>(ny * width + nx)] = pieces;
                        open.emplace_back(nx, ny);
                    }
            }
            ++pieces;
        }
    }
    return {pieces, lit};
}

// Small filled text stays whole with and without multisampling: without it the glyphs' contours are
// drawn as lines too, so strokes narrower than a pixel still show. Each letter of "H U N T" (some six
// pixels high) is one piece of ink, and the single-sampled text has about as much ink as the
// multisampled; text that breaks up falls into more pieces with far less ink.
TEST_F(TextDrawingTest, SmallOutlineTextStaysWholeWithoutMultisampling) {
    const std::string file = (pixels.Folder() / "small.wrl").string();
    std::ofstream(file) << "#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n" +
                               WhiteShape("Text { string \"H U N T\" fontStyle FontStyle { family \"SANS\" size 0.5 "
                                          "justify [\"MIDDLE\", \"MIDDLE\"] } }") + "\n";
    int ink[2] = {0, 0};
    for (const bool multisampled : {false, true}) {
        SCOPED_TRACE(multisampled ? "multisampled" : "single-sampled");
        worldload::SnapshotOptions options;
        options.url = file;
        options.outputPath = (pixels.Folder() / "small.png").string();
        options.width = kWidth;
        options.height = kHeight;
        options.seconds = 0.05;
        options.flags = {{"config/rendering/openGL/antiAliasing", multisampled}};
        std::string log;
        ASSERT_EQ(worldload::TakeSnapshot(options, log), worldload::SnapshotResult::Written) << log;
        ASSERT_TRUE(pixels.Load(options.outputPath));
        const auto [pieces, lit] = InkOf(pixels, kWidth, kHeight);
        EXPECT_EQ(pieces, 4);
        ink[multisampled ? 1 : 0] = lit;
    }
    EXPECT_GT(ink[1], 15);
    EXPECT_GE(ink[0] * 4, ink[1] * 3);
}

// Atlas text seen from afar (glyphs rasterised at 96 pixels shown some six high) is minified through the
// atlas's smaller levels: it keeps about as much ink as the filled glyphs of the same text, where
// sampling the full-size atlas alone drops most of its strokes.
TEST_F(TextDrawingTest, DistantAtlasTextKeepsItsStrokes) {
    const std::string style = "family \"SANS\" size 0.5 justify [\"MIDDLE\", \"MIDDLE\"]";
    std::string log;
    ASSERT_TRUE(pixels.Render("#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\n" +
                                  WhiteShape("Text { string \"H U N T\" fontStyle FontStyle { " + style + " } }"),
                              kWidth, kHeight, log))
        << log;
    const int filled = InkOf(pixels, kWidth, kHeight).second;
    ASSERT_TRUE(pixels.Render("#VRML V2.0 utf8\nViewpoint { position 0 0 10 }\nShape { appearance Appearance { "
                              "material Material { emissiveColor 1 1 1 } } geometry Text { string \"H U N T\" "
                              "fontStyle FontStyle { " + style + " useFTGL FALSE } } }\n",
                              kWidth, kHeight, log))
        << log;
    const int atlas = InkOf(pixels, kWidth, kHeight).second;
    EXPECT_GT(filled, 15);
    EXPECT_GE(atlas * 2, filled) << atlas << " of " << filled;
}

} // namespace
