#include "render/opengl/draw/VideoPusher.h"

#include "core/module/ImageFormat.h"
#include "render/opengl/GLTestSupport.h"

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

} // namespace
} // namespace core
