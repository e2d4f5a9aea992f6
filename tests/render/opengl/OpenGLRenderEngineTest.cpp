#include "render/opengl/OpenGLRenderEngine.h"

#include <sstream>
#include <utility>

#include "render/opengl/StatisticsText.h"
#include "render/opengl/gl/GLInfoReport.h"
#include "platform/gl/GLContext.h"
#include "render/opengl/GLTestSupport.h"
#include "services/sysinfo/SystemProperties.h"

namespace core {
namespace {

using kelvra_gl_test::EngineTest;
using kelvra_gl_test::PaintScene;

using Pixel = std::array<uint8_t, 3>;
const Pixel kRed{255, 0, 0};
const Pixel kGreen{0, 255, 0};
const Pixel kBlue{0, 0, 255};

TEST_F(EngineTest, InitReportsTheSurfaceAndTheGL) {
    EXPECT_TRUE(engine->IsInitialized());
    const std::string& text = registry.GetSystemInformationText();
    EXPECT_NE(std::string::npos, text.find("Graphics:\r\n==========\r\nPixelFormat\r\n\tColorBits: 24, DepthBits: "));
    for (const char* label : {"Graphics Card:\r\n\t", "\r\nVendor:\r\n\t", "\r\nOpenGL extensions:\r\n\t",
                              "\r\nGLSL version:\r\n\t", "\r\nMax Texture Size:\r\n\t", "\r\nMax Draw Buffers:\r\n\t",
                              "\r\nDoublebuffer:\r\n\tEnabled"})
        EXPECT_NE(std::string::npos, text.find(label)) << label;
    const SystemProperties& properties = registry.GetSystemProperties();
    EXPECT_FALSE(properties.openGLRenderer.empty());
    EXPECT_EQ(VendorCodeOf(properties.openGLVendor), properties.openGLVendorCode);
    EXPECT_GT(properties.maxTextureSize, 0u);
    EXPECT_TRUE(properties.shaderSupport);
    // From GL 3.0 on the extension text holds only the platform's list.
    EXPECT_EQ(0u, properties.openGLExtensions.find("GLX_"));
    EXPECT_EQ(static_cast<int32_t>(properties.maxTextureSize), engine->GetMaxTextureSize());
    EXPECT_GE(engine->GetMaxCombinedTextureImageUnits(), engine->GetMaxTextureUnits());
    // No driver date exists here, and an unknown age is never old.
    EXPECT_EQ(std::string::npos, registry.GetLogText().find("days old"));
    // Only the GPU-association extension counts the GPUs; without it the line is left out.
    if (!engine->GetRenderContext()->HasPlatformExtension("GLX_AMD_gpu_association")) {
        EXPECT_EQ(std::string::npos, text.find("Number of GPUs"));
        EXPECT_EQ(properties.gpuCount, 1);
    } else {
        EXPECT_NE(std::string::npos, text.find(GpuCountReport(properties.gpuCount) + "Graphics Card:\r\n\t"));
    }
}

TEST(GLInfoReportTest, TheGpuCountLineNamesSeveralGpusCrossfire) {
    const std::pair<int, const char*> rows[] = {{0, "Number of GPUs:\r\n\t0\r\n"},
                                                {1, "Number of GPUs:\r\n\t1\r\n"},
                                                {2, "Number of GPUs:\r\n\t2 (Crossfire)\r\n"}};
    for (const auto& [count, line] : rows)
        EXPECT_EQ(line, GpuCountReport(count)) << count;
}

TEST_F(EngineTest, ExtensionLinesAreSorted) {
    const std::string& text = registry.GetSystemInformationText();
    const size_t begin = text.find("\r\nOpenGL extensions:\r\n") + 22;
    const size_t end = text.find("\r\nGLU version:");
    std::istringstream lines(text.substr(begin, end - begin));
    std::string previous, line;
    int count = 0;
    while (std::getline(lines, line)) {
        if (line.empty() || line == "\r")
            continue;
        EXPECT_LE(previous, line);
        previous = line;
        ++count;
    }
    EXPECT_GT(count, 50);
    EXPECT_NE(std::string::npos, text.find("\tGLX_ARB_create_context\r\n"));
}

TEST_F(EngineTest, QueueDrawsFrontFirstAndClearsTheFlags) {
    std::vector<PaintScene*> order;
    PaintScene mainScene({0.0f, 1.0f, 0.0f}, 0.0f, 0.5f, &order);
    PaintScene shadowScene({1.0f, 0.0f, 0.0f}, 0.0f, 1.0f, &order);
    engine->QueueBack(&mainScene);
    engine->QueueFront(&shadowScene);
    EXPECT_TRUE(mainScene.IsQueued());
    engine->BeginFrame();
    engine->RenderFrame();
    ASSERT_EQ(2u, order.size());
    EXPECT_EQ(&shadowScene, order[0]);
    EXPECT_TRUE(mainScene.wasQueuedWhileDrawing);
    EXPECT_FALSE(mainScene.IsQueued());
    EXPECT_FALSE(shadowScene.IsQueued());
    EXPECT_EQ(0u, engine->GetQueueLength());
    EXPECT_EQ(kGreen, WindowPixel(5, 5));
    EXPECT_EQ(kRed, WindowPixel(60, 40));
}

TEST_F(EngineTest, EmptyFrameShowsTheWorldsClearColour) {
    scene.SetClearColor({0.0f, 0.0f, 1.0f});
    engine->BeginFrame();
    engine->RenderFrame();
    EXPECT_EQ(kBlue, WindowPixel(30, 20));
    // Without a current world the frame is black.
    registry.SetCurrentScene(nullptr);
    engine->RenderFrame();
    EXPECT_EQ((Pixel{0, 0, 0}), WindowPixel(30, 20));
}

TEST_F(EngineTest, CaptureRendersOffscreenAndShowsTheFrame) {
    scene.SetViewportSize(kWidth, kHeight);
    engine->SetCapture(true, 40, 30);
    engine->BeginFrame();
    EXPECT_EQ(40, scene.GetViewportWidth());
    EXPECT_EQ(30, scene.GetViewportHeight());
    PaintScene left({0.0f, 1.0f, 0.0f}, 0.0f, 0.25f);
    PaintScene right({0.0f, 0.0f, 1.0f}, 0.75f, 1.0f);
    engine->QueueBack(&left);
    engine->QueueBack(&right);
    engine->RenderFrame();
    int width = 0, height = 0;
    const uint8_t* pixels = engine->GetCapturedFrame(width, height);
    ASSERT_NE(nullptr, pixels);
    ASSERT_EQ(40, width);
    ASSERT_EQ(30, height);
    auto captured = [&](int x, int y) {
        const uint8_t* at = pixels + (static_cast<size_t>(y) * 40 + static_cast<size_t>(x)) * 3;
        return Pixel{at[0], at[1], at[2]};
    };
    // The target is bound (and cleared to transparent black) around each scene, so only the last survives.
    EXPECT_EQ((Pixel{0, 0, 0}), captured(2, 2));
    EXPECT_EQ(kBlue, captured(38, 28));
    // The window shows the captured frame stretched over it.
    EXPECT_EQ(kBlue, WindowPixel(kWidth - 2, kHeight - 2));

    engine->SetCapture(false, 0, 0);
    EXPECT_EQ(nullptr, engine->GetCapturedFrame(width, height));
    EXPECT_EQ(kWidth, scene.GetViewportWidth());
    EXPECT_EQ(kHeight, scene.GetViewportHeight());
}

TEST_F(EngineTest, CaptureOffBeforeAnyFrameLeavesTheViewport) {
    scene.SetViewportSize(10, 10);
    engine->SetCapture(true, 40, 30);
    engine->SetCapture(false, 0, 0);
    EXPECT_EQ(10, scene.GetViewportWidth());
}

TEST_F(EngineTest, SettingsAreClampedToTheGLOnceReady) {
    registry.SetSetting("config/rendering/openGL/texMinFilter", 7);
    registry.SetSetting("config/rendering/maxTextureSize", 0);
    registry.SetSetting("config/rendering/maxTextureUnits", 0);
    const uint32_t filter = engine->GetTexMinFilter();
    engine->ApplySettings();
    EXPECT_EQ(filter, engine->GetTexMinFilter());
    EXPECT_EQ(static_cast<int32_t>(registry.GetSystemProperties().maxTextureSize), engine->GetMaxTextureSize());
    EXPECT_EQ(0, engine->GetMaxTextureUnits());
    registry.SetSetting("config/rendering/openGL/texMinFilter", 1);
    engine->ApplySettings();
    EXPECT_EQ(0x2601u, engine->GetTexMinFilter());
    EXPECT_EQ(600, engine->ClampTextureSize(600));
    EXPECT_EQ(engine->GetMaxTextureSize(), engine->ClampTextureSize(1 << 30));
}

TEST_F(EngineTest, SRGBFollowsTheWishAtTheNextFrame) {
    engine->SetSRGBFramebuffer(true);
    EXPECT_FALSE(engine->IsSRGBActive());
    engine->BeginFrame();
    const bool active = engine->IsSRGBActive();
    GLboolean enabled = glIsEnabled(GL_FRAMEBUFFER_SRGB);
    EXPECT_EQ(active, enabled == GL_TRUE);
    engine->SetSRGBFramebuffer(false);
    engine->BeginFrame();
    EXPECT_FALSE(engine->IsSRGBActive());
    EXPECT_FALSE(glIsEnabled(GL_FRAMEBUFFER_SRGB));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(EngineTest, VideoMemoryIsUnknownWithoutTheVendorQueries) {
    if (glewIsSupported("GL_NVX_gpu_memory_info") || GLEW_ATI_meminfo)
        GTEST_SKIP() << "the driver tells its free memory";
    EXPECT_EQ(-1, engine->GetFreeTextureMemory());
    EXPECT_EQ(-1, engine->GetFreeVertexBufferMemory());
    EXPECT_EQ(-1, engine->GetFreeRenderbufferMemory());
    EXPECT_EQ("Texture free memory (mb): unknown", engine->DescribeVideoMemory());
}

TEST_F(EngineTest, ReleaseMakesTheEngineNotReady) {
    EXPECT_TRUE(engine->Release());
    EXPECT_FALSE(engine->IsInitialized());
    EXPECT_EQ(nullptr, engine->GetBackend());
    // Frames and resizes of a released engine do nothing.
    engine->Resize(10, 10);
    engine->BeginFrame();
    engine->RenderFrame();
    // A second engine after the first was released starts as well.
    ASSERT_TRUE(engine->Initialize(0, 8, 8));
}

class CoreProfileEngineTest : public EngineTest {
    void Configure() override { registry.SetSetting("config/rendering/openGL/coreProfile", true); }
};

TEST_F(CoreProfileEngineTest, CoreProfileIsReadAndRefused) {
    EXPECT_NE(std::string::npos, registry.GetLogText().find("A core-profile OpenGL context is not supported"));
    // Fixed-function calls still work.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

class MultisampleEngineTest : public EngineTest {
    void Configure() override {
        registry.SetSetting("config/rendering/openGL/antiAliasingSamplePerPixel", 64);
        registry.SetSetting("config/interface/contentInfo", true);
        registry.ReadInterfaceSettings();
        engine->ApplySettings();
    }
};

TEST_F(MultisampleEngineTest, TooManySamplesFallBackToFewer) {
    const std::string log = registry.GetLogText();
    EXPECT_NE(std::string::npos, log.find("Unable to enable multisampling with 64 samples per pixel"));
    EXPECT_EQ(64, engine->GetSamplesPerPixel());
    if (engine->GetAntiAliasing())
        EXPECT_NE(std::string::npos, log.find("Enabling multisampling with "));
    else
        EXPECT_NE(std::string::npos, log.find("Cannot initialize antialiasing, switching to non-antialiasing mode."));
    EXPECT_EQ(engine->GetAntiAliasing(), registry.GetSystemProperties().antiAliased);
}

TEST(FormatGroupedNumber, GroupsThousands) {
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "0"},           {999, "999"},           {1000, "1 000"},           {12005, "12 005"},
        {1234567, "1 234 567"}, {1000000, "1 000 000"}, {1002003, "1 002 003"}, {4294967295u, "4294 967 295"},
    };
    for (const auto& [n, text] : cases) {
        std::ostringstream out;
        FormatGroupedNumber(out, n);
        EXPECT_EQ(text, out.str()) << n;
        // The stream's fill is left as it was.
        EXPECT_EQ(' ', out.fill());
    }
}

TEST(SoftwareRenderer, MesaSoftwareRasterisersAreKnownByName) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"", false},
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(software, IsSoftwareRenderer(renderer)) << renderer;
}

