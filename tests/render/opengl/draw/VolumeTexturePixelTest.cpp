#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "render/opengl/SnapshotPixels.h"

namespace {

using kelvra_snapshot_test::SnapshotPixels;

void PutLe32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A 2 x 2 x 2 uncompressed DDS volume, one colour (blue, green, red, alpha bytes) per slice: 24-bit BGR,
// 32-bit XRGB or 32-bit ARGB.
enum class DdsPixels { Bgr24, Xrgb32, Argb32 };
void WriteVolumeDds(const std::string& path, DdsPixels kind, const std::array<std::array<uint8_t, 4>, 2>& slices) {
    const uint32_t bits = kind == DdsPixels::Bgr24 ? 24 : 32;
    const bool alpha = kind == DdsPixels::Argb32;
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    // Size, flags (caps, height, width, pixel format, depth), height, width, pitch, depth, mipmap count.
    for (uint32_t value : {124u, 0x1u | 0x2u | 0x4u | 0x1000u | 0x800000u, 2u, 2u, 2u * bits / 8, 2u, 0u})
        PutLe32(bytes, value);
    for (int i = 0; i < 11; ++i)
        PutLe32(bytes, 0);
    // Pixel format: size, RGB (with alpha pixels), no four-character code, bit count, the four masks.
    for (uint32_t value : {32u, alpha ? 0x41u : 0x40u, 0u, bits, 0xFF0000u, 0xFF00u, 0xFFu, alpha ? 0xFF000000u : 0u})
        PutLe32(bytes, value);
    // Caps (texture), caps2 (volume), caps3, caps4, reserved.
    for (uint32_t value : {0x1000u, 0x200000u, 0u, 0u, 0u})
        PutLe32(bytes, value);
    for (const auto& slice : slices)
        for (int texel = 0; texel < 4; ++texel)
            bytes.insert(bytes.end(), slice.begin(), slice.begin() + bits / 8);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
}

class VolumeTexturePixelTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!kelvra_gl_test::HaveDisplay())
            GTEST_SKIP() << "no X display";
    }
    // Draws `shapes` seen from 4 units in front, unlit, and gives the centre pixel.
    std::array<int, 3> CentreOf(SnapshotPixels& pixels, const std::string& shapes) {
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\n"
                                  "Viewpoint { position 0 0 4 }\n" + shapes + "\n";
        std::string log;
        EXPECT_TRUE(pixels.Render(world, 64, 48, log)) << log;
        return pixels.At(32, 24);
    }
};

TEST_F(VolumeTexturePixelTest, AVolumeOnABoxShowsItsFirstSlice) {
    // A Box gives r = 0: the first slice (red) everywhere on its front face; the second slice is green.
    const std::array<std::array<uint8_t, 4>, 2> redThenGreen = {{{0, 0, 255, 255}, {0, 255, 0, 255}}};
    struct Case {
        const char* name;
        DdsPixels file;
    };
    for (const Case& c : {Case{"bgr24", DdsPixels::Bgr24}, Case{"xrgb32", DdsPixels::Xrgb32}}) {
        SnapshotPixels pixels(std::string("volume_") + c.name);
        WriteVolumeDds((pixels.Folder() / "volume.dds").string(), c.file, redThenGreen);
        const auto centre = CentreOf(pixels, "Shape { appearance Appearance { texture ImageTexture3D { url "
                                             "\"volume.dds\" } } geometry Box { } }");
        EXPECT_GT(centre[0], 200) << c.name;
        EXPECT_LT(centre[1], 60) << c.name;
        EXPECT_LT(centre[2], 60) << c.name;
    }
    SnapshotPixels pixels("volume_pixels");
    const auto centre = CentreOf(pixels, "Shape { appearance Appearance { texture PixelTexture3D { image [2 2 2 3 "
                                         "0xFF0000 0xFF0000 0xFF0000 0xFF0000 0x00FF00 0x00FF00 0x00FF00 0x00FF00] "
                                         "} } geometry Box { } }");
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60);
}

// The first row of each slice lies at the bottom, as the first row of a PixelTexture does.
TEST_F(VolumeTexturePixelTest, APixelVolumeStandsTheWayUpAPixelTextureDoes) {
    const char* const rows = "0xFF0000 0x00FF00 0x0000FF 0xFFFFFF";
    for (const std::string& texture : {std::string("PixelTexture { image 2 2 3 ") + rows + " }",
                                      std::string("PixelTexture3D { image [2 2 1 3 ") + rows + "] }"}) {
        SCOPED_TRACE(texture);
        SnapshotPixels pixels(texture[12] == '3' ? "volume_rows_3d" : "volume_rows_2d");
        std::string log;
        const std::string world = "#VRML V2.0 utf8\nNavigationInfo { headlight FALSE }\n"
                                  "Viewpoint { position 0 0 4 }\nShape { appearance Appearance { texture " +
                                  texture + " } geometry Box { } }\n";
        ASSERT_TRUE(pixels.Render(world, 64, 48, log))
            << log;
        // Quarter points of the front face (blurred by the filter): red bottom left, green bottom right,
        // blue top left.
        auto strongest = [](const std::array<int, 3>& pixel) {
            return static_cast<int>(std::max_element(pixel.begin(), pixel.end()) - pixel.begin());
        };
        EXPECT_EQ(0, strongest(pixels.At(25, 31)));
        EXPECT_EQ(1, strongest(pixels.At(39, 31)));
        EXPECT_EQ(2, strongest(pixels.At(25, 17)));
    }
}

TEST_F(VolumeTexturePixelTest, AVolumeWithAlphaBlendsWithWhatLiesBehindItLikeAnImage) {
    // A half-transparent red texture on a box in front of a green one: the green shows through.
    const std::string behind = "Transform { translation 0 0 -3 children Shape { appearance Appearance { material "
                               "Material { emissiveColor 0 1 0 } } geometry Box { size 4 4 0.1 } } }\n";
    const std::array<std::array<uint8_t, 4>, 2> halfRed = {{{0, 0, 255, 128}, {0, 0, 255, 128}}};
    struct Case {
        const char* name;
        const char* texture;
    };
    for (const Case& c :
         {Case{"pixel2d", "PixelTexture { image 2 2 4 0xFF000080 0xFF000080 0xFF000080 0xFF000080 }"},
          Case{"pixel3d", "PixelTexture3D { image [2 2 2 4 0xFF000080 0xFF000080 0xFF000080 0xFF000080 "
                          "0xFF000080 0xFF000080 0xFF000080 0xFF000080] }"},
          Case{"image3d", "ImageTexture3D { url \"volume.dds\" }"}}) {
        SnapshotPixels pixels(std::string("blend_") + c.name);
        WriteVolumeDds((pixels.Folder() / "volume.dds").string(), DdsPixels::Argb32, halfRed);
        const auto centre = CentreOf(pixels, behind + "Shape { appearance Appearance { texture " +
                                                 std::string(c.texture) + " } geometry Box { size 2 2 0.1 } }");
        EXPECT_GT(centre[0], 90) << c.name;
        EXPECT_GT(centre[1], 90) << c.name;
        EXPECT_LT(centre[0], 170) << c.name;
    }
}

} // namespace
