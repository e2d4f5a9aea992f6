#include "image/ImageTestSupport.h"
#include "image/JPEGLoader.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <jpeglib.h>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

// A file in a colour space our writer does not make (grey, CMYK), written by the library directly.
bool WriteJpeg(const std::string& path, int width, int height, J_COLOR_SPACE space, int components,
               const std::vector<uint8_t>& samples, int quality = 100) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, space);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    for (int y = 0; y < height; ++y) {
        JSAMPROW row = const_cast<JSAMPROW>(samples.data() + static_cast<size_t>(y) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);
    return true;
}

std::vector<uint8_t> Solid(int width, int height, std::vector<uint8_t> pixel) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < width * height; ++i)
        samples.insert(samples.end(), pixel.begin(), pixel.end());
    return samples;
}

class JPEGLoaderTest : public ::testing::Test {
protected:
    test::ContentLogRegistry registry;
    JPEGLoader loader{&registry};
    TempFolder folder;
};

TEST_F(JPEGLoaderTest, DecodesGreyColourAndInkFiles) {
    ASSERT_TRUE(WriteJpeg(folder / "grey.jpg", 5, 3, JCS_GRAYSCALE, 1, Solid(5, 3, {77})));
    Decoded d = Load(loader, folder / "grey.jpg", 4);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatL);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 3);
    EXPECT_EQ(d.mipLevels, 0);
    ASSERT_EQ(d.pixels.size(), 24u); // stride 8 at alignment 4
    EXPECT_NEAR(d.pixels[9], 77, 1);

    // Ink 0 is full colour: C=255 M=128 Y=0 K=255 shows 255, 128, 0, and any K=0 is black.
    const std::vector<uint8_t> ink = {255, 128, 0, 255, 255, 128, 0, 255, 40, 90, 200, 0, 40, 90, 200, 0};
    ASSERT_TRUE(WriteJpeg(folder / "ink.jpg", 2, 2, JCS_CMYK, 4, {ink.begin(), ink.end()}));
    d = Load(loader, folder / "ink.jpg");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    ASSERT_EQ(d.pixels.size(), 12u);
    EXPECT_NEAR(d.pixels[0], 255, 3);
    EXPECT_NEAR(d.pixels[1], 128, 3);
    EXPECT_NEAR(d.pixels[2], 0, 3);
    EXPECT_NEAR(d.pixels[9], 0, 3);
    EXPECT_NEAR(d.pixels[11], 0, 3);

    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(folder / "ink.jpg", width, height, format, notPlain));
    EXPECT_EQ(format, kImageFormatRGB);
    EXPECT_FALSE(notPlain);
    ASSERT_TRUE(loader.GetImageInfo(folder / "grey.jpg", width, height, format, notPlain));
    EXPECT_EQ(format, kImageFormatL);
    EXPECT_EQ(width, 5);
}

TEST_F(JPEGLoaderTest, WritesBottomUpRowsTopFirstAndReadsThemBack) {
    // The first buffer row is the bottom of the picture: red below, blue on top.
    std::vector<uint8_t> rows;
    for (int i = 0; i < 16 * 8; ++i)
        rows.insert(rows.end(), {255, 0, 0});
    for (int i = 0; i < 16 * 8; ++i)
        rows.insert(rows.end(), {0, 0, 255});
    bool lossy = false;
    EXPECT_TRUE(loader.CanWrite(lossy));
    EXPECT_TRUE(lossy);
    ASSERT_TRUE(loader.WriteImage(folder / "out.jpg", rows.data(), 16, 16, 90));
    const Decoded d = Load(loader, folder / "out.jpg");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_NEAR(d.pixels[2], 255, 8); // top row blue
    EXPECT_NEAR(d.pixels[0], 0, 8);
    EXPECT_NEAR(d.pixels[15 * 48], 255, 8); // bottom row red

    // The library clamps quality to 1..100.
    ASSERT_TRUE(loader.WriteImage(folder / "q0.jpg", rows.data(), 16, 16, 0));
    ASSERT_TRUE(loader.WriteImage(folder / "q1.jpg", rows.data(), 16, 16, 1));
    ASSERT_TRUE(loader.WriteImage(folder / "q150.jpg", rows.data(), 16, 16, 150));
    ASSERT_TRUE(loader.WriteImage(folder / "q100.jpg", rows.data(), 16, 16, 100));
    EXPECT_EQ(ReadBytes(folder / "q0.jpg"), ReadBytes(folder / "q1.jpg"));
    EXPECT_EQ(ReadBytes(folder / "q150.jpg"), ReadBytes(folder / "q100.jpg"));
}

