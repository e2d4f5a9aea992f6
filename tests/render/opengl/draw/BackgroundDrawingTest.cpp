#include <gtest/gtest.h>

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/module/RenderStatistics.h"
#include "nodes/structure/Background2D.h"
#include "render/opengl/SnapshotPixels.h"
#include "render/opengl/draw/DrawTestSupport.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

class BackgroundDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // Draws a world of one viewpoint and the background.
    bool Draw(const std::string& orientation, const std::string& background,
              const std::string& position = "0 0 0") {
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\n"
                                  "Viewpoint { position " +
                                  position + " orientation " + orientation + " }\n" + background + "\n";
        log.clear();
        const bool ok = pixels.Render(world, 64, 48, log);
        EXPECT_TRUE(ok) << log;
        return ok;
    }
    // A 4 x 4 PNG of one colour beside the world.
    void WriteImage(const std::string& name, unsigned char r, unsigned char g, unsigned char b) {
        kelvra_snapshot_test::WriteSolidPng((pixels.Folder() / name).string(), r, g, b);
    }

    std::string log;

    SnapshotPixels pixels{::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Red, green and blue over 200 for the named channel, the others under 60.
void ExpectMostly(const std::array<int, 3>& pixel, int channel, const char* where) {
    for (int c = 0; c < 3; ++c) {
        if (c == channel)
            EXPECT_GT(pixel[c], 200) << where << " channel " << c;
        else
            EXPECT_LT(pixel[c], 60) << where << " channel " << c;
    }
}

constexpr const char* kSkyAndGround = "Background { skyColor [0 0 1, 1 0 0] skyAngle 1.5708\n"
                                      "  groundColor [0 1 0, 0 1 0] groundAngle 1.5708 }";

TEST_F(BackgroundDrawingTest, SkyBandsRunFromTheZenithToTheHorizonAndTheGroundLiesBelow) {
    // Looking level: just above the middle the sky has the horizon colour, the lower rows are ground.
    ASSERT_TRUE(Draw("0 0 1 0", kSkyAndGround));
    ExpectMostly(pixels.At(32, 20), 0, "above the horizon");
    ExpectMostly(pixels.At(32, 40), 1, "ground");
    ExpectMostly(pixels.At(2, 46), 1, "ground corner");
    // The top row is between the two colours, nearer the horizon's.
    const auto top = pixels.At(32, 0);
    EXPECT_GT(top[0], top[2]);
    EXPECT_GT(top[2], 10);

    // Looking straight up: the zenith colour in the middle.
    ASSERT_TRUE(Draw("1 0 0 1.5708", kSkyAndGround));
    ExpectMostly(pixels.At(32, 24), 2, "zenith");
    // Looking straight down: all ground.
    ASSERT_TRUE(Draw("1 0 0 -1.5708", kSkyAndGround));
    ExpectMostly(pixels.At(32, 24), 1, "nadir");
    ExpectMostly(pixels.At(0, 0), 1, "nadir corner");
}

TEST_F(BackgroundDrawingTest, TheSkyTurnsWithTheViewNotWithTheViewer) {
    // A viewer far from the origin sees the same sky; a turn about the vertical keeps the horizon.
    const std::string world = "Background { skyColor [0 0 1, 1 0 0] skyAngle 1.5708 groundColor 0 1 0 }";
    ASSERT_TRUE(Draw("0 1 0 2.5", world, "500 -300 40"));
    ExpectMostly(pixels.At(32, 20), 0, "turned, above the horizon");
    ExpectMostly(pixels.At(32, 40), 1, "turned, ground");
    // A Transform turned upside down puts the ground above and the sky below.
    ASSERT_TRUE(Draw("0 0 1 0", "Transform { rotation 1 0 0 3.14159 children " + world + " }"));
    ExpectMostly(pixels.At(32, 8), 1, "upside down, ground above");
    ExpectMostly(pixels.At(32, 28), 0, "upside down, horizon colour below");
}

TEST_F(BackgroundDrawingTest, OneSkyColourClearsTheWindow) {
    ASSERT_TRUE(Draw("0 0 1 0", "Background { skyColor 1 1 0 }"));
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 47}, std::pair{32, 24}}) {
        const auto pixel = pixels.At(x, y);
        EXPECT_GT(pixel[0], 250);
        EXPECT_GT(pixel[1], 250);
        EXPECT_LT(pixel[2], 5);
    }
    // A single ground colour with its angle covers the lower half only.
    ASSERT_TRUE(Draw("0 0 1 0", "Background { skyColor 1 1 0 groundColor 0 1 0 groundAngle 1.5708 }"));
    ExpectMostly(pixels.At(32, 40), 1, "ground");
    EXPECT_GT(pixels.At(32, 8)[0], 250);
}

