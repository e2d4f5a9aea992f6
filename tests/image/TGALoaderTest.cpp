#include "image/ImageTestSupport.h"
#include "image/TGALoader.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::PutLe16;
using test::PutLe32;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct TgaSpec {
    int imageType = 2;
    int depth = 24;
    int descriptor = 0;
    uint16_t width = 2;
    uint16_t height = 2;
    int mapType = 0;
    int mapFirst = 0;
    int mapLength = 0;
    int mapBits = 0;
    std::vector<uint8_t> map;
    std::vector<uint8_t> data;
    int attributes = -1; // with a version 2 footer and extension area when 0 or more
};

std::vector<uint8_t> TgaFile(const TgaSpec& spec) {
    std::vector<uint8_t> bytes = {0, static_cast<uint8_t>(spec.mapType), static_cast<uint8_t>(spec.imageType)};
    PutLe16(bytes, static_cast<uint32_t>(spec.mapFirst));
    PutLe16(bytes, static_cast<uint32_t>(spec.mapLength));
    bytes.push_back(static_cast<uint8_t>(spec.mapBits));
    PutLe32(bytes, 0);
    PutLe16(bytes, spec.width);
    PutLe16(bytes, spec.height);
    bytes.push_back(static_cast<uint8_t>(spec.depth));
    bytes.push_back(static_cast<uint8_t>(spec.descriptor));
    bytes.insert(bytes.end(), spec.map.begin(), spec.map.end());
    bytes.insert(bytes.end(), spec.data.begin(), spec.data.end());
    if (spec.attributes >= 0) {
        const uint32_t extension = static_cast<uint32_t>(bytes.size());
        std::vector<uint8_t> area(495, 0);
        area[0] = 0xEF;
        area[1] = 0x01;
        area[494] = static_cast<uint8_t>(spec.attributes);
        bytes.insert(bytes.end(), area.begin(), area.end());
        PutLe32(bytes, extension);
        PutLe32(bytes, 0);
        const char signature[] = "TRUEVISION-XFILE.";
        bytes.insert(bytes.end(), signature, signature + 18);
    } else {
        // Padding so that the footer read finds 26 bytes without a signature.
        bytes.insert(bytes.end(), 26, 0);
    }
    return bytes;
}

class TGALoaderTest : public ::testing::Test {
protected:
    Decoded Write(const TgaSpec& spec, int32_t alignment = 1) {
        WriteBytes(folder / "t.tga", TgaFile(spec));
        return Load(loader, folder / "t.tga", alignment);
    }

    Registry registry;
    TGALoader loader{&registry};
    TempFolder folder;
};

TEST_F(TGALoaderTest, RowAndColumnOrderFollowTheDescriptor) {
    TgaSpec spec;
    spec.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // B, G, R per pixel, file row 0 first
    Decoded d = Write(spec, 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.mipLevels, 0);
    // Bottom-up: the last file row is buffer row 0; the stride is 8 at alignment 4.
    EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin(), d.pixels.begin() + 6), (std::vector<uint8_t>{9, 8, 7, 12, 11, 10}));
    EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin() + 8, d.pixels.begin() + 14), (std::vector<uint8_t>{3, 2, 1, 6, 5, 4}));

    spec.descriptor = 0x20 | 0x10; // top first, right to left
    d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{6, 5, 4, 3, 2, 1, 12, 11, 10, 9, 8, 7}));
}

TEST_F(TGALoaderTest, RunLengthPacketsRunOnIntoTheNextRow) {
    TgaSpec spec;
    spec.imageType = 11; // grey, run-length
    spec.depth = 8;
    spec.width = 3;
    spec.height = 2;
    spec.descriptor = 0x20;
    spec.data = {0x00, 5, 0x83, 9, 0x00, 7}; // raw 1 pixel, a run of 4, raw 1 pixel
    const Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatL);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{5, 9, 9, 9, 9, 7}));
}

TEST_F(TGALoaderTest, SixteenBitPixelsAndMapsExpandFiveBitChannels) {
    TgaSpec spec;
    spec.depth = 16;
    spec.width = 1;
    spec.height = 1;
    spec.descriptor = 1;
    spec.data = {0x1F, 0x80};
    Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 255, 255}));

    spec.imageType = 1;
    spec.depth = 8;
    spec.descriptor = 0;
    spec.mapType = 1;
    spec.mapLength = 2;
    spec.mapBits = 16;
    spec.map = {0xE0, 0x03, 0x1F, 0x00}; // green, blue
    spec.data = {1};
    d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 255}));
    spec.data = {200}; // beyond the map
    d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(TGALoaderTest, TheExtensionAreaDecidesAlpha) {
    TgaSpec spec;
    spec.depth = 32;
    spec.width = 1;
    spec.height = 1;
    spec.data = {10, 20, 30, 40};
    spec.attributes = 3;
    Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{30, 20, 10, 40}));
    spec.descriptor = 8;
    spec.attributes = 2;
    d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    spec.attributes = -1;
    d = Write(spec);
    EXPECT_EQ(d.format, kImageFormatRGBA);
}

