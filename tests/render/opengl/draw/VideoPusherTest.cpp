#include "render/opengl/draw/VideoPusher.h"

#include "core/module/ImageFormat.h"
#include "render/opengl/GLTestSupport.h"
#include "render/opengl/draw/VideoPusherPBO.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace core {
namespace {

class VideoPusherTest : public kelvra_gl_test::EngineTest {
protected:
    // The texture's pixels as uploaded, in the layout of its format.
    std::vector<uint8_t> TexturePixels(const VideoPusher& pusher, GLenum format, int bytes) {
        std::vector<uint8_t> pixels(static_cast<size_t>(pusher.GetWidth()) * pusher.GetHeight() * bytes);
        glBindTexture(GL_TEXTURE_2D, pusher.GetTexture());
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return pixels;
    }
};

// A 24-bit frame whose pixel (x, y) holds x, y and a tag in its three bytes.
std::vector<uint8_t> TaggedFrame(int width, int height, uint8_t tag) {
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 3];
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(y);
            p[2] = tag;
        }
    return frame;
}

TEST_F(VideoPusherTest, TheLatestFrameFromTheDecoderThreadGoesUp) {
    VideoPusher pusher;
    ASSERT_TRUE(pusher.Initialize(kImageFormatRGB, 30, 10)); // rows of 90 bytes, not a multiple of 4
    EXPECT_FALSE(pusher.UploadFrame());                       // nothing copied yet
    // Two frames before one upload: the second is the one shown. Each buffer is exactly the frame's size.
    std::thread decoder([&] {
        const auto first = TaggedFrame(30, 10, 1);
        const auto second = TaggedFrame(30, 10, 2);
        EXPECT_TRUE(pusher.CopyVideoFrame(first.data(), 30, 10));
        EXPECT_TRUE(pusher.CopyVideoFrame(second.data(), 30, 10));
    });
    decoder.join();
    ASSERT_TRUE(pusher.UploadFrame());
    EXPECT_FALSE(pusher.UploadFrame());
    EXPECT_EQ(TexturePixels(pusher, GL_RGB, 3), TaggedFrame(30, 10, 2));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoPusherTest, FramesOfAnotherSizeAreSampledFromTheirOwnRows) {
    VideoPusher pusher;
    ASSERT_TRUE(pusher.Initialize(kImageFormatRGB, 8, 8));
    // Wider and shorter than the texture: nearest columns and rows, and no read past the frame's last row.
    const auto frame = TaggedFrame(16, 4, 7);
    ASSERT_TRUE(pusher.CopyVideoFrame(frame.data(), 16, 4));
    ASSERT_TRUE(pusher.UploadFrame());
    const auto pixels = TexturePixels(pusher, GL_RGB, 3);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint8_t* p = &pixels[(static_cast<size_t>(y) * 8 + x) * 3];
            EXPECT_EQ(p[0], 2 * x);
            EXPECT_EQ(p[1], y / 2);
            EXPECT_EQ(p[2], 7);
        }
    // Taller than the texture with the same width: its first rows are copied as they are.
    const auto tall = TaggedFrame(8, 12, 9);
    ASSERT_TRUE(pusher.CopyVideoFrame(tall.data(), 8, 12));
    ASSERT_TRUE(pusher.UploadFrame());
    EXPECT_EQ(TexturePixels(pusher, GL_RGB, 3)[(7 * 8) * 3 + 1], 7);
    EXPECT_FALSE(pusher.CopyVideoFrame(nullptr, 8, 8));
    EXPECT_FALSE(pusher.CopyVideoFrame(tall.data(), 0, 8));
}