// The render engine here is Mesa's software one, whose visuals carry no slow caveat: the renderer's name
// still makes the properties say so and warns once.
TEST_F(EngineTest, ASoftwareRendererIsReportedAsNotAccelerated) {
    const SystemProperties& properties = registry.GetSystemProperties();
    if (!IsSoftwareRenderer(properties.openGLRenderer))
        GTEST_SKIP() << "a hardware renderer: " << properties.openGLRenderer;
    EXPECT_FALSE(properties.hardwareAccelerated);
    const std::string log = registry.GetLogText();
    const std::string warning = "Performance warning: No hardware acceleration! ";
    ASSERT_NE(std::string::npos, log.find(warning)) << log;
    EXPECT_EQ(log.find(warning), log.rfind(warning));
}

TEST(VendorCode, MatchesCaseSensitivelyInOrder) {
    const std::pair<const char*, int> cases[] = {
        {"ATI Technologies Inc.", 1}, {"NVIDIA and AMD", 2}, {"Intel Open Source Technology Center", 3},
        {"Mesa", 0},                  {"intel", 0},          {"Advanced Micro Devices, Inc. (AMD)", 1},
    };
    for (const auto& [vendor, code] : cases)
        EXPECT_EQ(code, VendorCodeOf(vendor)) << vendor;
}

} // namespace
} // namespace core
