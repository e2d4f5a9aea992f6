#include <GL/glew.h>
#include <png.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "core/nodefields/MFGenericNode.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "image/ImageLoaders.h"
#include "io/ParsedSceneBinder.h"
#include "io/SceneReaders.h"
#include "media/MediaModules.h"
#include "media/video/AVIEncoder.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "media/video/FFmpegPushingDecoder.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/appearance/Appearance.h"
#include "nodes/appearance/ComposedCubeMapTexture.h"
#include "nodes/appearance/GeneratedCubeMapTexture.h"
#include "nodes/appearance/ImageTexture.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/appearance/PixelTexture3D.h"
#include "core/module/ImageFormat.h"
#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"
#include "core/module/VideoLoaderBase.h"
#include "nodes/appearance/Shape.h"
#include "core/module/RenderStatistics.h"
#include "render/opengl/OpenGLRenderEngine.h"
#include "render/opengl/StatisticsText.h"
#include "render/opengl/RenderScenes.h"
#include "render/opengl/draw/OpenGLRenderVisitor.h"
#include "render/opengl/draw/MovieTextureCache.h"
#include "render/opengl/draw/TextureCaches.h"
#include "render/opengl/draw/VideoPusherPBO.h"
#include "render/opengl/walk/PreprocessWalk.h"
#include "render/opengl/walk/WalkCaches.h"
#include "render/opengl/GLTestSupport.h"
#include "services/net/DownloadManager.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/util/Base64.h"
#include "services/util/ShellLinkBuilder.h"
#include "image/ImageTestSupport.h"
#include "services/sysinfo/SystemProperties.h"
#include "support/NodeTestEnv.h"

namespace core {
namespace {

using Rgba = std::array<unsigned char, 4>;

// Worlds read from VRML text with image files written beside them, loaded through the download manager
// and the image loaders, on an offscreen engine of the same registry. Drawing looks down -z through a
// frustum that shows a square of side 2 at z = -1 across the whole width: the texture's quadrants
// fall on the frame's quadrants.
class TextureDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
        env.EnableContentMessages();
        RegisterSceneReaders(env.registry);
        RegisterImageLoaders(env.registry);
        env.registry.SetDownloadManager(&downloads);
        engine = std::make_unique<OpenGLRenderEngine>(&env.registry);
        ASSERT_TRUE(engine->Initialize(0, kWidth, kHeight)) << env.registry.GetLogText();
        engine->MakeCurrent();
        folder = std::filesystem::temp_directory_path() /
                 ("kelvra_textures_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        env.registry.SetCurrentScene(nullptr);
        if (env.world)
            env.world->GetChildren().Clear();
        engine.reset();
        env.registry.SetDownloadManager(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // An 8 x 8 PNG (RGB, or RGBA when `alpha`) of the colour `at` gives for each pixel, (0, 0) at the top left.
    void WritePng(const std::string& name, bool alpha, const std::function<Rgba(int, int)>& at) {
        const int channels = alpha ? 4 : 3;
        std::vector<unsigned char> rows(8 * 8 * channels);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                for (int c = 0; c < channels; ++c)
                    rows[(y * 8 + x) * channels + c] = at(x, y)[c];
        FILE* file = std::fopen(Path(name).c_str(), "wb");
        ASSERT_NE(nullptr, file);
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png)) == 0) {
            png_init_io(png, file);
            png_set_IHDR(png, info, 8, 8, 8, alpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            png_write_info(png, info);
            for (int y = 0; y < 8; ++y)
                png_write_row(png, &rows[y * 8 * channels]);
            png_write_end(png, nullptr);
        }
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
    }

    // `baseUrl` is the address the world is read as coming from.
    void Load(const std::string& body, const std::string& baseUrl = "") {
        env.registry.SetCurrentScene(nullptr);
        env.world->GetChildren().Clear();
        ASSERT_TRUE(env.registry.CreateSceneFromString("#VRML V2.0 utf8\n" + body, &env.world->GetChildren(), baseUrl,
                                                       "VRML", false))
            << env.registry.GetLogText();
        ParsedSceneBinder::BindScene(env.world.Get());
        env.registry.SetCurrentScene(&env.world->GetRootScene());
        env.world->GetRootScene().SetViewportSize(kWidth, kHeight);
        if (AvatarBase* avatar = env.world->GetAvatar())
            avatar->SetWorldPosition({0.0f, 0.0f, 10.0f}, Quaternion<float>(0.0f, 0.0f, 0.0f, 1.0f));
    }