TEST_F(VideoPusherTest, Nv12HoldsBothPlanesAndRefusesOtherSizes) {
    VideoPusher pusher;
    ASSERT_TRUE(pusher.Initialize(kImageFormatNV12, 640, 480));
    EXPECT_EQ(pusher.GetWidth(), 640);
    EXPECT_EQ(pusher.GetHeight(), 720);
    std::vector<uint8_t> planes(640 * 720, 16);
    EXPECT_TRUE(pusher.CopyVideoFrame(planes.data(), 640, 480));
    EXPECT_FALSE(pusher.CopyVideoFrame(planes.data(), 320, 240));
    EXPECT_TRUE(pusher.UploadFrame());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    VideoPusher unusable;
    EXPECT_FALSE(unusable.Initialize(kImageFormatDXT1, 64, 64));
    EXPECT_FALSE(unusable.Initialize(kImageFormatRGB, 0, 64));
    const auto frame = TaggedFrame(4, 4, 1);
    EXPECT_FALSE(unusable.CopyVideoFrame(frame.data(), 4, 4));
    EXPECT_FALSE(unusable.GetWaitForFrames());
}

// A 32-bit frame whose pixel (x, y) holds the low and high bytes of x, then y and a tag.
std::vector<uint8_t> PlacedFrame(int width, int height, uint8_t tag) {
    std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = static_cast<uint8_t>(x & 0xFF);
            p[1] = static_cast<uint8_t>(x >> 8);
            p[2] = static_cast<uint8_t>(y);
            p[3] = tag;
        }
    return frame;
}

// Copies each frame on a thread of its own, as a decoder does, and waits for it.
bool CopyOnDecoderThread(VideoPusher& pusher, const std::vector<std::vector<uint8_t>>& frames, int width, int height) {
    bool ok = true;
    std::thread decoder([&] {
        for (const auto& frame : frames)
            ok = pusher.CopyVideoFrame(frame.data(), width, height) && ok;
    });
    decoder.join();
    return ok;
}

TEST_F(VideoPusherTest, PixelBuffersCarryTheLatestFrameFromTheDecodersOwnContext) {
    std::string failure;
    auto pusher = VideoPusherPBO::Create(engine->GetRenderContext(), failure);
    ASSERT_NE(nullptr, pusher) << failure;
    ASSERT_TRUE(pusher->Initialize(kImageFormatRGB, 30, 10));
    EXPECT_FALSE(pusher->Initialize(kImageFormatRGB, 30, 10)) << "made once";
    EXPECT_FALSE(pusher->UploadFrame());
    // Two frames before one upload, then a third after it: each upload shows the latest, and the buffer
    // the first upload read is written again only after the GL is done with it.
    ASSERT_TRUE(CopyOnDecoderThread(*pusher, {TaggedFrame(30, 10, 1), TaggedFrame(30, 10, 2)}, 30, 10));
    ASSERT_TRUE(pusher->UploadFrame());
    EXPECT_FALSE(pusher->UploadFrame());
    EXPECT_EQ(TexturePixels(*pusher, GL_RGB, 3), TaggedFrame(30, 10, 2));
    for (uint8_t tag = 3; tag < 6; ++tag) {
        ASSERT_TRUE(CopyOnDecoderThread(*pusher, {TaggedFrame(30, 10, tag)}, 30, 10));
        ASSERT_TRUE(pusher->UploadFrame());
        EXPECT_EQ(TexturePixels(*pusher, GL_RGB, 3), TaggedFrame(30, 10, tag));
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(VideoPusherTest, PixelBuffersSampleNarrowTexturesAndCutWideOnesToTheMiddle) {
    std::string failure;
    const struct {
        int textureWidth, textureHeight, frameWidth, frameHeight;
        // Where texture pixel (x, y) comes from: a sample, or the frame's middle; -1 is black.
        bool sampled;
    } cases[] = {
        {256, 2, 320, 2, true},  // at most 256 wide: nearest neighbour
        {256, 4, 128, 2, true},
        {640, 2, 800, 4, false}, // wider: the middle 640 columns and rows 1 and 2
        {640, 4, 600, 2, false}, // a smaller frame sits at the top left, the rest black
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + " to " + std::to_string(c.textureWidth));
        auto pusher = VideoPusherPBO::Create(engine->GetRenderContext(), failure);
        ASSERT_NE(nullptr, pusher) << failure;
        ASSERT_TRUE(pusher->Initialize(kImageFormatRGBA, c.textureWidth, c.textureHeight));
        ASSERT_TRUE(CopyOnDecoderThread(*pusher, {PlacedFrame(c.frameWidth, c.frameHeight, 9)}, c.frameWidth,
                                        c.frameHeight));
        ASSERT_TRUE(pusher->UploadFrame());
        const auto pixels = TexturePixels(*pusher, GL_RGBA, 4);
        int wrong = 0;
        for (int y = 0; y < c.textureHeight; ++y)
            for (int x = 0; x < c.textureWidth; ++x) {
                int sourceX = x * c.frameWidth / c.textureWidth;
                int sourceY = y * c.frameHeight / c.textureHeight;
                if (!c.sampled) {
                    sourceX = x + std::max(0, (c.frameWidth - c.textureWidth) / 2);
                    sourceY = y + std::max(0, (c.frameHeight - c.textureHeight) / 2);
                }
                const bool black = sourceX >= c.frameWidth || sourceY >= c.frameHeight;
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * c.textureWidth + x) * 4];
                const std::array<int, 4> expected =
                    black ? std::array<int, 4>{0, 0, 0, 0}
                          : std::array<int, 4>{sourceX & 0xFF, sourceX >> 8, sourceY, 9};
                if (std::array<int, 4>{p[0], p[1], p[2], p[3]} != expected && wrong++ < 3)
                    ADD_FAILURE() << "pixel " << x << ", " << y << ": " << int(p[0]) << " " << int(p[1]) << " "
                                  << int(p[2]) << " " << int(p[3]);
            }
        EXPECT_EQ(0, wrong);
    }
}