TEST_F(TGALoaderTest, RefusesBadHeaders) {
    const auto refused = [&](TgaSpec spec) { return !Write(spec).ok; };
    TgaSpec good;
    good.data.assign(12, 1);
    EXPECT_FALSE(refused(good));
    TgaSpec bigMap = good;
    bigMap.mapType = 1;
    bigMap.mapLength = 300;
    bigMap.mapBits = 24;
    bigMap.map.assign(900, 0);
    EXPECT_TRUE(refused(bigMap));
    TgaSpec offsetMap = good;
    offsetMap.mapType = 1;
    offsetMap.mapFirst = 1;
    offsetMap.mapLength = 2;
    offsetMap.mapBits = 24;
    offsetMap.map.assign(6, 0);
    EXPECT_TRUE(refused(offsetMap));
    for (int type : {0, 32, 4}) {
        TgaSpec spec = good;
        spec.imageType = type;
        EXPECT_TRUE(refused(spec)) << type;
    }
    TgaSpec descriptor = good;
    descriptor.descriptor = 64;
    EXPECT_TRUE(refused(descriptor));
    TgaSpec huge = good;
    huge.width = huge.height = 65535;
    EXPECT_TRUE(refused(huge));
}

// A whole picture of 1 GiB in 32-bit pixels is a file of 1.4 GB, more than a loader reads: it is refused, not
// read up to the limit and decoded with its last rows missing. The file is sparse, so it costs no disk.
TEST_F(TGALoaderTest, AFileLongerThanALoaderReadsIsRefusedNotCutShort) {
    TgaSpec spec;
    spec.depth = 32;
    spec.width = 16384;
    spec.height = 21845;
    const std::vector<uint8_t> header = TgaFile(spec);
    const std::string path = folder / "long.tga";
    WriteBytes(path, std::vector<uint8_t>(header.begin(), header.begin() + 18));
    std::filesystem::resize_file(path, 18 + uint64_t{16384} * 21845 * 4);
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, format = 0, mips = 0;
    bool loaded = true;
    const size_t grown =
        test::PeakResidentGrowth([&] { loaded = loader.LoadImage(path, pixels, width, height, format, mips, 1); });
    loader.FreeImage(pixels);
    EXPECT_FALSE(loaded);
    EXPECT_LT(grown, size_t{16} << 20);
}

TEST_F(TGALoaderTest, AFileCutShortLoadsWithTheMissingPixelsZero) {
    // 2 x 2, bottom row first in the file; the output is top row first.
    TgaSpec cut;
    cut.data = {10, 20, 30, 40, 50}; // one and two thirds of four pixels
    TgaSpec rle = cut;
    rle.imageType = 10;
    rle.data = {0x81, 1, 2, 3}; // a run of two of four pixels
    struct Case {
        const char* name;
        TgaSpec spec;
        std::vector<uint8_t> pixels;
    };
    // A mapped picture's missing pixels take the map's first colour.
    TgaSpec mapped = cut;
    mapped.imageType = 1;
    mapped.depth = 8;
    mapped.mapType = 1;
    mapped.mapLength = 2;
    mapped.mapBits = 24;
    mapped.map = {0, 0, 255, 0, 255, 0}; // red, green
    mapped.data = {1};
    for (const Case& c : {Case{"raw", cut, {0, 0, 0, 0, 0, 0, 30, 20, 10, 0, 50, 40}},
                          Case{"rle", rle, {0, 0, 0, 0, 0, 0, 3, 2, 1, 3, 2, 1}},
                          Case{"mapped", mapped, {255, 0, 0, 255, 0, 0, 0, 255, 0, 255, 0, 0}}}) {
        // Without a footer the last bytes would be read as pixels: these files end inside their data.
        std::vector<uint8_t> bytes = TgaFile(c.spec);
        bytes.resize(bytes.size() - 26);
        WriteBytes(folder / "cut.tga", bytes);
        const Decoded d = Load(loader, folder / "cut.tga");
        ASSERT_TRUE(d.ok) << c.name;
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(d.height, 2);
        EXPECT_EQ(d.format, kImageFormatRGB);
        EXPECT_EQ(d.pixels, c.pixels) << c.name;
    }
}

