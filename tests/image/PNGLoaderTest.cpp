#include "image/ImageTestSupport.h"
#include "image/PNGLoader.h"
#include "services/Registry.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <zlib.h>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct PngSpec {
    uint32_t width = 2;
    uint32_t height = 2;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    std::vector<std::vector<uint8_t>> rows; // packed as the file stores them
    std::vector<png_color> palette;
    std::vector<uint8_t> paletteAlpha;
    bool greyTransparent = false;
    png_color_16 transparent{};
    double gamma = 0;
    bool interlaced = false;
};

bool WritePng(const std::string& path, const PngSpec& spec) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!spec.palette.empty())
        png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
    if (!spec.paletteAlpha.empty())
        png_set_tRNS(png, info, spec.paletteAlpha.data(), static_cast<int>(spec.paletteAlpha.size()), nullptr);
    if (spec.greyTransparent)
        png_set_tRNS(png, info, nullptr, 0, &spec.transparent);
    if (spec.gamma > 0)
        png_set_gAMA(png, info, spec.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : spec.rows)
        rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return true;
}

class PNGLoaderTest : public ::testing::Test {
protected:
    Decoded Write(const PngSpec& spec, const std::string& name = "p.png", int32_t alignment = 1) {
        EXPECT_TRUE(WritePng(folder / name, spec));
        return Load(loader, folder / name, alignment);
    }

    test::ContentLogRegistry registry;
    PNGLoader loader{&registry};
    TempFolder folder;
};

TEST_F(PNGLoaderTest, ExpandsEveryColourTypeToEightBitSamples) {
    PngSpec rgba16;
    rgba16.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
    rgba16.bitDepth = 16;
    rgba16.width = 1;
    rgba16.height = 1;
    rgba16.rows = {{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}};
    Decoded d = Write(rgba16);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.mipLevels, 0);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0x12, 0x56, 0x9A, 0xDE}));

    PngSpec palette1;
    palette1.colorType = PNG_COLOR_TYPE_PALETTE;
    palette1.bitDepth = 1;
    palette1.palette = {{10, 20, 30}, {200, 210, 220}};
    palette1.rows = {{0x80}, {0x40}};
    d = Write(palette1);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{200, 210, 220, 10, 20, 30, 10, 20, 30, 200, 210, 220}));

    palette1.paletteAlpha = {0};
    d = Write(palette1);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.pixels[3], 255);
    EXPECT_EQ(d.pixels[7], 0);

    PngSpec grey2;
    grey2.colorType = PNG_COLOR_TYPE_GRAY;
    grey2.bitDepth = 2;
    grey2.width = 4;
    grey2.height = 1;
    grey2.rows = {{0x1B}}; // 0, 1, 2, 3
    d = Write(grey2);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatL);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 85, 170, 255}));

    PngSpec greyAlpha;
    greyAlpha.colorType = PNG_COLOR_TYPE_GRAY;
    greyAlpha.width = 2;
    greyAlpha.height = 1;
    greyAlpha.rows = {{7, 9}};
    greyAlpha.greyTransparent = true;
    greyAlpha.transparent.gray = 9;
    d = Write(greyAlpha);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatLA);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{7, 255, 9, 0}));

    PngSpec rgbKey;
    rgbKey.width = 2;
    rgbKey.height = 1;
    rgbKey.rows = {{1, 2, 3, 4, 5, 6}};
    rgbKey.greyTransparent = true;
    rgbKey.transparent.red = 4;
    rgbKey.transparent.green = 5;
    rgbKey.transparent.blue = 6;
    d = Write(rgbKey);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 0}));
}

TEST_F(PNGLoaderTest, InterlacedFileGivesTheSameBufferAsItsTwin) {
    PngSpec spec;
    spec.width = 9;
    spec.height = 7;
    for (uint32_t y = 0; y < spec.height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < spec.width * 3; ++x)
            row.push_back(static_cast<uint8_t>(y * 31 + x * 7));
        spec.rows.push_back(row);
    }
    const Decoded plain = Write(spec, "plain.png", 4);
    spec.interlaced = true;
    const Decoded interlaced = Write(spec, "adam7.png", 4);
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(interlaced.ok);
    ASSERT_EQ(plain.pixels.size(), 7u * 28u);
    for (int y = 0; y < 7; ++y)
        EXPECT_TRUE(std::equal(plain.pixels.begin() + y * 28, plain.pixels.begin() + y * 28 + 27,
                               interlaced.pixels.begin() + y * 28))
            << "row " << y;
    EXPECT_EQ(plain.pixels[5 * 28 + 4], static_cast<uint8_t>(5 * 31 + 4 * 7));
}

TEST_F(PNGLoaderTest, CorrectsTheFileGammaForTheScreen) {
    PngSpec spec;
    spec.colorType = PNG_COLOR_TYPE_GRAY;
    spec.width = 1;
    spec.height = 1;
    spec.rows = {{128}};
    EXPECT_EQ(Write(spec, "none.png").pixels, (std::vector<uint8_t>{128}));
    spec.gamma = 0.45455;
    EXPECT_EQ(Write(spec, "srgb.png").pixels, (std::vector<uint8_t>{128}));
    spec.gamma = 1.0;
    const Decoded linear = Write(spec, "linear.png");
    ASSERT_TRUE(linear.ok);
    EXPECT_NEAR(linear.pixels[0], 186, 2); // 255 x (128/255)^(1/2.2)
}