TEST_F(VideoPusherTest, APlayingMovieHoldsTheUploadUntilItsNextFrameAndAStoppedOneNever) {
    using Clock = std::chrono::steady_clock;
    std::string failure;
    auto pusher = VideoPusherPBO::Create(engine->GetRenderContext(), failure);
    ASSERT_NE(nullptr, pusher) << failure;
    ASSERT_TRUE(pusher->Initialize(kImageFormatRGB, 4, 4));
    auto started = Clock::now();
    EXPECT_FALSE(pusher->UploadFrame());
    EXPECT_LT(Clock::now() - started, std::chrono::milliseconds(45)) << "stopped";

    pusher->SetWaitForFrames(true);
    started = Clock::now();
    EXPECT_FALSE(pusher->UploadFrame());
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(50)) << "playing, no frame comes";

    // A frame that comes during the wait ends it; one that is already there is not waited for.
    std::thread decoder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const auto frame = TaggedFrame(4, 4, 5);
        pusher->CopyVideoFrame(frame.data(), 4, 4);
    });
    EXPECT_TRUE(pusher->UploadFrame());
    decoder.join();
    EXPECT_EQ(TexturePixels(*pusher, GL_RGB, 3), TaggedFrame(4, 4, 5));
}

TEST_F(VideoPusherTest, WithoutASharedContextFramesGoThroughMemory) {
    auto plain = MakeVideoPusher(nullptr, true, &registry);
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(nullptr, dynamic_cast<VideoPusherPBO*>(plain.get()));
    EXPECT_NE(std::string::npos, registry.GetLogText().find("Movie frames go through memory copies: "))
        << registry.GetLogText();
    ASSERT_TRUE(plain->Initialize(kImageFormatRGB, 6, 2));
    ASSERT_TRUE(CopyOnDecoderThread(*plain, {TaggedFrame(6, 2, 4)}, 6, 2));
    ASSERT_TRUE(plain->UploadFrame());
    EXPECT_EQ(TexturePixels(*plain, GL_RGB, 3), TaggedFrame(6, 2, 4));

    registry.TakeLogText();
    auto pixelBuffers = MakeVideoPusher(engine->GetRenderContext(), true, &registry);
    EXPECT_NE(nullptr, dynamic_cast<VideoPusherPBO*>(pixelBuffers.get()));
    EXPECT_EQ(nullptr, dynamic_cast<VideoPusherPBO*>(MakeVideoPusher(engine->GetRenderContext(), false, &registry).get()));
    EXPECT_EQ("", registry.GetLogText());
}

} // namespace
} // namespace core