    // Draws the world's shapes at z = -1 over `background` and reads the frame back.
    void Draw(const std::array<float, 3>& background = {0, 0, 0}) {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 100.0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glClearColor(background[0], background[1], background[2], 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Matrix4<float> place = Matrix4<float>::Identity();
        place.e[14] = -1.0f;
        OpenGLRenderVisitor& visitor = *engine->GetRenderVisitor();
        visitor.ApplySettings();
        const MFGenericNode& children = env.world->GetChildren();
        for (uint64_t i = 0; i < children.GetCount(); ++i) {
            const NodeBase* node = children.GetNode(i);
            if (dynamic_cast<const Shape*>(node))
                visitor.DrawObject(*node, place);
        }
        glDisable(GL_BLEND);
        glFinish();
    }

    // The pixel in the middle of a quadrant: 0 top left, 1 top right, 2 bottom left, 3 bottom right.
    std::array<int, 3> Quadrant(int quadrant) {
        const int x = quadrant % 2 ? 3 * kWidth / 4 : kWidth / 4;
        const int y = quadrant < 2 ? 3 * kHeight / 4 : kHeight / 4;
        std::array<uint8_t, 3> pixel{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        return {pixel[0], pixel[1], pixel[2]};
    }

    // Draws until the quadrant shows the colour (within the error of a movie's YUV round trip): movie
    // frames that a decoder pushes reach the texture from its own thread.
    bool DrawUntil(int quadrant, int r, int g, int b) {
        for (int attempt = 0; attempt < 150; ++attempt) {
            Draw();
            const std::array<int, 3> pixel = Quadrant(quadrant);
            if (std::abs(pixel[0] - r) <= 12 && std::abs(pixel[1] - g) <= 12 && std::abs(pixel[2] - b) <= 12)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    MovieTexture* MovieOf(uint64_t index) {
        auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(index)->GetAppearanceField().GetNode());
        return dynamic_cast<MovieTexture*>(appearance->texture.GetNode());
    }

    template <class T = NodeBase> T* Child(uint64_t index) {
        return dynamic_cast<T*>(env.world->GetChildren().GetNode(index));
    }
    ImageTexture* TextureOf(uint64_t index) {
        auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(index)->GetAppearanceField().GetNode());
        return dynamic_cast<ImageTexture*>(appearance->texture.GetNode());
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
    DownloadManager downloads{&env.registry};
    std::unique_ptr<OpenGLRenderEngine> engine;
    std::filesystem::path folder;
};

// Red, green over blue, white.
Rgba QuadrantColour(int x, int y) {
    static const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    return colours[(y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)];
}

std::string Rectangle(const std::string& texture) {
    return "Shape { appearance Appearance { texture " + texture +
           " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
           "coordIndex [0 1 2 3 -1] texCoord TextureCoordinate { point [0 0, 1 0, 1 1, 0 1] } } }\n";
}

std::string ImageTextureOf(const std::string& urls) {
    return "ImageTexture { url [" + urls + "] }";
}

// The quadrant image inline: 0xRRGGBB values from the bottom row up.
std::string QuadrantPixelTexture() {
    std::ostringstream image;
    image << "PixelTexture { image 8 8 3";
    for (int y = 7; y >= 0; --y)
        for (int x = 0; x < 8; ++x) {
            const Rgba c = QuadrantColour(x, y);
            image << " " << ((c[0] << 16) | (c[1] << 8) | c[2]);
        }
    return image.str() + " }";
}

void ExpectNear(const std::array<int, 3>& pixel, int r, int g, int b, const std::string& what) {
    EXPECT_NEAR(r, pixel[0], 4) << what;
    EXPECT_NEAR(g, pixel[1], 4) << what;
    EXPECT_NEAR(b, pixel[2], 4) << what;
}

TEST_F(TextureDrawingTest, ImageAndPixelTexturesShowTheirQuadrantsUpright) {
    WritePng("quad.png", false, QuadrantColour);
    // TextureProperties with the DEFAULT filter build no mipmap levels yet sample fully.
    const std::string defaults =
        "ImageTexture { url \"" + Path("quad.png") +
        "\" textureProperties TextureProperties { minificationFilter \"DEFAULT\" magnificationFilter \"DEFAULT\" } }";
    for (const std::string& texture : {ImageTextureOf("\"" + Path("quad.png") + "\""), QuadrantPixelTexture(), defaults}) {
        Load(Rectangle(texture));
        Draw();
        const std::string what = texture.substr(0, 12);
        ExpectNear(Quadrant(0), 255, 0, 0, what + " top left");
        ExpectNear(Quadrant(1), 0, 255, 0, what + " top right");
        ExpectNear(Quadrant(2), 0, 0, 255, what + " bottom left");
        ExpectNear(Quadrant(3), 255, 255, 255, what + " bottom right");
    }
}

// A GIF's first picture shows upright whether it comes from a file, over HTTP or in a data: URL.
TEST_F(TextureDrawingTest, AGifShowsItsPictureFromAFileAnHttpAddressOrADataUrl) {
    const std::vector<std::array<uint8_t, 3>> palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<uint8_t> indices;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            indices.push_back(static_cast<uint8_t>((y >= 4 ? 2 : 0) + (x >= 4 ? 1 : 0)));
    const std::vector<uint8_t> gif = test::MakeGif(8, 8, palette, {indices});
    test::WriteBytes(Path("quad.gif"), gif);
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response served;
    served.body.assign(gif.begin(), gif.end());
    served.headers = {"Content-Type: image/gif"};
    server.Route("/pictures/quad.gif", served);
    const std::string data = "data:image/gif;base64," + Base64Encode(std::string(gif.begin(), gif.end()));
    for (const std::string& url : {Path("quad.gif"), server.Url("/pictures/quad.gif"), data}) {
        const std::string what = url.substr(0, 24);
        Load(Rectangle(ImageTextureOf("\"" + url + "\"")));
        env.TakeLog();
        // A download arrives in a later frame.
        EXPECT_TRUE(DrawUntil(0, 255, 0, 0)) << what << "\n" << env.registry.GetLogText();
        ExpectNear(Quadrant(1), 0, 255, 0, what + " top right");
        ExpectNear(Quadrant(2), 0, 0, 255, what + " bottom left");
        ExpectNear(Quadrant(3), 255, 255, 255, what + " bottom right");
        EXPECT_EQ(env.TakeLog().find("Cannot load"), std::string::npos) << what;
    }
}

TEST_F(TextureDrawingTest, ShapesLoadingOneFileShareOneTextureUntilTheLastLetsGo) {
    WritePng("quad.png", false, QuadrantColour);
    const std::string texture = ImageTextureOf("\"" + Path("quad.png") + "\"");
    Load(Rectangle(texture) + Rectangle(texture) +
         Rectangle("ImageTexture { url \"" + Path("quad.png") + "\" textureProperties TextureProperties {} }"));
    Draw();
    const auto* first = static_cast<ImageTextureRenderCacheOpenGL*>(TextureOf(0)->GetRenderCache());
    const auto* second = static_cast<ImageTextureRenderCacheOpenGL*>(TextureOf(1)->GetRenderCache());
    const auto* third = static_cast<ImageTextureRenderCacheOpenGL*>(TextureOf(2)->GetRenderCache());
    ASSERT_TRUE(first && second && third);
    ASSERT_NE(0u, first->GetTexture());
    EXPECT_EQ(first->GetTexture(), second->GetTexture());
    EXPECT_EQ(3, first->GetComponents());
    EXPECT_EQ(8.0f, TextureOf(1)->resolution_changed.GetValue().x);
    // The engine's default filter is mipmapped; TextureProperties at their defaults ask for no levels.
    EXPECT_NE(first->GetTexture(), third->GetTexture());
    const bool compressed = engine->GetTextureCompression() && GLEW_EXT_texture_compression_s3tc == GL_TRUE;
    EXPECT_EQ(std::string(compressed ? "2D:Y" : "2D:N") + ":Y:0:0" + Path("quad.png"), first->GetKey());
    const std::shared_ptr<SharedTextureTable>& table = engine->GetTextureTable();
    const uint32_t name = first->GetTexture();
    EXPECT_EQ(2, table->GetReferences(name));
    TextureOf(0)->SetRenderCache(nullptr);
    EXPECT_EQ(1, table->GetReferences(name));
    TextureOf(1)->SetRenderCache(nullptr);
    EXPECT_EQ(0, table->GetReferences(name));
    EXPECT_EQ(1u, table->GetCount());
}

TEST_F(TextureDrawingTest, AnImageIsStoredInTheFormatTexturePropertiesAskFor) {
    WritePng("quad.png", false, QuadrantColour);
    struct Case {
        const char* keyword;
        const char* keyPart;
        bool luminance;
        bool message;
    };
    const Case cases[] = {
        {"DEFAULT", ":N:0:0", false, false},
        {"LUMINANCE", ":N:2:0", true, false},
        {"FANCY", ":N:0:0", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        env.TakeLog();
        Load(Rectangle("ImageTexture { url \"" + Path("quad.png") +
                       "\" textureProperties TextureProperties { minificationFilter \"DEFAULT\" format \"" +
                       c.keyword + "\" } }"));
        Draw();
        const auto* cache = static_cast<ImageTextureRenderCacheOpenGL*>(TextureOf(0)->GetRenderCache());
        ASSERT_NE(nullptr, cache);
        EXPECT_NE(std::string::npos, cache->GetKey().find(std::string(c.keyPart) + Path("quad.png")));
        // Stored as luminance, each texel keeps only its red: the red quadrant turns white, the green black.
        if (c.luminance) {
            ExpectNear(Quadrant(0), 255, 255, 255, "top left");
            ExpectNear(Quadrant(1), 0, 0, 0, "top right");
        } else {
            ExpectNear(Quadrant(0), 255, 0, 0, "top left");
            ExpectNear(Quadrant(1), 0, 255, 0, "top right");
        }
        EXPECT_EQ(c.message, env.TakeLog().find("Unhandeled format in TextureProperties (using default): FANCY") !=
                                 std::string::npos);
    }
}

// A TextureProperties asking for compression gets it only where the context stores S3TC: the key says
// which texture the file became.
TEST_F(TextureDrawingTest, CompressionIsKeptOnlyWhereTheContextStoresS3tc) {
    WritePng("quad.png", false, QuadrantColour);
    Load(Rectangle(
        "ImageTexture { url \"" + Path("quad.png") +
        "\" textureProperties TextureProperties { minificationFilter \"DEFAULT\" compression \"ON\" } }"));
    // The context is taken for one without the extension by the flag the engine reads.
    auto& extension = const_cast<GLboolean&>(GLEW_EXT_texture_compression_s3tc);
    const GLboolean s3tc = extension;
    for (const GLboolean present : {GL_TRUE, GL_FALSE}) {
        if (present && !s3tc)
            continue;
        SCOPED_TRACE(present ? "with S3TC" : "without S3TC");
        TextureOf(0)->SetRenderCache(nullptr);
        extension = present;
        Draw();
        extension = s3tc;
        const auto* cache = static_cast<ImageTextureRenderCacheOpenGL*>(TextureOf(0)->GetRenderCache());
        ASSERT_NE(nullptr, cache);
        EXPECT_NE(0u, cache->GetTexture());
        EXPECT_EQ(std::string(present ? "2D:Y" : "2D:N") + ":N:0:0" + Path("quad.png"), cache->GetKey());
    }
}

// With content info on, each image read says how long it took, the milliseconds as a stream writes a
// double by default: at most six significant digits, no trailing zeros.
TEST_F(TextureDrawingTest, AnImageReadWithContentInfoLogsItsLoadTime) {
    env.registry.SetSetting("config/interface/contentInfo", true);
    env.registry.ReadInterfaceSettings();
    WritePng("quad.png", false, QuadrantColour);
    Load(Rectangle(ImageTextureOf("\"" + Path("quad.png") + "\"")));
    env.TakeLog();
    Draw();
    const std::string log = env.TakeLog();
    const std::string lead = "INFO: Image load time: ";
    const size_t at = log.find(lead);
    ASSERT_NE(std::string::npos, at) << log;
    const size_t end = log.find(" ms - " + Path("quad.png"), at);
    ASSERT_NE(std::string::npos, end) << log;
    const std::string ms = log.substr(at + lead.size(), end - at - lead.size());
    std::ostringstream written;
    written << std::stod(ms);
    EXPECT_EQ(written.str(), ms);
}

TEST_F(TextureDrawingTest, StatisticsCountTheTexturesAFrameUploadsBindsAndHolds) {
    WritePng("quad.png", false, QuadrantColour);
    const std::string texture = ImageTextureOf("\"" + Path("quad.png") + "\"");
    Load(Rectangle(texture) + Rectangle(texture) + Rectangle(QuadrantPixelTexture()));
    RenderStatistics& statistics = engine->GetStatistics();
    statistics.enabled = true;
    Draw();
    // One upload per file and one for the inline image, 8 x 8 RGB rows of 24 bytes each.
    EXPECT_EQ(2, statistics.texturesUploaded);
    EXPECT_EQ(2u * 8 * 24, statistics.textureBytesUploaded);
    EXPECT_EQ(2u, statistics.activeTextures.size());
    EXPECT_EQ(3, statistics.textureUses);
    TextureResidency residency = engine->GetTextureResidency();
    // The shared table holds the file's texture; the inline image is its node's own.
    EXPECT_EQ(1u, residency.all);
    EXPECT_EQ(2u, residency.active);
    EXPECT_EQ(3u, residency.uses);
    EXPECT_LE(residency.residentOfAll, residency.all);
    EXPECT_LE(residency.residentOfActive, residency.active);
    const std::vector<std::string> lines = BuildStatisticsLines(statistics, residency, 60.0f, "");
    EXPECT_EQ("Resident textures: " + std::to_string(residency.residentOfAll) + " / 1 (total), " +
                  std::to_string(residency.residentOfActive) + " / 2 (active), 3 (instances)",
              lines[1]);

    // A frame starts counting afresh; textures already made are not sent again.
    engine->BeginFrame();
    EXPECT_TRUE(statistics.activeTextures.empty());
    Draw();
    EXPECT_EQ(0, statistics.texturesUploaded);
    EXPECT_EQ(3, statistics.textureUses);
    // Switched off, nothing is counted.
    engine->BeginFrame();
    statistics.enabled = false;
    Draw();
    EXPECT_EQ(0, statistics.textureUses);
    EXPECT_TRUE(statistics.activeTextures.empty());
    EXPECT_EQ(0u, engine->GetTextureResidency().active);
}

TEST_F(TextureDrawingTest, StatisticsLeaveOutVoxelVolumesAndRenderedCubeMaps) {
    // Whole frames of the engine, so that the cube map's faces are drawn before the shape that shows it.
    RenderStatistics& statistics = engine->GetStatistics();
    for (const char* texture : {"PixelTexture3D { image [1 1 1 1 0xFF] }",
                                "GeneratedCubeMapTexture { update \"ALWAYS\" size 16 }"}) {
        Load(Rectangle(texture));
        statistics.enabled = false;
        engine->BeginFrame();
        engine->RenderFrame();
        statistics.enabled = true;
        engine->BeginFrame();
        engine->RenderFrame();
        EXPECT_GT(statistics.shapesVisited, 0) << texture;
        EXPECT_EQ(0, statistics.textureUses) << texture;
        EXPECT_TRUE(statistics.activeTextures.empty()) << texture;
        statistics.enabled = false;
    }
}

TEST_F(TextureDrawingTest, AMissingImageDrawsUntexturedWithOneMessageAndTheNextEntryServes) {
    WritePng("quad.png", false, QuadrantColour);
    const std::string missing = Path("missing.png");
    Load(Rectangle(ImageTextureOf("\"" + missing + "\"")) + Rectangle(ImageTextureOf("\"\"")));
    env.TakeLog();
    Draw();
    Draw();
    ExpectNear(Quadrant(0), 255, 255, 255, "untextured");
    ExpectNear(Quadrant(3), 255, 255, 255, "untextured");
    const std::string log = env.TakeLog();
    const std::string message = "Cannot load " + missing;
    const size_t first = log.find(message);
    EXPECT_NE(std::string::npos, first) << log;
    EXPECT_EQ(std::string::npos, log.find(message, first + 1)) << "reported once: " << log;
    EXPECT_EQ(std::string::npos, log.find("Cannot load ,")) << "an empty entry is not reported: " << log;
    EXPECT_EQ(std::string::npos, log.find("File not found")) << log;
    // A missing face of a composed cube map is reported as a file not found.
    Load("Shape { appearance Appearance { texture ComposedCubeMapTexture { left " +
         ImageTextureOf("\"" + missing + "\"") + " } } geometry Box { } }");
    env.TakeLog();
    Draw();
    EXPECT_NE(std::string::npos, env.TakeLog().find(message + ", File not found"));

    Load(Rectangle(ImageTextureOf("\"" + missing + "\", \"" + Path("quad.png") + "\"")));
    Draw();
    ExpectNear(Quadrant(1), 0, 255, 0, "second entry");
    EXPECT_EQ(std::string::npos, env.TakeLog().find("Cannot load"));
}

TEST_F(TextureDrawingTest, ADamagedImageIsReportedAsDamagedNotAsMissing) {
    WritePng("whole.png", false, QuadrantColour);
    std::string bytes;
    {
        std::ifstream whole(Path("whole.png"), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(whole), {});
    }
    std::ofstream(Path("cut.png"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(Path("cut.jpg"), std::ios::binary) << std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00", 11);
    const std::vector<uint8_t> gif = test::MakeGif(2, 2, {{255, 0, 0}}, {{0, 0, 0, 0}});
    // Cut after the picture's header, before any of its codes.
    test::WriteBytes(Path("cut.gif"), std::vector<uint8_t>(gif.begin(), gif.end() - 10));
    for (const char* name : {"cut.png", "cut.jpg", "cut.gif"}) {
        Load(Rectangle(ImageTextureOf("\"" + Path(name) + "\"")));
        env.TakeLog();
        Draw();
        const std::string log = env.TakeLog();
        EXPECT_NE(std::string::npos, log.find(Path(name) + " is damaged")) << log;
        EXPECT_NE(std::string::npos, log.find("Cannot load " + Path(name))) << log;
        EXPECT_EQ(std::string::npos, log.find("File not found")) << log;
    }
}

TEST_F(TextureDrawingTest, ATextureWithAlphaSortsAsTransparentAndBlends) {
    // Left half opaque red, right half red at half coverage.
    WritePng("alpha.png", true,
             [](int x, int) { return Rgba{255, 0, 0, static_cast<unsigned char>(x < 4 ? 255 : 128)}; });
    WritePng("quad.png", false, QuadrantColour);
    Load("DEF Alpha " + Rectangle(ImageTextureOf("\"" + Path("alpha.png") + "\"")) + "DEF Opaque " +
         Rectangle(ImageTextureOf("\"" + Path("quad.png") + "\"")));
    engine->ClearQueue();
    engine->GetPreprocessVisitor().PreprocessFrame();
    const OpenGLScene3D& scene = engine->GetPreprocessVisitor().GetRootScene3D();
    ASSERT_EQ(1u, scene.transparentObjects.size());
    EXPECT_EQ("Alpha", scene.transparentObjects[0]->node->GetName());
    ASSERT_EQ(1u, scene.objects.size());
    EXPECT_EQ("Opaque", scene.objects[0].shape->GetName());
    engine->ClearQueue();

    env.world->GetChildren().RemoveNode(Child(1));
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Draw({0, 1, 0});
    ExpectNear(Quadrant(0), 255, 0, 0, "opaque");
    ExpectNear(Quadrant(1), 128, 127, 0, "blended");
}

TEST_F(TextureDrawingTest, ARectangle2DShowsItsTextureAndUnfilledOnlyItsOutline) {
    WritePng("quad.png", false, QuadrantColour);
    Load("Shape { appearance Appearance { texture " + ImageTextureOf("\"" + Path("quad.png") + "\"") +
         " } geometry Rectangle2D { } }");
    Draw();
    ExpectNear(Quadrant(0), 255, 0, 0, "top left");
    ExpectNear(Quadrant(3), 255, 255, 255, "bottom right");

    Load("Shape { appearance Appearance { material Material { emissiveColor 1 0 0 } "
         "fillProperties FillProperties { filled FALSE } } geometry Rectangle2D { size 1 1 } }");
    Draw();
    std::array<uint8_t, 3> inside{};
    glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, inside.data());
    EXPECT_EQ(0, inside[0]) << "inside the outline";
    // The right edge at x = 0.5 falls on column 48.
    int red = 0;
    for (int x = 46; x <= 49; ++x) {
        std::array<uint8_t, 3> pixel{};
        glReadPixels(x, kHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
        red = std::max(red, static_cast<int>(pixel[0]));
    }
    EXPECT_GT(red, 200);
}

TEST_F(TextureDrawingTest, ACircle2DOrRectangle2DThatIsNotFilledShowsOnlyItsOutline) {
    const struct {
        const char* geometry;
        bool filled;
    } cases[] = {
        {"Circle2D { radius 0.5 }", false},
        {"Circle2D { radius 0.5 filled TRUE }", true},
        {"Rectangle2D { size 1 1 filled FALSE }", false},
        {"Rectangle2D { size 1 1 }", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geometry);
        Load(std::string("Shape { appearance Appearance { material Material { emissiveColor 1 0 0 } } geometry ") +
             c.geometry + " }");
        Draw();
        std::array<uint8_t, 3> inside{};
        glReadPixels(kWidth / 2, kHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, inside.data());
        if (c.filled)
            EXPECT_GT(inside[0], 200) << "inside";
        else
            EXPECT_EQ(0, inside[0]) << "inside";
        // Both shapes reach x = 0.5 on the middle row, which falls on column 48.
        int red = 0;
        for (int x = 46; x <= 49; ++x) {
            std::array<uint8_t, 3> pixel{};
            glReadPixels(x, kHeight / 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, pixel.data());
            red = std::max(red, static_cast<int>(pixel[0]));
        }
        EXPECT_GT(red, 200) << "edge";
    }
}

TEST_F(TextureDrawingTest, GeneratedCoordinatesFollowTheirPlanesAndAnUnknownModeIsReportedOnce) {
    WritePng("quad.png", false, QuadrantColour);
    // s = x / 2 + 1/2 and t = y / 2 + 1/2 over the square: the same coordinates as the stored ones.
    for (const char* mode : {"COORD", "COORD-EYE", "CAMERASPACEPOSITION"}) {
        Load("Shape { appearance Appearance { texture " + ImageTextureOf("\"" + Path("quad.png") + "\"") +
             " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
             "coordIndex [0 1 2 3 -1] texCoord TextureCoordinateGenerator { mode \"" + mode +
             "\" parameter [0.5 0 0 0.5, 0 0.5 0 0.5] } } }");
        Draw();
        ExpectNear(Quadrant(0), 255, 0, 0, std::string(mode) + " top left");
        ExpectNear(Quadrant(1), 0, 255, 0, std::string(mode) + " top right");
        ExpectNear(Quadrant(2), 0, 0, 255, std::string(mode) + " bottom left");
    }
    env.TakeLog();
    Load("Shape { appearance Appearance { texture " + ImageTextureOf("\"" + Path("quad.png") + "\"") +
         " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
         "coordIndex [0 1 2 3 -1] texCoord TextureCoordinateGenerator { mode \"NOISE\" } } }");
    Draw();
    Draw();
    const std::string log = env.TakeLog();
    const std::string message = "TextureCoordinateGenerator contains unknown mode: NOISE";
    EXPECT_NE(std::string::npos, log.find(message)) << log;
    EXPECT_EQ(log.find(message), log.rfind(message)) << log;
}

TEST_F(TextureDrawingTest, AComposedCubeMapShowsTheFaceItsReflectionsPointAt) {
    WritePng("back.png", false, [](int, int) { return Rgba{0, 255, 255, 255}; });
    WritePng("other.png", false, [](int, int) { return Rgba{90, 90, 90, 255}; });
    const std::string other = ImageTextureOf("\"" + Path("other.png") + "\"");
    const std::string cube = "ComposedCubeMapTexture { left " + other + " right " + other + " bottom " + other +
                             " top " + other + " back " + ImageTextureOf("\"" + Path("back.png") + "\"") +
                             " front " + other + " }";
    // Seen head-on, the square reflects the view back towards +z: the back face.
    const std::string shape = "Shape { appearance Appearance { texture " + cube +
                              " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
                              "coordIndex [0 1 2 3 -1] texCoord TextureCoordinateGenerator { "
                              "mode \"CAMERASPACEREFLECTIONVECTOR\" } } }\n";
    Load(shape + shape);
    Draw();
    ExpectNear(Quadrant(0), 0, 255, 255, "top left");
    ExpectNear(Quadrant(3), 0, 255, 255, "bottom right");
    auto cacheOf = [this](uint64_t i) {
        auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(i)->GetAppearanceField().GetNode());
        auto* node = dynamic_cast<ComposedCubeMapTexture*>(appearance->texture.GetNode());
        return static_cast<ComposedCubeMapTextureRenderCacheOpenGL*>(node->GetRenderCache());
    };
    // Six single-url image faces: shared by key.
    ASSERT_NE(0u, cacheOf(0)->GetTexture());
    EXPECT_EQ(cacheOf(0)->GetTexture(), cacheOf(1)->GetTexture());
    EXPECT_EQ(2, engine->GetTextureTable()->GetReferences(cacheOf(0)->GetTexture()));

    // The faces' files and their properties make the key: a cube map's own textureProperties, which only
    // sets how it is sampled, does not keep it from sharing the texture of the same six files.
    std::string ownProperties = shape;
    ownProperties.insert(shape.find(cube) + cube.size() - 1,
                         "textureProperties TextureProperties { minificationFilter \"NEAREST_PIXEL\" borderWidth 1 } ");
    Load(shape + ownProperties);
    Draw();
    ExpectNear(Quadrant(0), 0, 255, 255, "with its own properties");
    EXPECT_EQ(cacheOf(0)->GetKey(), cacheOf(1)->GetKey());
    EXPECT_EQ(cacheOf(0)->GetTexture(), cacheOf(1)->GetTexture());

    // Inline faces make the cube map the node's own.
    const std::string pixel = "PixelTexture { image 1 1 3 0x808080 }";
    Load("Shape { appearance Appearance { texture ComposedCubeMapTexture { left " + pixel + " right " + pixel +
         " bottom " + pixel + " top " + pixel + " back PixelTexture { image 1 1 3 0xFF0000 } front " + pixel +
         " } } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
         "coordIndex [0 1 2 3 -1] texCoord TextureCoordinateGenerator { mode \"CAMERASPACEREFLECTIONVECTOR\" } } }");
    Draw();
    ExpectNear(Quadrant(1), 255, 0, 0, "inline back face");
    EXPECT_TRUE(cacheOf(0)->GetKey().empty());
}

TEST_F(TextureDrawingTest, VolumeTexturesShowTheSliceTheirRCoordinatePicks) {
    // Slice 0 red, slice 1 blue; r = 1/4 and 3/4 fall on the slices' centres.
    const std::string pixels3D = "PixelTexture3D { image [2 2 2 3 0xFF0000 0xFF0000 0xFF0000 0xFF0000 "
                                 "0x0000FF 0x0000FF 0x0000FF 0x0000FF] }";
    const std::string composed = "ComposedTexture3D { texture [ PixelTexture { image 1 1 3 0xFF0000 } "
                                 "PixelTexture { image 1 1 3 0x0000FF } ] }";
    for (const std::string& texture : {pixels3D, composed}) {
        for (const auto& [r, red, blue] : {std::tuple{"0.25", 255, 0}, std::tuple{"0.75", 0, 255}}) {
            const std::string rr = r;
            Load("Shape { appearance Appearance { texture " + texture +
                 " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
                 "coordIndex [0 1 2 3 -1] texCoord TextureCoordinate3D { point [0 0 " + rr + ", 1 0 " + rr +
                 ", 1 1 " + rr + ", 0 1 " + rr + "] } } }");
            Draw();
            ExpectNear(Quadrant(0), red, 0, blue, texture.substr(0, 14) + " r " + rr);
            ExpectNear(Quadrant(3), red, 0, blue, texture.substr(0, 14) + " r " + rr);
        }
    }
}

TEST_F(TextureDrawingTest, APixelVolumeTakesItsPropertiesFormatAndAnEmptyHeaderGivesAnEmptyVolume) {
    auto volumeOf = [&](const std::string& texture) {
        Load("Shape { appearance Appearance { texture " + texture +
             " } geometry IndexedFaceSet { coord Coordinate { point [-1 -1 0, 1 -1 0, 1 1 0, -1 1 0] } "
             "coordIndex [0 1 2 3 -1] texCoord TextureCoordinate3D { point [0 0 0.5, 1 0 0.5, 1 1 0.5, 0 1 0.5] } } }");
        Draw();
        auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(0)->GetAppearanceField().GetNode());
        auto* volume = dynamic_cast<PixelTexture3D*>(appearance->texture.GetNode());
        return volume ? dynamic_cast<PixelTexture3DRenderCacheOpenGL*>(volume->GetRenderCache()) : nullptr;
    };
    // Stored as luminance, a red volume keeps only its red: white.
    volumeOf("PixelTexture3D { image [1 1 1 3 0xFF0000] textureProperties TextureProperties { "
             "minificationFilter \"DEFAULT\" format \"LUMINANCE\" } }");
    ExpectNear(Quadrant(0), 255, 255, 255, "luminance");
    volumeOf("PixelTexture3D { image [1 1 1 3 0xFF0000] }");
    ExpectNear(Quadrant(0), 255, 0, 0, "default format");
    struct Case {
        const char* image;
        bool texture;
    };
    for (const Case c : {Case{"0 0 0 0", true}, Case{"", false}, Case{"1 1", false}}) {
        const PixelTexture3DRenderCacheOpenGL* cache = volumeOf(std::string("PixelTexture3D { image [") + c.image + "] }");
        ASSERT_NE(nullptr, cache) << c.image;
        EXPECT_EQ(c.texture, cache->textureId != 0) << c.image;
    }
}

TEST_F(TextureDrawingTest, ACubeMapFaceAboveTheCubeMapLimitTakesThatLimit) {
    // The general texture limit of the settings does not bound a face asked beyond the cube-map limit.
    env.registry.SetSetting("config/rendering/maxTextureSize", 16);
    engine->ApplySettings();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &largest);
    struct Case {
        int64_t size;
        int32_t face;
    };
    for (const Case c : {Case{int64_t(largest) + 1, largest}, Case{-1, 64}, Case{8, 8}, Case{32, 16}}) {
        Load("Shape { appearance Appearance { texture GeneratedCubeMapTexture { update \"NONE\" size " +
             std::to_string(c.size) + " } } geometry Box { } }");
        engine->GetPreprocessVisitor().PreprocessFrame();
        engine->ClearQueue();
        auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(0)->GetAppearanceField().GetNode());
        auto* cube = dynamic_cast<GeneratedCubeMapTexture*>(appearance->texture.GetNode());
        ASSERT_NE(nullptr, cube);
        auto* cache = static_cast<GeneratedCubeMapTextureRenderCacheOpenGL*>(cube->GetRenderCache());
        ASSERT_NE(nullptr, cache) << c.size;
        EXPECT_EQ(c.face, cache->queuedScene.faceSize) << c.size;
    }
}

// A movie of one pixel, red in its first half and blue in its second, from any file whose name ends in
// ".fakemovie"; frames come top row first.
class FakeMovie : public VideoLoaderBase {
public:
    bool CanHandle(const std::string& path, const std::string&) override { return path.ends_with(".fakemovie"); }
    void AddMediaTypes(std::vector<MediaType>&) override {}
    bool Open(BrowserContext*, const std::string& path) override {
        openedPath = path;
        return std::filesystem::exists(path);
    }
    float GetDuration() override { return 2.0f; }
    bool UpdateFrame(bool play, bool, float fraction, bool, float& outFraction) override {
        if (play)
            ++playingUpdates;
        outFraction = fraction;
        const bool blue = fraction >= 0.5f;
        const bool changed = blue != m_blue;
        m_blue = blue;
        // Blue, green, red, unused.
        m_pixel = blue ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
        return changed;
    }
    const uint8_t* GetFrameData() override { return m_pixel.data(); }
    int32_t GetHeight() override { return 1; }
    int32_t GetWidth() override { return 1; }
    int32_t GetPixelFormat() override { return kImageFormatBGRX; }
    bool IsTopDown() override { return true; }

    // Calls that moved the movie on (a seek does not).
    static inline int playingUpdates = 0;
    static inline std::string openedPath;

private:
    bool m_blue = false;
    std::array<uint8_t, 4> m_pixel{0, 0, 255, 255};
};

TEST_F(TextureDrawingTest, AMovieShowsTheFrameOfItsPosition) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    std::ofstream(Path("clip.fakemovie")) << "frames";
    Load(Rectangle("MovieTexture { url \"" + Path("clip.fakemovie") + "\" }"));
    Draw();
    ExpectNear(Quadrant(0), 255, 0, 0, "first frame");
    auto* appearance = dynamic_cast<Appearance*>(Child<Shape>(0)->GetAppearanceField().GetNode());
    auto* movie = dynamic_cast<MovieTexture*>(appearance->texture.GetNode());
    ASSERT_NE(nullptr, movie->GetRenderCache());
    EXPECT_FLOAT_EQ(2.0f, movie->GetDuration());
    EXPECT_EQ(1, movie->GetImageWidth());
    movie->GetRenderCache()->Seek(0.75f, false);
    Draw();
    ExpectNear(Quadrant(3), 0, 0, 255, "frame of the second half");

    Load(Rectangle("MovieTexture { url \"" + Path("missing.fakemovie") + "\" }"));
    env.TakeLog();
    Draw();
    ExpectNear(Quadrant(0), 255, 255, 255, "untextured");
    EXPECT_NE(std::string::npos, env.TakeLog().find("Failed to load video " + Path("missing.fakemovie")));

    // No entry could be fetched (an empty one, then a refused download): reported, even though the
    // entry it names is empty.
    Load(Rectangle("MovieTexture { url [\"\" \"http://127.0.0.1:9/clip.fakemovie\"] }"));
    env.TakeLog();
    std::string log;
    // The refusal arrives from the download thread: wait for it with a generous limit.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log.find("Cannot load ") == std::string::npos && std::chrono::steady_clock::now() < limit) {
        Draw();
        log += env.TakeLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(std::string::npos, log.find("Cannot load ")) << log;
}

// A movie of ".fakepushed" files that opens but whose frames have nowhere to go: the pusher is refused.
class RefusedPushingMovie : public FakeMovie {
public:
    bool CanHandle(const std::string& path, const std::string&) override { return path.ends_with(".fakepushed"); }
    float GetDuration() override { return 5.0f; }
    int32_t GetWidth() override { return 7; }
    bool PushesFrames() override { return true; }
};

// The first entry that is there, taken by a decoder and shown plays; one that fails says so and the next is
// tried; a file no decoder takes is passed over without a word. Only the movie shown announces its length
// and size.
TEST_F(TextureDrawingTest, AMovieShowsTheFirstUrlEntryThatOpens) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new RefusedPushingMovie(); });
    std::ofstream(Path("clip.fakemovie")) << "frames";
    std::ofstream(Path("refused.fakepushed")) << "frames";
    std::ofstream(Path("notes.txt")) << "no movie";
    const struct {
        std::vector<std::string> urls;
        bool plays;
        std::string failed; // the entry whose failure is logged, or none
    } cases[] = {
        {{"missing.fakemovie", "clip.fakemovie"}, true, "missing.fakemovie"},
        {{"refused.fakepushed", "clip.fakemovie"}, true, "refused.fakepushed"},
        {{"notes.txt", "clip.fakemovie"}, true, ""},
        {{"refused.fakepushed"}, false, "refused.fakepushed"},
        {{"notes.txt"}, false, ""},
    };
    for (const auto& c : cases) {
        std::string urls;
        for (const std::string& url : c.urls)
            urls += " \"" + Path(url) + "\"";
        SCOPED_TRACE(urls);
        Load(Rectangle("MovieTexture { url [" + urls + " ] }"));
        env.TakeLog();
        Draw();
        const std::string log = env.TakeLog();
        MovieTexture* movie = MovieOf(0);
        ExpectNear(Quadrant(0), 255, c.plays ? 0 : 255, c.plays ? 0 : 255, c.plays ? "first frame" : "untextured");
        EXPECT_DOUBLE_EQ(c.plays ? 2.0 : -1.0, movie->GetDurationChangedField().GetValue());
        EXPECT_EQ(c.plays ? Vec2<float>(1, 1) : Vec2<float>(-1, -1), movie->resolution_changed.GetValue());
        EXPECT_EQ(!c.failed.empty(), log.find("Failed to load video " + Path(c.failed)) != std::string::npos) << log;
        EXPECT_EQ(std::string::npos, log.find("Cannot load")) << log;
    }
    // While the next entry downloads, the one that failed is not tried again.
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response held;
    held.body = "frames";
    held.held = true;
    server.Route("/clip.fakemovie", held);
    Load(Rectangle("MovieTexture { url [\"" + Path("refused.fakepushed") + "\" \"" + server.Url("/clip.fakemovie") +
                   "\"] }"));
    env.TakeLog();
    for (int frame = 0; frame < 5; ++frame)
        Draw();
    server.Release();
    EXPECT_TRUE(DrawUntil(0, 255, 0, 0)) << "the downloaded entry's first frame";
    const std::string log = env.TakeLog();
    const size_t failure = log.find("Failed to load video ");
    ASSERT_NE(std::string::npos, failure) << log;
    EXPECT_EQ(std::string::npos, log.find("Failed to load video ", failure + 1)) << log;
}

