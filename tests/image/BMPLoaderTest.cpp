#include "image/BMPLoader.h"
#include "image/ImageTestSupport.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::PutLe16;
using test::PutLe32;
using test::TempFolder;
using test::WriteBytes;

struct BmpSpec {
    uint32_t headerSize = 40;
    int32_t width = 1;
    int32_t height = 1;
    uint16_t bits = 24;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    std::vector<uint32_t> masks; // red, green, blue (alpha) inside the header when it has room
    std::vector<uint8_t> palette; // as stored
    std::vector<uint8_t> extra;   // between the header (and palette) and the pixels
    std::vector<uint8_t> data;
};

std::vector<uint8_t> BmpFile(const BmpSpec& spec) {
    std::vector<uint8_t> info;
    PutLe32(info, spec.headerSize);
    if (spec.headerSize == 12) {
        PutLe16(info, static_cast<uint32_t>(spec.width));
        PutLe16(info, static_cast<uint32_t>(spec.height));
        PutLe16(info, 1);
        PutLe16(info, spec.bits);
    } else {
        PutLe32(info, static_cast<uint32_t>(spec.width));
        PutLe32(info, static_cast<uint32_t>(spec.height));
        PutLe16(info, 1);
        PutLe16(info, spec.bits);
        PutLe32(info, spec.compression);
        PutLe32(info, 0);
        PutLe32(info, 0);
        PutLe32(info, 0);
        PutLe32(info, spec.colorsUsed);
        PutLe32(info, 0);
        for (uint32_t mask : spec.masks)
            PutLe32(info, mask);
        info.resize(spec.headerSize, 0);
    }
    const uint32_t offset = static_cast<uint32_t>(14 + info.size() + spec.palette.size() + spec.extra.size());
    std::vector<uint8_t> bytes = {'B', 'M'};
    PutLe32(bytes, offset + static_cast<uint32_t>(spec.data.size()));
    PutLe32(bytes, 0);
    PutLe32(bytes, offset);
    bytes.insert(bytes.end(), info.begin(), info.end());
    bytes.insert(bytes.end(), spec.palette.begin(), spec.palette.end());
    bytes.insert(bytes.end(), spec.extra.begin(), spec.extra.end());
    bytes.insert(bytes.end(), spec.data.begin(), spec.data.end());
    return bytes;
}

// A palette of n entries B, G, R, 0 where entry i is (i, 2i, 3i) as R, G, B.
std::vector<uint8_t> Ramp(int count) {
    std::vector<uint8_t> palette;
    for (int i = 0; i < count; ++i)
        palette.insert(palette.end(), {static_cast<uint8_t>(3 * i), static_cast<uint8_t>(2 * i), static_cast<uint8_t>(i), 0});
    return palette;
}

class BMPLoaderTest : public ::testing::Test {
protected:
    Decoded Write(const BmpSpec& spec, int32_t alignment = 1) {
        WriteBytes(folder / "b.bmp", BmpFile(spec));
        return Load(loader, folder / "b.bmp", alignment);
    }

    BMPLoader loader;
    TempFolder folder;
};

TEST_F(BMPLoaderTest, TrueColourRowsAreFlippedAndUnpadded) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 19, 0, 0, 0};
    Decoded d = Write(spec, 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.mipLevels, 0);
    EXPECT_EQ(std::vector<uint8_t>(d.pixels.begin() + 12, d.pixels.begin() + 21),
              (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7}));
    EXPECT_EQ(d.pixels[0], 13);

    // Rows stored top first.
    spec.height = -2;
    d = Write(spec, 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.pixels[0], 3);

    spec.headerSize = 12; // the OS/2 core header
    spec.height = 2;
    d = Write(spec, 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels[12], 3);
}

TEST_F(BMPLoaderTest, BitFieldsScaleEachChannelAndAlphaDecidesTheFormat) {
    BmpSpec spec;
    spec.bits = 16;
    spec.compression = 3;
    spec.headerSize = 52;
    spec.masks = {0xF800, 0x07E0, 0x001F};
    spec.data = {0xFF, 0xFF, 0, 0};
    Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{255, 254, 255}));

    spec = {};
    spec.bits = 16;
    spec.data = {0xFF, 0x7F, 0, 0}; // compression 0 reads 5-5-5
    d = Write(spec);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{255, 255, 255}));

    spec = {};
    spec.bits = 32;
    spec.data = {10, 20, 30, 40};
    d = Write(spec);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{30, 20, 10}));

    spec.headerSize = 124;
    spec.compression = 3;
    spec.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
    spec.width = 2;
    const struct {
        uint8_t first;
        uint8_t second;
        int32_t format;
    } alphas[] = {{255, 255, kImageFormatRGBX}, {255, 128, kImageFormatRGBA}, {0, 0, kImageFormatRGBX},
                  {0, 255, kImageFormatRGBA}};
    for (const auto& a : alphas) {
        spec.data = {10, 20, 30, a.first, 40, 50, 60, a.second};
        d = Write(spec);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.format, a.format) << int(a.first) << " " << int(a.second);
        EXPECT_EQ(d.pixels, (std::vector<uint8_t>{30, 20, 10, a.first, 60, 50, 40, a.second}));
    }
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(folder / "b.bmp", width, height, format, notPlain));
    EXPECT_EQ(format, kImageFormatRGBA);
    EXPECT_EQ(width, 2);
    EXPECT_FALSE(notPlain);
}

