/*
 * Renders whole frames through the engine and reads pixels back to check the statistics overlay
 * and the frame capture. The fixture makes a scene current, starts an engine on it and leaves the
 * GL context current, so a test can switch a feature on, run BeginFrame and RenderFrame, and then
 * inspect the window, the capture or the log. The last test needs none of this and checks only the
 * text lines built from the counters.
 */
#include "render/opengl/GLTestSupport.h"

#include <string>

#include "core/module/RenderStatistics.h"
#include "render/opengl/StatisticsText.h"
#include "services/fonts/ScopedFontConfiguration.h"

namespace kelvra_gl_test {
namespace {

using Pixel = std::array<uint8_t, 3>;

// A window large enough for the statistics band to end above its bottom.
class OverlayEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip here returns before the engine exists, and TearDown still runs, which is harmless
        // because resetting an empty pointer does nothing.
        if (!HaveDisplay())
            GTEST_SKIP() << "no X display";
        registry.SetCurrentScene(&scene);
        scene.SetViewportSize(kWidth, kHeight);
        engine = std::make_unique<core::OpenGLRenderEngine>(&registry);
        ASSERT_TRUE(engine->Initialize(0, kWidth, kHeight)) << registry.GetLogText();
        engine->MakeCurrent();
    }
    void TearDown() override {
        // The engine goes first, while the scene it was drawing is still registered.
        engine.reset();
        registry.SetCurrentScene(nullptr);
    }
    Pixel WindowPixel(int x, int y) {
        Pixel pixel{};
        // Alignment 1 keeps RGB rows free of padding. GL counts y from the bottom, so kHeight - 4
        // is near the top edge.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        return pixel;
    }

    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;
    core::Registry registry;
    BareScene scene;
    std::unique_ptr<core::OpenGLRenderEngine> engine;
};

TEST_F(OverlayEngineTest, StatisticsDarkenABandAtTheTopAndWriteOnIt) {
    scene.SetClearColor({1.0f, 0.0f, 0.0f});
    engine->GetStatistics().enabled = true;
    engine->BeginFrame();
    engine->RenderFrame();
    // The overlay switches itself off when it has no font, so this must hold before the pixels
    // mean anything.
    ASSERT_TRUE(engine->GetStatistics().enabled) << registry.GetLogText();
    // Half-transparent black over red at the top right, where no text reaches; the bottom stays red.
    const Pixel top = WindowPixel(kWidth - 4, kHeight - 4);
    // Half of red's 255 is 127.5, with a tolerance of 4 for blending and rounding.
    EXPECT_NEAR(128, top[0], 4);
    EXPECT_EQ(0, top[1]);
    EXPECT_EQ((Pixel{255, 0, 0}), WindowPixel(kWidth - 4, 4));
    // The first line's white text shows through the band at its left.
    std::vector<uint8_t> firstLine(120 * 24 * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, kHeight - 24, 120, 24, GL_RGB, GL_UNSIGNED_BYTE, firstLine.data());
    bool text = false;
    // Starting at 1 in steps of 3 visits only the green bytes. The red background has no green, so
    // a value above 60 can come only from the white text.
    for (size_t i = 1; i < firstLine.size() && !text; i += 3)
        text = firstLine[i] > 60;
    EXPECT_TRUE(text);
}

TEST_F(OverlayEngineTest, TheFrameRateShownIsTheOneTheMainWindowMeasures) {
    engine->GetStatistics().enabled = true;
    engine->GetStatistics().frameRate = 33.5f;
    // This frame time is set so that a rate worked out from it would replace 33.5 in the three
    // frames below.
    registry.SetFrameTime(0.5f);
    for (int frame = 0; frame < 3; ++frame) {
        engine->BeginFrame();
        engine->RenderFrame();
    }
    ASSERT_TRUE(engine->GetStatistics().enabled) << registry.GetLogText();
    EXPECT_FLOAT_EQ(33.5f, engine->GetShownFrameRate());
}