// A movie of ".fakepushing" files whose frames go to a pusher.
class PushingMovie : public FakeMovie {
public:
    bool CanHandle(const std::string& path, const std::string&) override { return path.ends_with(".fakepushing"); }
    bool PushesFrames() override { return true; }
    bool Initialize(void*, int32_t) override { return true; }
};

// Opened, a movie that does not play yet reports the fraction of the frame it shows, whether its frames are
// drawn from the decoder or pushed.
TEST_F(TextureDrawingTest, AnOpenedMovieReportsItsPlaybackFractionBeforeItPlays) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new PushingMovie(); });
    for (const char* file : {"clip.fakemovie", "clip.fakepushing"}) {
        SCOPED_TRACE(file);
        std::ofstream(Path(file)) << "frames";
        Load(Rectangle("MovieTexture { url \"" + Path(file) + "\" }"));
        EXPECT_FLOAT_EQ(-1.0f, MovieOf(0)->playbackFraction.GetValue());
        Draw();
        ASSERT_NE(nullptr, MovieOf(0)->GetRenderCache());
        EXPECT_FLOAT_EQ(0.0f, MovieOf(0)->playbackFraction.GetValue());
    }
}

TEST_F(TextureDrawingTest, AMovieEntryNamingAShortcutPlaysTheShortcutsTarget) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    std::ofstream(Path("target.fakemovie")) << "frames";
    test::LinkParts parts;
    const std::string target = Path("target.fakemovie");
    const std::string folder = target.substr(0, target.rfind('/') + 1);
    parts.wideBase = std::u16string(folder.begin(), folder.end());
    parts.wideSuffix = u"target.fakemovie";
    std::ofstream(Path("clip.lnk"), std::ios::binary) << test::BuildLink(parts);
    FakeMovie::openedPath.clear();
    Load(Rectangle("MovieTexture { url \"" + Path("clip.lnk") + "\" }"));
    Draw();
    EXPECT_EQ(target, FakeMovie::openedPath);
    ExpectNear(Quadrant(0), 255, 0, 0, "the target's first frame");
}