// The six sides in the order back, bottom, front, left, right, top, with the view that looks at each and
// the colour of its image.
struct PanoramaSide {
    const char* name;
    const char* orientation;
    std::array<unsigned char, 3> color;
};
constexpr PanoramaSide kPanoramaSides[] = {
    {"back", "0 1 0 3.14159", {255, 0, 0}},    {"bottom", "1 0 0 -1.5708", {0, 255, 0}},
    {"front", "0 0 1 0", {0, 0, 255}},         {"left", "0 1 0 1.5708", {255, 255, 0}},
    {"right", "0 1 0 -1.5708", {0, 255, 255}}, {"top", "1 0 0 1.5708", {255, 0, 255}},
};

void ExpectColor(const std::array<int, 3>& pixel, const std::array<unsigned char, 3>& color, const char* where) {
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(pixel[c], color[c], 30) << where << " channel " << c;
}

TEST_F(BackgroundDrawingTest, EachPanoramaImageShowsInItsDirectionOverTheSky) {
    std::string background = "Background { skyColor 0.5 0.5 0.5";
    for (const PanoramaSide& side : kPanoramaSides) {
        WriteImage(std::string(side.name) + ".png", side.color[0], side.color[1], side.color[2]);
        background += std::string(" ") + side.name + "Url \"" + side.name + ".png\"";
    }
    background += " }";
    for (const PanoramaSide& side : kPanoramaSides) {
        ASSERT_TRUE(Draw(side.orientation, background));
        EXPECT_EQ(std::string::npos, log.find("Cannot load")) << log;
        ExpectColor(pixels.At(32, 24), side.color, side.name);
        ExpectColor(pixels.At(4, 4), side.color, side.name);
    }
}

TEST_F(BackgroundDrawingTest, TextureBackgroundSidesAreTextureNodes) {
    WriteImage("front.png", 0, 0, 255);
    const std::string background = "TextureBackground { skyColor 0.5 0.5 0.5\n"
                                   "  frontTexture ImageTexture { url \"front.png\" }\n"
                                   "  leftTexture PixelTexture { image 1 1 3 0xFF0000 } }";
    ASSERT_TRUE(Draw("0 0 1 0", background));
    ExpectColor(pixels.At(32, 24), {0, 0, 255}, "front");
    ASSERT_TRUE(Draw("0 1 0 1.5708", background));
    ExpectColor(pixels.At(32, 24), {255, 0, 0}, "left");
    // A side without a texture shows the sky.
    ASSERT_TRUE(Draw("0 1 0 3.14159", background));
    ExpectColor(pixels.At(32, 24), {128, 128, 128}, "back");
}

TEST_F(BackgroundDrawingTest, AMultiTextureSideGivesEveryUnitTheSidesCoordinates) {
    // The second unit replaces the first with an image that is blue on the left half and green on the right.
    const std::string background =
        "TextureBackground { frontTexture MultiTexture { mode [\"REPLACE\" \"REPLACE\"] texture [\n"
        "  PixelTexture { image 1 1 3 0xFF0000 } PixelTexture { image 4 1 3 0x0000FF 0x0000FF 0x00FF00 0x00FF00 } ] } }";
    ASSERT_TRUE(Draw("0 0 1 0", background));
    ExpectColor(pixels.At(16, 24), {0, 0, 255}, "left");
    ExpectColor(pixels.At(48, 24), {0, 255, 0}, "right");
}