TEST_F(BMPLoaderTest, PalettesComeFromTheCountOrTheGap) {
    BmpSpec spec;
    spec.bits = 1;
    spec.width = 10;
    spec.palette = Ramp(2);
    spec.data = {0b10000000, 0b01111111, 0, 0}; // pixels 0 and 9 set; the last 6 bits are ignored
    Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.pixels.size(), 30u);
    EXPECT_EQ(d.pixels[0], 1);
    EXPECT_EQ(d.pixels[3], 0);
    EXPECT_EQ(d.pixels[27], 1);

    spec = {};
    spec.bits = 8;
    spec.width = 4;
    spec.palette = Ramp(256);
    spec.data = {0, 1, 200, 255};
    d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 0, 0, 1, 2, 3, 200, 144, 88, 255, 254, 253}));
    spec.colorsUsed = 300;
    EXPECT_FALSE(Write(spec).ok);
    spec.colorsUsed = 0;
    spec.compression = 2;
    EXPECT_FALSE(Write(spec).ok);
}

TEST_F(BMPLoaderTest, RunLengthStreamsFollowEscapesAndRuns) {
    BmpSpec spec;
    spec.bits = 8;
    spec.compression = 1;
    spec.width = 4;
    spec.height = 3;
    spec.palette = Ramp(16);
    // Bottom row: a run of 4 ones then an end of line that must not skip a row; then a delta of
    // 2 right and 1 up, an absolute run of 3 and the end of the bitmap.
    spec.data = {4, 1, 0, 0, 1, 2, 0, 2, 2, 1, 0, 3, 5, 6, 7, 0, 0, 1};
    const auto palette = [](const Decoded& d, int row, int column) {
        return d.pixels[static_cast<size_t>(row * 12 + column * 3)];
    };
    Decoded d = Write(spec);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(palette(d, 2, 3), 1); // bottom row
    EXPECT_EQ(palette(d, 1, 0), 2);
    EXPECT_EQ(palette(d, 1, 1), 0); // skipped, left black
    EXPECT_EQ(palette(d, 0, 0), 0);
    EXPECT_EQ(palette(d, 0, 2), 0);
    EXPECT_EQ(palette(d, 0, 3), 5); // the absolute run starts after the delta
    // Cut before the end of the bitmap: a failure.
    spec.data.resize(12);
    EXPECT_FALSE(Write(spec).ok);

    BmpSpec four;
    four.bits = 4;
    four.compression = 2;
    four.width = 8;
    four.height = 1;
    four.palette = Ramp(16);
    // An absolute run of 3 takes 2 data bytes and no pad; one of 5 takes 3 and a pad byte.
    four.data = {0, 3, 0x12, 0x30, 0, 5, 0x45, 0x67, 0x80, 0, 0, 1};
    d = Write(four);
    ASSERT_TRUE(d.ok);
    std::vector<int> indices;
    for (int x = 0; x < 8; ++x)
        indices.push_back(d.pixels[static_cast<size_t>(x * 3)]);
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(BMPLoaderTest, TruncatedAndImpossibleFilesAreRefused) {
    BmpSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.data.assign(20, 1); // 24 needed
    EXPECT_FALSE(Write(spec).ok);
    spec.width = -3;
    spec.data.assign(24, 1);
    EXPECT_FALSE(Write(spec).ok);
    spec.width = 60000;
    spec.height = 60000;
    EXPECT_FALSE(Write(spec).ok);
    spec.width = 1;
    spec.height = 1;
    spec.headerSize = 44;
    EXPECT_FALSE(Write(spec).ok);
    std::vector<uint8_t> inside = BmpFile(BmpSpec{});
    inside[10] = 20; // pixel data offset inside the header
    WriteBytes(folder / "inside.bmp", inside);
    EXPECT_FALSE(Load(loader, folder / "inside.bmp").ok);
    WriteBytes(folder / "bm.bmp", {'B', 'M'});
    EXPECT_FALSE(Load(loader, folder / "bm.bmp").ok);
    EXPECT_FALSE(loader.CanHandle(folder / "bm", ""));
    EXPECT_TRUE(loader.CanHandle(folder / "bm.bmp", ""));
}

} // namespace
} // namespace core