// A world from a web server cannot reach this machine's files through a shortcut it serves: the shortcut is
// downloaded but not followed, so neither the picture nor the movie it names on this machine is opened. The
// same shortcut as a file of this machine leads to its target.
TEST_F(TextureDrawingTest, AShortcutFromAWebServerNeverLeadsToALocalFile) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    WritePng("quad.png", false, QuadrantColour);
    std::ofstream(Path("clip.fakemovie")) << "frames";
    const std::string local = Path("");
    const auto linkTo = [&](const std::u16string& name) {
        test::LinkParts parts;
        parts.wideBase = std::u16string(local.begin(), local.end());
        parts.wideSuffix = name;
        return test::BuildLink(parts);
    };
    std::ofstream(Path("picture.lnk"), std::ios::binary) << linkTo(u"quad.png");
    testsupport::LoopbackHttpServer server;
    server.Route("/world/picture.lnk", {200, linkTo(u"quad.png"), {"Content-Type: application/octet-stream"}});
    server.Route("/world/clip.lnk", {200, linkTo(u"clip.fakemovie"), {"Content-Type: application/octet-stream"}});

    Load(Rectangle(ImageTextureOf("\"" + Path("picture.lnk") + "\"")));
    EXPECT_TRUE(DrawUntil(0, 255, 0, 0)) << "a local shortcut shows its target\n" << env.registry.GetLogText();

    Load(Rectangle(ImageTextureOf("\"picture.lnk\"")), server.Url("/world/"));
    env.TakeLog();
    std::string log;
    for (int attempt = 0; attempt < 150 && log.find("Cannot load") == std::string::npos; ++attempt) {
        Draw();
        log += env.TakeLog();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(server.Requests("/world/picture.lnk"), 1);
    EXPECT_NE(log.find("Cannot load picture.lnk"), std::string::npos) << log;
    const std::array<int, 3> shown = Quadrant(0);
    EXPECT_FALSE(shown[0] > 200 && shown[1] < 60 && shown[2] < 60) << "the local picture was shown";

    FakeMovie::openedPath.clear();
    Load(Rectangle("MovieTexture { url \"clip.lnk\" }"), server.Url("/world/"));
    for (int attempt = 0; attempt < 150 && server.Requests("/world/clip.lnk") == 0; ++attempt) {
        Draw();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    for (int frame = 0; frame < 10; ++frame)
        Draw();
    EXPECT_EQ(server.Requests("/world/clip.lnk"), 1);
    EXPECT_NE(FakeMovie::openedPath, Path("clip.fakemovie"));
}

TEST_F(TextureDrawingTest, CachesBuiltAheadOpenAPlayingMovieWithoutPlayingIt) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    std::ofstream(Path("clip.fakemovie")) << "frames";
    Load(Rectangle("MovieTexture { url \"" + Path("clip.fakemovie") + "\" }"));
    MovieOf(0)->GetIsActiveField().GetValue() = true;
    FakeMovie::playingUpdates = 0;
    env.world->AddPreprocessNode(Child(0));
    engine->BuildQueuedCaches(env.world.Get());
    ASSERT_NE(nullptr, MovieOf(0)->GetRenderCache());
    EXPECT_FLOAT_EQ(2.0f, MovieOf(0)->GetDuration());
    EXPECT_EQ(0, FakeMovie::playingUpdates);
}

