#include "image/ImageTestSupport.h"
#include "image/j2k/J2KLoader.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>
#include <openjpeg.h>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::ReadBytes;
using test::TempFolder;
using test::WriteBytes;

struct J2kComponent {
    uint32_t dx = 1;
    uint32_t dy = 1;
    uint32_t precision = 8;
    bool sgnd = false;
    std::vector<int32_t> samples; // of its own width x height
};

// A lossless file made by the library itself.
bool WriteJ2k(const std::string& path, OPJ_CODEC_FORMAT codecFormat, uint32_t width, uint32_t height,
              OPJ_COLOR_SPACE space, const std::vector<J2kComponent>& components) {
    std::vector<opj_image_cmptparm_t> parameters(components.size());
    for (size_t i = 0; i < components.size(); ++i) {
        opj_image_cmptparm_t& p = parameters[i];
        p = {};
        p.dx = components[i].dx;
        p.dy = components[i].dy;
        p.w = (width + p.dx - 1) / p.dx;
        p.h = (height + p.dy - 1) / p.dy;
        p.prec = components[i].precision;
        p.sgnd = components[i].sgnd;
    }
    opj_image_t* image = opj_image_create(static_cast<OPJ_UINT32>(components.size()), parameters.data(), space);
    if (!image)
        return false;
    image->x1 = width;
    image->y1 = height;
    for (size_t i = 0; i < components.size(); ++i)
        std::copy(components[i].samples.begin(), components[i].samples.end(), image->comps[i].data);
    if (components.size() == 4 || components.size() == 2)
        image->comps[components.size() - 1].alpha = 1;
    opj_cparameters_t settings;
    opj_set_default_encoder_parameters(&settings);
    settings.tcp_numlayers = 1;
    settings.tcp_rates[0] = 0;
    settings.cp_disto_alloc = 1;
    settings.numresolution = 1;
    opj_codec_t* codec = opj_create_compress(codecFormat);
    bool ok = opj_setup_encoder(codec, &settings, image);
    opj_stream_t* stream = ok ? opj_stream_create_default_file_stream(path.c_str(), OPJ_FALSE) : nullptr;
    ok = stream && opj_start_compress(codec, image, stream) && opj_encode(codec, stream) &&
         opj_end_compress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    opj_image_destroy(image);
    return ok;
}

J2kComponent Plane(uint32_t count, std::initializer_list<int32_t> values, uint32_t precision = 8, bool sgnd = false) {
    J2kComponent c;
    c.precision = precision;
    c.sgnd = sgnd;
    c.samples = values;
    c.samples.resize(count, c.samples.empty() ? 0 : c.samples.back());
    return c;
}

class J2KLoaderTest : public ::testing::Test {
protected:
    Registry registry;
    J2KLoader loader{&registry};
    TempFolder folder;
};

TEST_F(J2KLoaderTest, ScalesPrecisionAndOffsetsSignedSamples) {
    ASSERT_TRUE(WriteJ2k(folder / "rgb.jp2", OPJ_CODEC_JP2, 2, 1, OPJ_CLRSPC_SRGB,
                         {Plane(2, {10, 200}), Plane(2, {20, 100}), Plane(2, {30, 0})}));
    Decoded d = Load(loader, folder / "rgb.jp2");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.mipLevels, 1);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{10, 20, 30, 200, 100, 0}));

    ASSERT_TRUE(WriteJ2k(folder / "grey12.j2k", OPJ_CODEC_J2K, 3, 1, OPJ_CLRSPC_GRAY, {Plane(3, {4095, 2048, 0}, 12)}));
    d = Load(loader, folder / "grey12.j2k");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatL);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{255, 127, 0}));

    ASSERT_TRUE(WriteJ2k(folder / "signed.j2c", OPJ_CODEC_J2K, 2, 1, OPJ_CLRSPC_GRAY, {Plane(2, {-128, 0}, 8, true)}));
    d = Load(loader, folder / "signed.j2c");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{0, 128}));
}

