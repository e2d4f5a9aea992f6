#include "image/GIFLoader.h"
#include "image/ImageTestSupport.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::MakeGif;
using test::PeakResidentGrowth;
using test::TempFolder;
using test::WriteBytes;

const std::vector<std::array<uint8_t, 3>> kPalette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

struct LoggedLoad {
    bool ok = false;
    std::string log;
    size_t grown = 0;
};

// Writes the file, loads it with a loader that logs, and says what came of it and what it cost.
LoggedLoad LoadLogged(const std::string& path, const std::vector<uint8_t>& bytes) {
    WriteBytes(path, bytes);
    test::ContentLogRegistry registry;
    GIFLoader loader(&registry);
    LoggedLoad result;
    result.grown = PeakResidentGrowth([&] { result.ok = Load(loader, path).ok; });
    result.log = registry.TakeLogText();
    return result;
}

TEST(GIFLoaderTest, TheFirstPictureIsReadTopRowFirstInTheRowsTheAlignmentAsks) {
    TempFolder folder;
    const std::string path = folder / "picture.gif";
    // Two pictures: only the first is read.
    WriteBytes(path, MakeGif(3, 2, kPalette, {{0, 1, 2, 3, 0, 1}, {3, 3, 3, 3, 3, 3}}));
    GIFLoader loader;
    EXPECT_TRUE(loader.CanHandle(path, ""));
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(path, width, height, format, notPlain));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    EXPECT_FALSE(notPlain);
    const Decoded decoded = Load(loader, path, 4);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.width, 3);
    EXPECT_EQ(decoded.height, 2);
    EXPECT_EQ(decoded.format, kImageFormatRGB);
    EXPECT_EQ(decoded.mipLevels, 0);
    // Rows of 9 bytes padded to 12.
    const std::vector<uint8_t> expected = {255, 0,   0,   0,   255, 0, 0, 0,   255, 0, 0, 0,
                                           255, 255, 255, 255, 0,   0, 0, 255, 0,   0, 0, 0};
    EXPECT_EQ(decoded.pixels, expected);
}

TEST(GIFLoaderTest, ATransparentIndexGivesRgbaWithClearPixels) {
    TempFolder folder;
    const std::string path = folder / "clear.gif";
    WriteBytes(path, MakeGif(2, 1, kPalette, {{3, 1}}, 3));
    GIFLoader loader;
    const Decoded decoded = Load(loader, path);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.format, kImageFormatRGBA);
    ASSERT_EQ(decoded.pixels.size(), 8u);
    EXPECT_EQ(decoded.pixels[3], 0);
    EXPECT_EQ((std::vector<uint8_t>(decoded.pixels.begin() + 4, decoded.pixels.end())),
              (std::vector<uint8_t>{0, 255, 0, 255}));
}

// Whatever a file holds, it decodes or is refused, with a message when the decoder gave up on it.
TEST(GIFLoaderTest, BrokenFilesAreRefusedAndADamagedOneIsReported) {
    TempFolder folder;
    const std::vector<uint8_t> whole = MakeGif(3, 2, kPalette, {{0, 1, 2, 3, 0, 1}});
    std::vector<uint8_t> huge = whole;
    huge[6] = huge[7] = huge[8] = huge[9] = 0xFF;
    std::vector<uint8_t> noPicture(whole.begin(), whole.begin() + 13 + 256 * 3);
    noPicture.push_back(0x3B);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool damaged;
    } cases[] = {
        {"empty.gif", {}, false},
        {"signature.gif", {'G', 'I', 'F', '8', '9', 'a'}, false},
        {"zero.gif", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0, 0}, false},
        {"cut.gif",
         std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() - 12)),
         true},
        {"nopicture.gif", noPicture, true},
        // 65535 x 65535 is refused before anything is decoded.
        {"huge.gif", huge, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        const LoggedLoad load = LoadLogged(path, c.bytes);
        EXPECT_FALSE(load.ok);
        EXPECT_EQ(load.log.find(path + " is damaged") != std::string::npos, c.damaged) << load.log;
    }
}