TEST_F(BackgroundDrawingTest, ASideThatDoesNotLoadLeavesTheColourAndIsReportedOnce) {
    WriteImage("top.png", 255, 0, 255);
    ASSERT_TRUE(Draw("0 0 1 0", "Background { skyColor 1 1 0 frontUrl [\"missing.png\", \"gone.png\"]"
                                " topUrl \"top.png\" backUrl \"\" }"));
    EXPECT_GT(pixels.At(32, 24)[0], 250);
    EXPECT_GT(pixels.At(32, 24)[1], 250);
    EXPECT_LT(pixels.At(32, 24)[2], 5);
    EXPECT_NE(std::string::npos, log.find("Cannot load missing.png")) << log;
    EXPECT_EQ(std::string::npos, log.find("Cannot load gone.png")) << log;
    // An empty url is quiet.
    EXPECT_EQ(std::string::npos, log.find("Cannot load \n")) << log;
    // The side that loaded still shows.
    ASSERT_TRUE(Draw("1 0 0 1.5708", "Background { skyColor 1 1 0 frontUrl \"missing.png\" topUrl \"top.png\" }"));
    ExpectColor(pixels.At(32, 24), {255, 0, 255}, "top");
}

TEST_F(BackgroundDrawingTest, ABackground2DStretchesItsImageOverItsColour) {
    // Red over green, top row first; the blue colour shows only where no image is.
    kelvra_snapshot_test::WriteTwoBandPng((pixels.Folder() / "bands.png").string(), {255, 0, 0}, {0, 255, 0});
    for (const char* url : {"\"bands.png\"", "\"missing.png\""}) {
        log.clear();
        ASSERT_TRUE(pixels.Render(std::string("#VRML V2.0 utf8\nLayer2D { background Background2D { backColor 0 0 1 "
                                              "url ") + url + " } }\n",
                                  64, 48, log))
            << log;
        if (url[1] == 'b') {
            ExpectMostly(pixels.At(32, 4), 0, "top");
            ExpectMostly(pixels.At(32, 44), 1, "bottom");
        } else {
            ExpectMostly(pixels.At(32, 24), 2, "colour");
        }
    }
}

class Background2DDrawingTest : public kelvra_draw_test::DrawPixelTest {};

TEST_F(Background2DDrawingTest, FillsTheViewportOnlyInItsColour) {
    auto background = nodes.MakeNode<core::Background2D>("Background2D");
    ASSERT_TRUE(background);
    background->backColor.GetValue() = core::Color3<float>(1, 0, 0);
    core::OpenGLRenderVisitor visitor{&registry};
    visitor.SetRenderEngine(engine.get());
    core::RenderStatistics& statistics = engine->GetStatistics();
    statistics.enabled = true;
    statistics.trianglesRendered = 0;
    // A layer's rectangle in the middle of the window.
    glViewport(16, 12, 32, 24);
    visitor.DrawBackground2D(*background);
    glViewport(0, 0, kWidth, kHeight);
    EXPECT_CHANNELS_NEAR(WindowPixel(32, 24), 1, 0, 0);
    EXPECT_CHANNELS_NEAR(WindowPixel(2, 2), 0, 0, 0);
    EXPECT_CHANNELS_NEAR(WindowPixel(60, 45), 0, 0, 0);
    EXPECT_EQ(GL_NO_ERROR, glGetError());
    // The colour stands for a clear: no triangles are counted without an image.
    EXPECT_EQ(0, statistics.trianglesRendered);
    statistics.enabled = false;
}

} // namespace