TEST_F(OverlayEngineTest, WithoutAFontStatisticsSwitchOff) {
    // The empty font configuration has to be in place before the frame is drawn and lasts until
    // the test ends.
    core::ScopedFontConfiguration noFonts({});
    engine->GetStatistics().enabled = true;
    engine->BeginFrame();
    engine->RenderFrame();
    EXPECT_FALSE(engine->GetStatistics().enabled);
    EXPECT_NE(std::string::npos, registry.GetLogText().find(".. Statistics disabled"));
}

TEST_F(OverlayEngineTest, CaptureGoesThroughAMultisampledTargetWhenAntiAliasing) {
    engine->SetCapture(true, 40, 30);
    engine->BeginFrame();
    // Blue covers the right half: columns 20 to 39 of the 40 wide capture.
    PaintScene right({0.0f, 0.0f, 1.0f}, 0.5f, 1.0f);
    engine->QueueBack(&right);
    engine->RenderFrame();
    // The sample count depends on the driver, so the expectation is derived from what the engine
    // reports instead of being fixed.
    EXPECT_EQ(engine->GetAntiAliasing() && engine->GetSamplesPerPixel() > 1, engine->IsCaptureMultisampled());
    int width = 0, height = 0;
    const uint8_t* pixels = engine->GetCapturedFrame(width, height);
    ASSERT_NE(nullptr, pixels);
    ASSERT_EQ(40, width);
    // Rows are 40 pixels of 3 bytes, so column 35 of row 10 starts at byte 1305. Column 5, checked
    // next, lies in the unpainted half.
    const uint8_t* at = pixels + (static_cast<size_t>(10) * 40 + 35) * 3;
    EXPECT_EQ((Pixel{0, 0, 255}), (Pixel{at[0], at[1], at[2]}));
    at = pixels + (static_cast<size_t>(10) * 40 + 5) * 3;
    EXPECT_EQ((Pixel{0, 0, 0}), (Pixel{at[0], at[1], at[2]}));
    engine->SetCapture(false, 0, 0);
    EXPECT_FALSE(engine->IsCaptureMultisampled());

    registry.SetSetting("config/rendering/openGL/antiAliasingSamplePerPixel", 1);
    // The changed setting takes effect through this call. One sample per pixel must then capture
    // without a multisampled target and still deliver a frame.
    engine->ApplySettings();
    engine->SetCapture(true, 40, 30);
    engine->BeginFrame();
    engine->RenderFrame();
    EXPECT_FALSE(engine->IsCaptureMultisampled());
    EXPECT_NE(nullptr, engine->GetCapturedFrame(width, height));
}

TEST(StatisticsLines, ShowTheCountersInOrder) {
    core::RenderStatistics statistics;
    // Triangle and line counts are grouped in threes by spaces, while the visit counters are
    // printed plainly, as 4321 shows.
    statistics.trianglesRendered = 1234567;
    statistics.trianglesShown = 12005;
    statistics.linesRendered = 1000;
    statistics.shapesVisited = 4321;
    statistics.groupsVisited = 12;
    statistics.text = "note";
    core::TextureResidency textures{3, 4, 1, 2, 7};
    const std::vector<std::string> lines =
        core::BuildStatisticsLines(statistics, textures, 25.5f, "Texture free memory (mb): unknown");
    const std::vector<std::string> expected = {
        "# triangles rendered: 1 234 567 ( 12 005 )",
        "Resident textures: 3 / 4 (total), 1 / 2 (active), 7 (instances)",
        "# lines rendered: 1 000",
        "# points rendered: 0",
        "# shapes visited: 4321",
        "# grouping nodes visited: 12",
        "# fps: 25.5",
        "note",
        "Texture free memory (mb): unknown",
    };
    EXPECT_EQ(expected, lines);
}

} // namespace
} // namespace kelvra_gl_test