// A hundred bytes may name a canvas of millions of pixels around a small picture: legal, the rest is
// background. It costs the decoder's canvas and the result, nothing more.
TEST(GIFLoaderTest, ALargeCanvasAroundASmallPictureCostsItsCanvasOnce) {
    TempFolder folder;
    const std::string path = folder / "canvas.gif";
    std::vector<uint8_t> bytes = MakeGif(8, 8, kPalette, {std::vector<uint8_t>(64, 1)});
    const int side = 4096;
    bytes[6] = bytes[8] = side & 0xFF;
    bytes[7] = bytes[9] = side >> 8;
    WriteBytes(path, bytes);
    GIFLoader loader;
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, format = 0, mips = 0;
    bool loaded = false;
    const size_t grown = PeakResidentGrowth(
        [&] { loaded = loader.LoadImage(path, pixels, width, height, format, mips, 1); });
    ASSERT_TRUE(loaded);
    EXPECT_EQ(width, side);
    EXPECT_EQ(height, side);
    const size_t canvas = size_t{side} * side;
    const size_t result = canvas * (format == kImageFormatRGB ? 3 : 4);
    loader.FreeImage(pixels);
    if (grown == 0)
        GTEST_SKIP() << "the peak resident size cannot be reset here";
    // FFmpeg's canvas of four bytes a pixel, the result, and the memory checker's own share (about a byte a
    // pixel under the sanitizers): 150 MB here. A further canvas kept between the two, as a conversion
    // through a picture of its own did, makes it 225 MB.
    EXPECT_LT(grown, canvas * 4 + result + canvas * 4) << "of a " << side << " x " << side << " canvas";
}

// A GIF of a few bytes naming a canvas, and a first picture over it with `data` bytes of codes (none: no
// picture at all).
std::vector<uint8_t> HostileGif(int canvasWidth, int canvasHeight, int left, int width, int height, int data) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    test::PutLe16(gif, static_cast<uint32_t>(canvasWidth));
    test::PutLe16(gif, static_cast<uint32_t>(canvasHeight));
    gif.insert(gif.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});
    if (data >= 0) {
        gif.push_back(0x2C);
        test::PutLe16(gif, static_cast<uint32_t>(left));
        test::PutLe16(gif, 0);
        test::PutLe16(gif, static_cast<uint32_t>(width));
        test::PutLe16(gif, static_cast<uint32_t>(height));
        gif.insert(gif.end(), {0, 2});
        for (int at = 0; at < data; at += 255) {
            const int length = std::min(255, data - at);
            gif.push_back(static_cast<uint8_t>(length));
            gif.insert(gif.end(), static_cast<size_t>(length), 0x4C);
        }
        gif.push_back(0);
    }
    gif.push_back(0x3B);
    return gif;
}

// The decoder makes and fills a canvas of the declared size before it reads a pixel: a canvas beyond what the
// file's first picture can cover is refused with a message before that, and costs no memory.
TEST(GIFLoaderTest, ACanvasFarBeyondWhatItsBytesCoverIsRefusedBeforeItIsMade) {
    TempFolder folder;
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* size;
    } cases[] = {
        {"around-small.gif", HostileGif(2048, 63751, 0, 8, 8, 20), "2048 x 63751"},
        {"no-codes.gif", HostileGif(16000, 16000, 0, 16000, 16000, 40), "16000 x 16000"},
        // Wider than the canvas: the decoder cuts it to the canvas.
        {"too-wide.gif", HostileGif(16000, 16000, 100, 17993, 16000, 600), "16000 x 16000"},
        {"outside.gif", HostileGif(16000, 16000, 16000, 16000, 16000, 4000), "16000 x 16000"},
        {"no-picture.gif", HostileGif(8192, 8192, 0, 0, 0, -1), "8192 x 8192"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        const LoggedLoad load = LoadLogged(path, c.bytes);
        EXPECT_FALSE(load.ok);
        EXPECT_LT(load.grown, size_t{64} << 20);
        EXPECT_NE(load.log.find(path + " is damaged, and cannot be decoded correctly (it names " + c.size +
                                " pixels"),
                  std::string::npos)
            << load.log;
    }
    // A first picture whose codes can fill half the canvas is decoded as before: these codes are no picture.
    const LoggedLoad half =
        LoadLogged(folder / "half.gif", HostileGif(6000, 6000, 0, 6000, 3000, 18000000 / 2731 + 16));
    EXPECT_EQ(half.log.find("it names"), std::string::npos);
}

} // namespace
} // namespace core