// The missing bytes of a file that ends inside its ID field or its colour map read as zero too.
TEST_F(TGALoaderTest, AFileCutShortInItsIdOrColourMapReadsTheMissingBytesAsZero) {
    TgaSpec id; // 2 x 2 RGB whose 200 ID bytes are cut after 30
    std::vector<uint8_t> idFile = TgaFile(id);
    idFile[0] = 200;
    idFile.resize(18 + 30, 9);
    TgaSpec mapped; // 256 map entries cut after the first ten: missing pixels take entry 0, red
    mapped.imageType = 1;
    mapped.depth = 8;
    mapped.mapType = 1;
    mapped.mapLength = 256;
    mapped.mapBits = 24;
    mapped.map = {0, 0, 255};
    mapped.map.resize(30, 0);
    std::vector<uint8_t> mapFile = TgaFile(mapped);
    mapFile.resize(18 + 30);
    const std::vector<uint8_t> red = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
    for (const auto& [name, bytes, pixels] :
         {std::tuple{"ID", idFile, std::vector<uint8_t>(12, 0)}, std::tuple{"colour map", mapFile, red}}) {
        SCOPED_TRACE(name);
        WriteBytes(folder / "cut.tga", bytes);
        const Decoded d = Load(loader, folder / "cut.tga");
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, 2);
        EXPECT_EQ(d.height, 2);
        EXPECT_EQ(d.pixels, pixels);
    }
}

// A header alone may name a picture of hundreds of megabytes. Missing pixels read as zeros only up to a
// picture of 4096 x 4096 or half of the picture named: past that the file is refused before its picture is
// made.
TEST_F(TGALoaderTest, AHeaderNamingFarMoreThanItsBytesHoldIsRefused) {
    TgaSpec mapped;
    mapped.imageType = 1;
    mapped.depth = 8;
    mapped.mapType = 1;
    mapped.mapLength = 1;
    mapped.mapBits = 24;
    mapped.map = {255, 255, 255}; // missing pixels take this colour: every one of them is written
    TgaSpec grey;
    grey.imageType = 3;
    grey.depth = 8;
    const auto sized = [](TgaSpec spec, uint16_t width, uint16_t height, std::vector<uint8_t> data = {}) {
        spec.width = width;
        spec.height = height;
        spec.data = std::move(data);
        return spec;
    };
    const struct {
        const char* name;
        TgaSpec spec;
        bool loads;
    } cases[] = {
        {"62464 x 3328", sized(TgaSpec{}, 62464, 3328), false},
        {"8192 x 8192", sized(mapped, 8192, 8192, std::vector<uint8_t>(4000, 0)), false},
        {"16384 x 16384", [&] {
             TgaSpec rle = sized(TgaSpec{}, 16384, 16384, std::vector<uint8_t>(4000, 0xFF));
             rle.imageType = 10;
             return rle;
         }(), false},
        {"4096 x 4097", sized(grey, 4096, 4097), false},
        {"4096 x 4096", sized(grey, 4096, 4096), true},
        // Half of the pixels held.
        {"4200 x 4200", sized(grey, 4200, 4200, std::vector<uint8_t>(4200 * 2100, 7)), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> bytes = TgaFile(c.spec);
        bytes.resize(bytes.size() - 26);
        const std::string path = folder / "short.tga";
        WriteBytes(path, bytes);
        test::ContentLogRegistry messages;
        TGALoader logged(&messages);
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, format = 0, mips = 0;
        bool loaded = false;
        const size_t grown = test::PeakResidentGrowth(
            [&] { loaded = logged.LoadImage(path, pixels, width, height, format, mips, 1); });
        logged.FreeImage(pixels);
        EXPECT_EQ(loaded, c.loads);
        // Like every other failure of a TGA, the refusal says nothing.
        EXPECT_EQ(messages.TakeLogText(), "");
        if (!c.loads) {
            EXPECT_LT(grown, size_t{16} << 20);
        }
    }
}

TEST_F(TGALoaderTest, WritesUncompressedBottomUpFilesAndReportsFailure) {
    const uint8_t redGreen[] = {255, 0, 0, 0, 255, 0};
    bool lossy = true;
    EXPECT_TRUE(loader.CanWrite(lossy));
    EXPECT_FALSE(lossy);
    ASSERT_TRUE(loader.WriteImage(folder / "out.tga", redGreen, 2, 1, 50));
    EXPECT_EQ(ReadBytes(folder / "out.tga"),
              (std::vector<uint8_t>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 0, 0, 0xFF, 0, 0xFF, 0}));
    EXPECT_FALSE(loader.WriteImage(folder / "none/out.tga", redGreen, 2, 1, 50));
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
    if (std::filesystem::is_character_file("/dev/full")) {
        const std::vector<uint8_t> large(512 * 512 * 3, 7);
        EXPECT_FALSE(loader.WriteImage("/dev/full", large.data(), 512, 512, 50));
        // A failed write removes what it left, but never the device it was pointed at.
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
    // What is written reads back as the picture, bottom row first in the file.
    const uint8_t twoRows[] = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(loader.WriteImage(folder / "rows.tga", twoRows, 1, 2, 0));
    const Decoded d = Load(loader, folder / "rows.tga");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

} // namespace
} // namespace core
