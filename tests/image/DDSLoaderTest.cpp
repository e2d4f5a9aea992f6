#include "image/DDSLoader.h"
#include "image/ImageTestSupport.h"
#include "services/TempFolder.h"
#include "services/sysinfo/SystemProperties.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using test::Decoded;
using test::Load;
using test::LoadKind;
using test::PutLe32;
using test::TempFolder;
using test::WriteBytes;

constexpr uint32_t Code(const char* text) {
    return static_cast<uint32_t>(text[0]) | static_cast<uint32_t>(text[1]) << 8 |
           static_cast<uint32_t>(text[2]) << 16 | static_cast<uint32_t>(text[3]) << 24;
}

struct DdsSpec {
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t depth = 0;
    uint32_t mipCount = 0;
    uint32_t flags = 0x4;
    uint32_t fourCC = Code("DXT1");
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    uint32_t caps2 = 0;
    int dxgi = -1;
};

std::vector<uint8_t> DdsFile(const DdsSpec& spec, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> bytes = {'D', 'D', 'S', ' '};
    uint32_t header[31] = {};
    header[0] = 124;
    header[2] = spec.height;
    header[3] = spec.width;
    header[5] = spec.depth;
    header[6] = spec.mipCount;
    header[18] = 32;
    header[19] = spec.flags;
    header[20] = spec.fourCC;
    header[21] = spec.bitCount;
    for (int i = 0; i < 4; ++i)
        header[22 + i] = spec.masks[i];
    header[27] = spec.caps2;
    for (uint32_t value : header)
        PutLe32(bytes, value);
    if (spec.dxgi >= 0) {
        PutLe32(bytes, static_cast<uint32_t>(spec.dxgi));
        for (int i = 0; i < 4; ++i)
            PutLe32(bytes, 0);
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

std::vector<uint8_t> Counting(size_t count) {
    std::vector<uint8_t> data(count);
    for (size_t i = 0; i < count; ++i)
        data[i] = static_cast<uint8_t>(i * 7 + i / 256);
    return data;
}

class DDSLoaderTest : public ::testing::Test {
protected:
    Decoded Write(const DdsSpec& spec, const std::vector<uint8_t>& data, size_t bytes, int32_t alignment = 4,
                  LoadKind kind = LoadKind::Image) {
        WriteBytes(folder / "s.dds", DdsFile(spec, data));
        return Load(loader, folder / "s.dds", alignment, kind, bytes);
    }

    Registry registry;
    DDSLoader loader{&registry};
    TempFolder folder;
};

TEST_F(DDSLoaderTest, CompressedChainsKeepTheirBlocks) {
    DdsSpec spec;
    spec.width = spec.height = 256;
    spec.mipCount = 9;
    const std::vector<uint8_t> data = Counting(43704);
    Decoded d = Write(spec, data, 43704);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatDXT1);
    EXPECT_EQ(d.mipLevels, 9);
    EXPECT_EQ(d.pixels, data);
    // One byte short of the chain: refused rather than handed over with a gap.
    EXPECT_FALSE(Write(spec, Counting(43703), 0).ok);

    spec.width = spec.height = 30;
    spec.mipCount = 0;
    spec.fourCC = Code("DXT5");
    d = Write(spec, Counting(1024), 1024);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatDXT5);
    EXPECT_EQ(d.mipLevels, 0);

    spec.width = spec.height = 1;
    d = Write(spec, Counting(16), 16);
    EXPECT_TRUE(d.ok);
}

TEST_F(DDSLoaderTest, MapsCodesAndMasksToLayouts) {
    struct Case {
        uint32_t flags;
        uint32_t fourCC;
        uint32_t bits;
        std::array<uint32_t, 4> masks;
        int dxgi;
        int32_t format; // 0: refused
    } cases[] = {
        {0x4, 20, 0, {}, -1, kImageFormatBGR},
        {0, 20, 0, {}, -1, kImageFormatBGR}, // the code counts without the flag
        {0x40, 0, 24, {0xFF0000, 0xFF00, 0xFF, 0}, -1, kImageFormatBGR},
        {0x41, 0, 32, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000}, -1, kImageFormatA2B10G10R10},
        {0x41, 0, 32, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, -1, kImageFormatA2R10G10B10},
        {0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, -1, kImageFormatARGB},
        {0x41, 0, 16, {0xE0, 0x1C, 0x03, 0xFF00}, -1, 0},
        {0x40, 0, 16, {0xF800, 0x07E0, 0x001F, 0}, -1, kImageFormatR5G6B5},
        {0x40, 0, 16, {0xF000, 0x0F00, 0x00F0, 0}, -1, 0},
        {0x20000, 0, 16, {0xFFFF, 0, 0, 0}, -1, kImageFormatL16},
        {0x20001, 0, 8, {}, -1, 0},
        {0x2, 0, 8, {}, -1, kImageFormatA},
        {0x80000, 0, 16, {0xFF, 0xFF00, 0, 0}, -1, kImageFormatLA},
        {0x4, Code("DX10"), 0, {}, 98, kImageFormatBPTC},
        {0x4, Code("DX10"), 0, {}, 72, 0},
        {0, Code("DX10"), 0, {}, -1, kImageFormatDXT5},
        {0x4, Code("ATI2"), 0, {}, -1, kImageFormatLATC2},
        {0x4, 29, 0, {}, -1, 0},
        {0x4, 116, 0, {}, -1, kImageFormatRGBA32F},
    };
    for (const Case& c : cases) {
        DDSLoader::PixelLayout layout;
        const bool mapped = DDSLoader::MapPixelFormat(c.flags, c.fourCC, c.bits, c.masks.data(), c.dxgi >= 0,
                                                      static_cast<uint32_t>(c.dxgi), layout);
        EXPECT_EQ(mapped ? layout.format : 0, c.format) << "flags " << c.flags << " code " << c.fourCC;
    }
}