TEST_F(JPEGLoaderTest, AWriteThatCannotBeFinishedFailsAndLeavesNothing) {
    const std::vector<uint8_t> rows(64 * 64 * 3, 128);
    EXPECT_FALSE(loader.WriteImage(folder / "no/such/folder/x.jpg", rows.data(), 64, 64, 90));
    EXPECT_FALSE(std::filesystem::exists(folder / "no"));
    if (std::filesystem::is_character_file("/dev/full")) {
        EXPECT_FALSE(loader.WriteImage("/dev/full", rows.data(), 64, 64, 90));
        EXPECT_NE(registry.TakeLogText().find("/dev/full"), std::string::npos);
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
    EXPECT_FALSE(loader.WriteImage(folder / "empty.jpg", rows.data(), 0, 64, 90));
}

TEST_F(JPEGLoaderTest, TruncatedCorruptAndOversizedFilesFailWithTheLibrarysMessage) {
    std::vector<uint8_t> samples;
    for (int i = 0; i < 64 * 64; ++i)
        samples.insert(samples.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), static_cast<uint8_t>(i >> 4)});
    ASSERT_TRUE(loader.WriteImage(folder / "whole.jpg", samples.data(), 64, 64, 90));
    const std::vector<uint8_t> whole = ReadBytes(folder / "whole.jpg");
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load(loader, folder / "whole.jpg").ok);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    registry.TakeLogText();

    // A file that ends inside the image data is short, not a picture: the library's warning is printed
    // and the load fails.
    WriteBytes(folder / "cut.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() * 2 / 3));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(loader, folder / "cut.jpg").ok);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Premature end of JPEG file"), std::string::npos);
    EXPECT_NE(registry.TakeLogText().find((folder / "cut.jpg") + " is damaged, and cannot be decoded correctly"),
              std::string::npos);
    // Cut inside the header: the library's error is printed, then the content message.
    WriteBytes(folder / "header.jpg", std::vector<uint8_t>(whole.begin(), whole.begin() + 40));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Load(loader, folder / "header.jpg").ok);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_NE(registry.TakeLogText().find((folder / "header.jpg") + " is damaged, and cannot be decoded correctly"),
              std::string::npos);
    // The header reader fails without a content message, the library still printing its own.
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(loader.GetImageInfo(folder / "header.jpg", width, height, format, notPlain));
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(registry.TakeLogText(), "");

    WriteBytes(folder / "empty.jpg", {});
    EXPECT_FALSE(Load(loader, folder / "empty.jpg").ok);
    WriteBytes(folder / "text.jpg", {'n', 'o', 't', ' ', 'a', ' ', 'j', 'p', 'e', 'g'});
    EXPECT_FALSE(Load(loader, folder / "text.jpg").ok);

    // The frame header claims 65000 x 65000: refused before any buffer for it exists.
    std::vector<uint8_t> huge = whole;
    for (size_t i = 0; i + 9 < huge.size(); ++i)
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xFD;
            huge[i + 6] = 0xE8;
            huge[i + 7] = 0xFD;
            huge[i + 8] = 0xE8;
            break;
        }
    WriteBytes(folder / "huge.jpg", huge);
    EXPECT_FALSE(Load(loader, folder / "huge.jpg").ok);
}

} // namespace
} // namespace core