TEST_F(TextureDrawingTest, WithTexturingSwitchedOffOnlyAMovieStillShowsOnItsShape) {
    env.registry.RegisterModule(kModuleVideoLoader, [](Registry*) -> ModuleBase* { return new FakeMovie(); });
    std::ofstream(Path("clip.fakemovie")) << "frames";
    engine->SetTexturesEnabled(0);
    Load(Rectangle(QuadrantPixelTexture()));
    Draw();
    ExpectNear(Quadrant(0), 255, 255, 255, "pixel texture, untextured");
    Load(Rectangle("MovieTexture { url \"" + Path("clip.fakemovie") + "\" }"));
    Draw();
    ExpectNear(Quadrant(0), 255, 0, 0, "movie frame");
    engine->SetTexturesEnabled(1);
}

// A lossless clip of ten frames at ten per second: green over the top half, and a bottom half that is red
// for the first five frames and blue for the last five.
bool WriteTwoColourClip(const std::string& path) {
    AVIEncoder encoder;
    AVIParameters parameters;
    parameters.width = 16;
    parameters.height = 16;
    parameters.frameRate = 10;
    parameters.codec = "ffv1";
    encoder.SetParameters(parameters);
    encoder.SetFileName(path);
    if (!encoder.Open())
        return false;
    for (int frame = 0; frame < 10; ++frame) {
        std::vector<uint8_t> bgr(16 * 16 * 3, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                uint8_t* p = &bgr[(y * 16 + x) * 3];
                if (y >= 8)
                    p[1] = 255; // rows come bottom first: these are the top
                else
                    p[frame < 5 ? 2 : 0] = 255;
            }
        if (!encoder.WriteFrame(bgr.data()))
            return false;
    }
    return encoder.Close();
}