TEST_F(DDSLoaderTest, UncompressedRowsArePaddedToTheStride) {
    DdsSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.flags = 0x40;
    spec.fourCC = 0;
    spec.bitCount = 24;
    spec.masks[0] = 0xFF0000;
    spec.masks[1] = 0xFF00;
    spec.masks[2] = 0xFF;
    const std::vector<uint8_t> data = Counting(18);
    const Decoded d = Write(spec, data, 24);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.format, kImageFormatBGR);
    EXPECT_TRUE(std::equal(data.begin(), data.begin() + 9, d.pixels.begin()));
    EXPECT_TRUE(std::equal(data.begin() + 9, data.end(), d.pixels.begin() + 12));

    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    ASSERT_TRUE(loader.GetImageInfo(folder / "s.dds", width, height, format, notPlain));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(format, kImageFormatBGR);
    EXPECT_FALSE(notPlain);
}

TEST_F(DDSLoaderTest, CubeMapsLoadOnlyAsCubeMapsAndOnlyWhole) {
    DdsSpec spec;
    spec.width = spec.height = 8;
    spec.caps2 = 0x200 | 0xFC00;
    const std::vector<uint8_t> data = Counting(6 * 32);
    WriteBytes(folder / "cube.dds", DdsFile(spec, data));
    EXPECT_FALSE(Load(loader, folder / "cube.dds").ok);
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    EXPECT_FALSE(loader.GetImageInfo(folder / "cube.dds", width, height, format, notPlain));
    EXPECT_FALSE(Load(loader, folder / "cube.dds", 4, LoadKind::Volume).ok);
    const Decoded d = Load(loader, folder / "cube.dds", 1, LoadKind::CubeMap, data.size());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.pixels, data);
    // Three faces present: a failure, not three faces of whatever the heap held.
    WriteBytes(folder / "half.dds", DdsFile(spec, Counting(3 * 32)));
    EXPECT_FALSE(Load(loader, folder / "half.dds", 4, LoadKind::CubeMap).ok);
}

TEST_F(DDSLoaderTest, CompressedVolumesFollowTheVendorsLayout) {
    DdsSpec spec;
    spec.width = 8;
    spec.height = 4;
    spec.depth = 5;
    spec.caps2 = 0x200000;
    // Two blocks per slice; each block is filled with (slice x 10 + block).
    std::vector<uint8_t> data;
    for (int slice = 0; slice < 5; ++slice)
        for (int block = 0; block < 2; ++block)
            data.insert(data.end(), 8, static_cast<uint8_t>(slice * 10 + block));
    WriteBytes(folder / "volume.dds", DdsFile(spec, data));
    const auto order = [&](const Decoded& d) {
        std::vector<int> blocks;
        for (size_t i = 0; i < d.pixels.size(); i += 8)
            blocks.push_back(d.pixels[i]);
        return blocks;
    };
    Decoded d = Load(loader, folder / "volume.dds", 1, LoadKind::Volume, data.size());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.depth, 5);
    EXPECT_EQ(order(d), (std::vector<int>{0, 1, 10, 11, 20, 21, 30, 31, 40, 41}));
    registry.GetSystemProperties().openGLVendorCode = 2;
    d = Load(loader, folder / "volume.dds", 1, LoadKind::Volume, data.size());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(order(d), (std::vector<int>{0, 10, 20, 30, 1, 11, 21, 31, 40, 41}));
}

TEST_F(DDSLoaderTest, HeadersTheFileCannotBackAreRefusedBeforeAllocation) {
    DdsSpec spec;
    spec.fourCC = 116; // 16 bytes a pixel
    spec.width = 60000;
    spec.height = 60000;
    EXPECT_FALSE(Write(spec, Counting(64), 0).ok);
    spec.width = 0;
    EXPECT_FALSE(Write(spec, Counting(64), 0).ok);
    spec.width = spec.height = 1;
    spec.mipCount = 1000;
    EXPECT_FALSE(Write(spec, Counting(64000), 0).ok);
    spec.mipCount = 0;
    spec.caps2 = 0x200000;
    spec.depth = 0xFFFFFFFF;
    EXPECT_FALSE(Write(spec, Counting(64), 0, 4, LoadKind::Volume).ok);
    WriteBytes(folder / "short.dds", {'D', 'D', 'S', ' ', 124, 0});
    EXPECT_FALSE(Load(loader, folder / "short.dds").ok);
    WriteBytes(folder / "magic.dds", std::vector<uint8_t>(200, 'D'));
    EXPECT_FALSE(Load(loader, folder / "magic.dds").ok);
}

} // namespace
} // namespace core