TEST_F(J2KLoaderTest, AlphaAndMismatchedComponents) {
    ASSERT_TRUE(WriteJ2k(folder / "rgba.jp2", OPJ_CODEC_JP2, 1, 1, OPJ_CLRSPC_SRGB,
                         {Plane(1, {1}), Plane(1, {2}), Plane(1, {3}), Plane(1, {4})}));
    Decoded d = Load(loader, folder / "rgba.jp2");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatRGBA);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(folder / "rgba.jp2", width, height, format, notPlain));
    EXPECT_EQ(format, kImageFormatRGB);
    EXPECT_EQ(width, 1);
    EXPECT_FALSE(notPlain);

    // A 1-bit alpha beside 8-bit colour: component 0 alone, as grey.
    ASSERT_TRUE(WriteJ2k(folder / "mixed.jp2", OPJ_CODEC_JP2, 2, 1, OPJ_CLRSPC_SRGB,
                         {Plane(2, {50, 60}), Plane(2, {1}), Plane(2, {2}), Plane(2, {1}, 1)}));
    d = Load(loader, folder / "mixed.jp2");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatL);
    EXPECT_EQ(d.pixels, (std::vector<uint8_t>{50, 60}));
}

TEST_F(J2KLoaderTest, ConvertsSubsampledSyccToRgb) {
    // 5 x 5 with chroma at 3 x 3: the last column and row use the third chroma sample.
    J2kComponent luma = Plane(25, {100});
    J2kComponent cb = Plane(9, {128});
    J2kComponent cr = Plane(9, {128});
    cb.dx = cb.dy = cr.dx = cr.dy = 2;
    cr.samples[8] = 228; // bottom-right chroma: R = Y + 1.402 x 100
    ASSERT_TRUE(WriteJ2k(folder / "sycc.jp2", OPJ_CODEC_JP2, 5, 5, OPJ_CLRSPC_SYCC, {luma, cb, cr}));
    const Decoded d = Load(loader, folder / "sycc.jp2");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.width, 5);
    EXPECT_EQ(d.height, 5);
    EXPECT_EQ(d.format, kImageFormatRGB);
    EXPECT_EQ(d.pixels[0], 100);
    const size_t last = (4 * 5 + 4) * 3;
    EXPECT_EQ(d.pixels[last], 240);     // 100 + trunc(140.2), clamped to 255 would be wrong here
    EXPECT_EQ(d.pixels[last + 1], 29);  // 100 - trunc(71.4)
    EXPECT_EQ(d.pixels[last + 2], 100);
    EXPECT_EQ(d.pixels[(3 * 5 + 3) * 3], 100); // still in the second chroma row and column
}

TEST_F(J2KLoaderTest, WrongContainersAndDamagedStreamsFailWithTheLibrarysWords) {
    ASSERT_TRUE(WriteJ2k(folder / "raw.j2k", OPJ_CODEC_J2K, 8, 8, OPJ_CLRSPC_GRAY, {Plane(64, {1, 2, 3, 4})}));
    const std::vector<uint8_t> raw = ReadBytes(folder / "raw.j2k");
    WriteBytes(folder / "raw.jp2", raw);
    registry.TakeLogText();
    EXPECT_FALSE(Load(loader, folder / "raw.jp2").ok);
    EXPECT_NE(registry.TakeLogText().find("j2k error: "), std::string::npos);

    WriteBytes(folder / "cut.j2k", std::vector<uint8_t>(raw.begin(), raw.begin() + raw.size() / 2));
    EXPECT_FALSE(Load(loader, folder / "cut.j2k").ok);
    EXPECT_FALSE(Load(loader, folder / "raw.png").ok);
    EXPECT_FALSE(Load(loader, folder / "missing.j2k").ok);
    EXPECT_FALSE(loader.CanHandle(folder / "x.jpc", ""));
    EXPECT_TRUE(loader.CanHandle(folder / "x.jpc", "j2k"));

    // Tiles of one pixel: 64 of them cannot fit in the file, which is refused before the library reads on.
    std::vector<uint8_t> tiny = raw;
    ASSERT_TRUE(tiny.size() > 40 && tiny[2] == 0xFF && tiny[3] == 0x51);
    for (const size_t at : {24, 28})
        tiny[at + 3] = 1, tiny[at + 2] = tiny[at + 1] = tiny[at] = 0;
    WriteBytes(folder / "tiny-tiles.j2k", tiny);
    registry.TakeLogText();
    EXPECT_FALSE(Load(loader, folder / "tiny-tiles.j2k").ok);
    EXPECT_NE(registry.TakeLogText().find("j2k error: the image has 64 tiles, more than a file of "),
              std::string::npos);
    bool lossy = false;
    EXPECT_FALSE(loader.CanWrite(lossy));
    EXPECT_TRUE(lossy);
}

} // namespace
} // namespace core