TEST_F(TextureDrawingTest, ARecordedClipPlaysThroughEitherDecoder) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("clip.avi")));
    // The AVI reader when the world lets it, else the decoder that pushes frames; the one that decodes on
    // the caller's thread when the node is handed it.
    enum class Way { AviReader, Pushing, Pulling };
    for (const Way way : {Way::AviReader, Way::Pushing, Way::Pulling}) {
        SCOPED_TRACE(way == Way::AviReader ? "AVI reader" : way == Way::Pushing ? "pushing decoder" : "pulling decoder");
        Load(Rectangle(std::string("MovieTexture { enableVFW ") + (way == Way::AviReader ? "TRUE" : "FALSE") +
                       " url \"" + Path("clip.avi") + "\" }"));
        MovieTexture* movie = MovieOf(0);
        if (way == Way::Pulling)
            movie->SetDecoder(new FFmpegMovieDecoder());
        // The clip goes through the encoder's 4:2:0 layout: colours come back near, not exact.
        EXPECT_TRUE(DrawUntil(0, 0, 255, 0)) << "top of the first frame";
        EXPECT_TRUE(DrawUntil(3, 255, 0, 0)) << "bottom of the first frame";
        ASSERT_NE(nullptr, movie->GetRenderCache());
        EXPECT_EQ(way == Way::AviReader, dynamic_cast<AVILoader*>(movie->GetDecoder()) != nullptr);
        EXPECT_EQ(way == Way::Pushing, dynamic_cast<FFmpegPushingDecoder*>(movie->GetDecoder()) != nullptr);
        EXPECT_NEAR(1.0f, movie->GetDuration(), 0.05f);
        EXPECT_EQ(16, movie->GetImageWidth());
        movie->GetRenderCache()->Seek(0.75f, false);
        EXPECT_TRUE(DrawUntil(2, 0, 0, 255)) << "bottom of a later frame";
        EXPECT_TRUE(DrawUntil(1, 0, 255, 0)) << "top of a later frame";
        // Back to the start, as a loop does.
        movie->GetRenderCache()->Seek(0.1f, true);
        EXPECT_TRUE(DrawUntil(2, 255, 0, 0)) << "bottom after going back";
    }
    // A file that is no movie logs and draws untextured.
    std::ofstream(Path("noise.avi")) << "RIFF not a movie";
    Load(Rectangle("MovieTexture { url \"" + Path("noise.avi") + "\" }"));
    env.TakeLog();
    Draw();
    ExpectNear(Quadrant(0), 255, 255, 255, "untextured");
    EXPECT_NE(std::string::npos, env.TakeLog().find("Failed to load video " + Path("noise.avi")));
}