TEST_F(PNGLoaderTest, InfoReportsTheExpandedFormat) {
    PngSpec spec;
    spec.bitDepth = 16;
    spec.width = 3;
    spec.height = 5;
    spec.rows.assign(5, std::vector<uint8_t>(18, 0));
    ASSERT_TRUE(WritePng(folder / "rgb16.png", spec));
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(folder / "rgb16.png", width, height, format, notPlain));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 5);
    EXPECT_EQ(format, kImageFormatRGB);
    EXPECT_FALSE(notPlain);
    EXPECT_FALSE(loader.GetImageInfo(folder / "missing.png", width, height, format, notPlain));
}

TEST_F(PNGLoaderTest, DamagedTruncatedAndOversizedFilesFailWithoutAPicture) {
    PngSpec spec;
    spec.width = 64;
    spec.height = 64;
    for (uint32_t y = 0; y < spec.height; ++y) {
        std::vector<uint8_t> row;
        for (uint32_t x = 0; x < spec.width * 3; ++x)
            row.push_back(static_cast<uint8_t>((x * y) ^ (x + y * 13)));
        spec.rows.push_back(row);
    }
    ASSERT_TRUE(WritePng(folder / "whole.png", spec));
    const std::vector<uint8_t> whole = ReadBytes(folder / "whole.png");
    ASSERT_TRUE(Load(loader, folder / "whole.png").ok);
    registry.TakeLogText();

    // Cut inside the image data.
    WriteBytes(folder / "cut.png", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
    EXPECT_FALSE(Load(loader, folder / "cut.png").ok);
    EXPECT_NE(registry.TakeLogText().find((folder / "cut.png") + " is damaged, and cannot be decoded correctly"),
              std::string::npos);

    // A header chunk with a width far beyond any texture, with a valid checksum.
    std::vector<uint8_t> huge(whole.begin(), whole.end());
    const uint32_t side = 1000000;
    for (int i = 0; i < 4; ++i) {
        huge[16 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));
        huge[20 + i] = static_cast<uint8_t>(side >> (24 - 8 * i));
    }
    const uLong crc = crc32(0, huge.data() + 12, 17);
    for (int i = 0; i < 4; ++i)
        huge[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    WriteBytes(folder / "huge.png", huge);
    EXPECT_FALSE(Load(loader, folder / "huge.png").ok);

    // A damaged header checksum is fatal; the signature alone is no image.
    std::vector<uint8_t> badCrc = whole;
    badCrc[29] ^= 0xFF;
    WriteBytes(folder / "crc.png", badCrc);
    EXPECT_FALSE(Load(loader, folder / "crc.png").ok);
    WriteBytes(folder / "sig.png", std::vector<uint8_t>(whole.begin(), whole.begin() + 8));
    EXPECT_FALSE(Load(loader, folder / "sig.png").ok);
    EXPECT_FALSE(Load(loader, folder / "missing.png").ok);
}

// The byte offset of the first chunk of the given type, or 0.
size_t ChunkAt(const std::vector<uint8_t>& bytes, const char* type) {
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
                                (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (std::memcmp(&bytes[at + 4], type, 4) == 0)
            return at;
        at += 12 + length;
    }
    return 0;
}

TEST_F(PNGLoaderTest, TheLibrarysOwnWarningsAndErrorsGoToStandardError) {
    PngSpec spec;
    spec.width = 16;
    spec.height = 16;
    for (uint32_t y = 0; y < spec.height; ++y)
        spec.rows.push_back(std::vector<uint8_t>(spec.width * 3, static_cast<uint8_t>(y * 16)));
    ASSERT_TRUE(WritePng(folder / "whole.png", spec));
    const std::vector<uint8_t> whole = ReadBytes(folder / "whole.png");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(loader, folder / "whole.png").ok);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    // A checksum error in the image data: a warning, and the data are used.
    std::vector<uint8_t> badData = whole;
    const size_t data = ChunkAt(badData, "IDAT");
    ASSERT_NE(0u, data);
    const uint32_t length = (uint32_t{badData[data]} << 24) | (uint32_t{badData[data + 1]} << 16) |
                            (uint32_t{badData[data + 2]} << 8) | badData[data + 3];
    badData[data + 8 + length] ^= 0xFF;
    WriteBytes(folder / "datacrc.png", badData);
    testing::internal::CaptureStderr();
    const Decoded used = Load(loader, folder / "datacrc.png");
    const std::string warned = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(used.ok);
    EXPECT_EQ(used.pixels, Load(loader, folder / "whole.png").pixels);
    EXPECT_NE(warned.find("libpng warning"), std::string::npos) << warned;
    EXPECT_NE(warned.find("CRC"), std::string::npos) << warned;
    // The header reader ignores checksum errors in every chunk without a word.
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(loader.GetImageInfo(folder / "datacrc.png", width, height, format, notPlain));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    // A fatal error is printed by the library before the loader's content message.
    WriteBytes(folder / "cut.png", std::vector<uint8_t>(whole.begin(), whole.begin() + data + 12));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(loader, folder / "cut.png").ok);
    const std::string failed = testing::internal::GetCapturedStderr();
    EXPECT_NE(failed.find("libpng error"), std::string::npos) << failed;
}

TEST_F(PNGLoaderTest, RecognisesOnlyTheSignature) {
    WriteBytes(folder / "picture.png", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10, 'J', 'F', 'I', 'F'});
    EXPECT_FALSE(loader.CanHandle(folder / "picture.png", ""));
    EXPECT_FALSE(loader.CanHandle(folder / "missing.png", ""));
    EXPECT_TRUE(loader.CanHandle("", "pNg"));
}

} // namespace
} // namespace core