TEST_F(TextureDrawingTest, APushingDecoderFeedsTheMovieTextureThroughAPusher) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("pushed.avi")));
    Load(Rectangle("MovieTexture { url \"" + Path("pushed.avi") + "\" }"));
    MovieTexture* movie = MovieOf(0);
    movie->SetDecoder(new FFmpegPushingDecoder());
    EXPECT_TRUE(DrawUntil(3, 255, 0, 0)) << "bottom of the first frame";
    EXPECT_TRUE(DrawUntil(0, 0, 255, 0)) << "top of the first frame, the right way up";
    ASSERT_NE(nullptr, movie->GetRenderCache());
    EXPECT_NE(nullptr, dynamic_cast<FFmpegPushingDecoder*>(movie->GetDecoder()));
    EXPECT_EQ(16, movie->GetImageWidth());
    EXPECT_NEAR(1.0f, movie->GetDuration(), 0.05f);
    movie->GetRenderCache()->Seek(0.75f, false);
    EXPECT_TRUE(DrawUntil(2, 0, 0, 255)) << "bottom of a later frame";
    movie->GetRenderCache()->Seek(0.1f, true);
    EXPECT_TRUE(DrawUntil(2, 255, 0, 0)) << "bottom after going back";
    // The node, its cache and the decoder's thread go with the scene.
    Load(Rectangle("MovieTexture { url \"" + Path("pushed.avi") + "\" }"));
}

// The decoder refuses a speed of 0 or below; drawn frame after frame, the movie says so once for each speed
// the world asks for.
TEST_F(TextureDrawingTest, ARefusedMovieSpeedIsReportedOnceForEachValue) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("pushed.avi")));
    Load(Rectangle("MovieTexture { loop TRUE speed -1 url \"" + Path("pushed.avi") + "\" }"));
    MovieTexture* movie = MovieOf(0);
    movie->SetDecoder(new FFmpegPushingDecoder());
    const auto refusalsIn = [&](int frames) {
        env.TakeLog();
        for (int i = 0; i < frames; ++i)
            Draw();
        const std::string log = env.TakeLog();
        int count = 0;
        for (size_t at = log.find("unable to set correct speed"); at != std::string::npos;
             at = log.find("unable to set correct speed", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(1, refusalsIn(20)) << "speed -1";
    movie->speed.GetValue() = 0;
    EXPECT_EQ(1, refusalsIn(20)) << "speed 0";
    movie->speed.GetValue() = 2;
    EXPECT_EQ(0, refusalsIn(5)) << "speed 2";
    movie->speed.GetValue() = 0;
    EXPECT_EQ(1, refusalsIn(5)) << "speed 0 again";
}

TEST_F(TextureDrawingTest, PushedFramesGoThroughPixelBuffersUnlessTwoAmdGpusShareTheMachine) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("clip.avi")));
    for (const bool twoAmdGpus : {false, true}) {
        SCOPED_TRACE(twoAmdGpus ? "two AMD GPUs" : "one GPU");
        SystemProperties& machine = env.registry.GetSystemProperties();
        machine.openGLVendorCode = twoAmdGpus ? 1 : 3;
        machine.gpuCount = twoAmdGpus ? 2 : 1;
        Load(Rectangle("MovieTexture { url \"" + Path("clip.avi") + "\" }"));
        EXPECT_TRUE(DrawUntil(3, 255, 0, 0)) << "bottom of the first frame";
        auto* cache = static_cast<MovieTextureRenderCacheOpenGL*>(MovieOf(0)->GetRenderCache());
        ASSERT_NE(nullptr, cache);
        ASSERT_NE(nullptr, cache->GetVideoSource());
        EXPECT_EQ(!twoAmdGpus, dynamic_cast<const VideoPusherPBO*>(cache->GetVideoSource()) != nullptr);
        cache->Seek(0.75f, false);
        EXPECT_TRUE(DrawUntil(2, 0, 0, 255)) << "bottom of a later frame";
    }
}

TEST_F(TextureDrawingTest, APushingDecoderDeliversTheFormatTexturePropertiesAskFor) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("clip.avi")));
    const struct {
        const char* keyword;
        int32_t format;
        int32_t textureHeight;
        bool message;
    } cases[] = {
        {"", kImageFormatBGRX, 16, false},
        {"BGR", kImageFormatBGR, 16, false},
        {"NV12", kImageFormatNV12, 24, false}, // the chroma plane below the luminance plane
        {"FANCY", kImageFormatBGRX, 16, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        env.TakeLog();
        Load(Rectangle(std::string("MovieTexture { textureProperties TextureProperties { format \"") + c.keyword +
                       "\" } url \"" + Path("clip.avi") + "\" }"));
        Draw();
        MovieTexture* movie = MovieOf(0);
        auto* cache = static_cast<MovieTextureRenderCacheOpenGL*>(movie->GetRenderCache());
        ASSERT_NE(nullptr, cache);
        ASSERT_NE(nullptr, cache->GetVideoSource());
        EXPECT_EQ(c.format, movie->GetDecoder()->GetPixelFormat());
        EXPECT_EQ(c.textureHeight, cache->GetVideoSource()->GetHeight());
        EXPECT_EQ(c.message, env.TakeLog().find("Unhandeled format in TextureProperties (using default): FANCY") !=
                                 std::string::npos);
        if (c.format == kImageFormatBGR) {
            EXPECT_TRUE(DrawUntil(3, 255, 0, 0)) << "24-bit frames";
        }
    }
}

TEST_F(TextureDrawingTest, ASceneTornDownWhileItsMoviePlaysJoinsTheDecodersThread) {
    RegisterMediaModules(env.registry);
    ASSERT_TRUE(WriteTwoColourClip(Path("clip.avi")));
    Load(Rectangle("MovieTexture { loop TRUE url \"" + Path("clip.avi") + "\" }"));
    EXPECT_TRUE(DrawUntil(3, 255, 0, 0));
    // Held beyond the node, so that whether its thread still runs can be asked after the scene is gone.
    SPtr<VideoLoaderBase> decoder(MovieOf(0)->GetDecoder());
    ASSERT_NE(nullptr, dynamic_cast<FFmpegPushingDecoder*>(decoder.Get()));
    float reached = 0;
    decoder->UpdateFrame(true, false, 0, true, reached);
    EXPECT_TRUE(DrawUntil(2, 0, 0, 255)) << "playing on its own";
    EXPECT_TRUE(decoder->Start()) << "its thread runs";
    Load(Rectangle("MovieTexture { }"));
    Draw();
    EXPECT_FALSE(decoder->Start()) << "the cache joined the thread";
}

TEST_F(TextureDrawingTest, AnMmsStreamGoesToThePushingDecoderWithoutADownload) {
    RegisterMediaModules(env.registry);
    // Nothing listens there: the stream fails to open, after the decoder was chosen for its url.
    const std::string url = "mms://127.0.0.1:9/clip.wmv";
    Load(Rectangle("MovieTexture { url \"" + url + "\" }"));
    env.TakeLog();
    Draw();
    const std::string log = env.TakeLog();
    EXPECT_NE(std::string::npos, log.find("Failed to load video " + url)) << log;
    EXPECT_EQ(std::string::npos, log.find("Cannot load")) << log;
    EXPECT_NE(nullptr, dynamic_cast<FFmpegPushingDecoder*>(MovieOf(0)->GetDecoder()));
}

TEST_F(TextureDrawingTest, MultiTextureModulatesItsStages) {
    Load(Rectangle("MultiTexture { mode [\"MODULATE\", \"MODULATE\"] texture [ PixelTexture { image 1 1 3 0xFF80FF } "
                   "PixelTexture { image 1 1 3 0x80FFFF } ] }"));
    Draw();
    ExpectNear(Quadrant(0), 128, 128, 255, "modulated");
    ExpectNear(Quadrant(3), 128, 128, 255, "modulated");
}

TEST_F(TextureDrawingTest, MultiTextureAddsTheStageToTheResultWeightedByTheResultsAlpha) {
    // Stage 0 leaves red 0.4 at alpha 0.5; MODULATEALPHA_ADDCOLOR adds green 0.6 weighted by that alpha
    // (0.4, 0.3, 0), where ATI's form would weight the red instead (0.2, 0.6, 0). Blending scales both alike.
    if (GLEW_NV_texture_env_combine4 != GL_TRUE)
        GTEST_SKIP() << "no combine4";
    Load(Rectangle("MultiTexture { mode [\"MODULATE\", \"MODULATEALPHA_ADDCOLOR\"] texture [ PixelTexture { "
                   "image 1 1 4 0x66000080 } PixelTexture { image 1 1 3 0x009900 } ] }"));
    Draw();
    const std::array<int, 3> pixel = Quadrant(0);
    ASSERT_GT(pixel[0], 20);
    EXPECT_NEAR(0.75, static_cast<double>(pixel[1]) / pixel[0], 0.1) << pixel[0] << " " << pixel[1];
    EXPECT_LT(pixel[2], 8);
}

} // namespace
} // namespace core
