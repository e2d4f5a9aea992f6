/*
 * Loads DDS textures, compressed or not, as plain images, cube maps or volumes, and keeps the
 * pixel data in the file's own format instead of converting it. ReadDdsHeader parses the fixed
 * header and lets MapPixelFormat turn its codes, flags and masks into a PixelLayout. The three
 * public load methods differ only in the Shape and row alignment they hand to Load. Load computes
 * the sizes of all mip levels, compares them with the file's length, and only then allocates and
 * reads. GetImageInfo stops after the header.
 */
#include "image/DDSLoader.h"

#include "core/module/ImageFormat.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/sysinfo/SystemProperties.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace core {

namespace {

// Packs the first character into the lowest byte, so the result equals what ReadLe32 gives for the
// same four bytes in a file: "DDS " becomes 0x20534444. The casts through uint8_t keep a negative
// char from spreading its sign bits.
constexpr uint32_t DdsCode(char a, char b, char c, char d) {
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

constexpr uint32_t kDdsMagic = DdsCode('D', 'D', 'S', ' ');
constexpr uint32_t kDdsDx10 = DdsCode('D', 'X', '1', '0');
constexpr uint32_t kDdsAlphaPixels = 0x1;
constexpr uint32_t kDdsAlphaOnly = 0x2;
constexpr uint32_t kDdsFourCC = 0x4;
constexpr uint32_t kDdsRgb = 0x40;
constexpr uint32_t kDdsLuminance = 0x20000;
constexpr uint32_t kDdsBumpDuDv = 0x80000;
// This flag and the next are tested against caps2, while those above belong to the pixel format's
// flags. The two sets must not be mixed.
constexpr uint32_t kDdsCubeMap = 0x200;
constexpr uint32_t kDdsVolume = 0x200000;
constexpr int kDdsMaxLevels = 32;
constexpr int kNvidiaVendor = 2;

// A blockKind of 0 means uncompressed, with bytesPerPixel giving the size. Other kinds are stored
// in 4x4 blocks sized by DdsBlockBytes, and their bytesPerPixel is 0 and not used.
struct DdsCodeEntry {
    uint32_t code;
    int32_t format;
    int blockKind;
    int bytesPerPixel;
};

// Direct3D 9 format numbers and four-character codes met in the FourCC field; format 0 refuses.
constexpr DdsCodeEntry kDdsCodes[] = {
    {20, kImageFormatBGR, 0, 3},
    {21, kImageFormatARGB, 0, 4},
    {22, kImageFormatXRGB, 0, 4},
    {23, kImageFormatR5G6B5, 0, 2},
    {24, kImageFormatX1R5G5B5, 0, 2},
    {25, kImageFormatA1R5G5B5, 0, 2},
    {26, kImageFormatA4R4G4B4, 0, 2},
    {27, kImageFormatR3G3B2, 0, 1},
    {28, kImageFormatA, 0, 1},
    {29, kImageFormatNone, 0, 0},
    {30, kImageFormatX4R4G4B4, 0, 2},
    {31, kImageFormatA2B10G10R10, 0, 4},
    {32, kImageFormatABGR, 0, 4},
    {33, kImageFormatXBGR, 0, 4},
    {34, kImageFormatNone, 0, 0},
    {35, kImageFormatA2R10G10B10, 0, 4},
    {36, kImageFormatA16B16G16R16, 0, 8},
    {50, kImageFormatL, 0, 1},
    {51, kImageFormatLA, 0, 2},
    {52, kImageFormatNone, 0, 0},
    {81, kImageFormatL16, 0, 2},
    {111, kImageFormatL16F, 0, 2},
    {112, kImageFormatL16A16F, 0, 4},
    {113, kImageFormatRGBA16F, 0, 8},
    {114, kImageFormatL32F, 0, 4},
    {115, kImageFormatL32A32F, 0, 8},
    {116, kImageFormatRGBA32F, 0, 16},
    {117, kImageFormatLA, 0, 2},
    {DdsCode('D', 'X', 'T', '1'), kImageFormatDXT1, 1, 0},
    {DdsCode('D', 'X', 'T', '2'), kImageFormatDXT3, 2, 0},
    {DdsCode('D', 'X', 'T', '3'), kImageFormatDXT3, 2, 0},
    {DdsCode('D', 'X', 'T', '4'), kImageFormatDXT5, 3, 0},
    {DdsCode('D', 'X', 'T', '5'), kImageFormatDXT5, 3, 0},
    {DdsCode('A', 'T', 'I', '1'), kImageFormatLATC1, 1, 0},
    {DdsCode('B', 'C', '4', 'U'), kImageFormatLATC1, 1, 0},
    {DdsCode('A', 'T', 'I', '2'), kImageFormatLATC2, 3, 0},
    {DdsCode('B', 'C', '5', 'U'), kImageFormatLATC2, 3, 0},
    {DdsCode('B', 'C', '7', 'U'), kImageFormatBPTC, 3, 0},
    {kDdsDx10, kImageFormatDXT5, 3, 0},
};

// Numbers from the extension header, a separate numbering from kDdsCodes. A number that is not
// listed makes MapPixelFormat fail.
constexpr DdsCodeEntry kDxgiCodes[] = {
    {71, kImageFormatDXT1, 1, 0},  {74, kImageFormatDXT3, 2, 0},  {77, kImageFormatDXT5, 3, 0},
    {80, kImageFormatLATC1, 1, 0}, {83, kImageFormatLATC2, 3, 0}, {98, kImageFormatBPTC, 3, 0},
};

// An entry without a format is a known code that is refused. Finding it ends the search, so the
// masks are not tried for it.
bool TakeEntry(const DdsCodeEntry& entry, DDSLoader::PixelLayout& layout) {
    layout = {entry.format, entry.blockKind, entry.bytesPerPixel};
    return entry.format != kImageFormatNone;
}

// Returns true so that each mask test in MapPixelFormat can set the layout and return in one
// statement.
bool SetLayout(DDSLoader::PixelLayout& layout, int32_t format, int bytesPerPixel) {
    layout = {format, 0, bytesPerPixel};
    return true;
}

// Built byte by byte, so the host's byte order and the alignment of the pointer do not matter.
uint32_t ReadLe32(const uint8_t* at) {
    return static_cast<uint32_t>(at[0]) | static_cast<uint32_t>(at[1]) << 8 | static_cast<uint32_t>(at[2]) << 16 |
           static_cast<uint32_t>(at[3]) << 24;
}

// Values as the file states them, not yet checked: sizes may be 0 or huge, and mipCount may be 0.
// dataOffset is 128, or 148 with the extension header.
struct DdsHeader {
    uint32_t height = 0;
    uint32_t width = 0;
    uint32_t depth = 0;
    uint32_t mipCount = 0;
    uint32_t caps2 = 0;
    DDSLoader::PixelLayout layout;
    uint64_t dataOffset = 0;
};

// Reads the magic, the header and the extension header where one is announced, and maps the layout.
bool ReadDdsHeader(FILE* file, DdsHeader& header) {
    uint8_t bytes[128];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes || ReadLe32(bytes) != kDdsMagic)
        return false;
    // The 4 magic bytes come before the 124-byte header, and the offsets below count from the
    // header itself. Height is stored before width.
    const uint8_t* h = bytes + 4;
    header.height = ReadLe32(h + 8);
    header.width = ReadLe32(h + 12);
    header.depth = ReadLe32(h + 20);
    header.mipCount = ReadLe32(h + 24);
    header.caps2 = ReadLe32(h + 108);
    const uint32_t flags = ReadLe32(h + 76);
    const uint32_t fourCC = ReadLe32(h + 80);
    const uint32_t masks[4] = {ReadLe32(h + 88), ReadLe32(h + 92), ReadLe32(h + 96), ReadLe32(h + 100)};
    header.dataOffset = sizeof bytes;
    uint32_t dxgi = 0;
    // The extension is read only when the flag and the code agree. Its first field is the format
    // number; the other 16 bytes are consumed but not used, and they push the pixel data back by
    // 20 bytes in all.
    const bool hasDxgi = (flags & kDdsFourCC) && fourCC == kDdsDx10;
    if (hasDxgi) {
        uint8_t extension[20];
        if (std::fread(extension, 1, sizeof extension, file) != sizeof extension)
            return false;
        dxgi = ReadLe32(extension);
        header.dataOffset += sizeof extension;
    }
    return DDSLoader::MapPixelFormat(flags, fourCC, ReadLe32(h + 84), masks, hasDxgi, dxgi, header.layout);
}

// Partly covered blocks are stored whole, so the count rounds up: 5 pixels need 2 blocks, and a
// 1-pixel mip level still needs 1.
uint64_t DdsBlocks(uint64_t size) {
    return (size + 3) / 4;
}

uint64_t DdsBlockBytes(int blockKind) {
    return blockKind == 1 ? 8 : 16;
}

// 64-bit members keep the size products in Load from being computed in 32 bits.
struct DdsLevel {
    uint64_t width;
    uint64_t height;
    uint64_t depth;
};

} // namespace

// Tries the most explicit source first: the extension's number, then the FourCC field, then flags
// with masks. The FourCC field is looked up whatever the flags say, and a value missing from the
// table falls through to the masks. On false the layout must not be used.
bool DDSLoader::MapPixelFormat(uint32_t flags, uint32_t fourCC, uint32_t bitCount, const uint32_t masks[4],
                               bool hasDxgi, uint32_t dxgiFormat, PixelLayout& layout) {
    if (hasDxgi) {
        for (const DdsCodeEntry& entry : kDxgiCodes)
            if (entry.code == dxgiFormat)
                return TakeEntry(entry, layout);
        return false;
    }
    for (const DdsCodeEntry& entry : kDdsCodes)
        if (entry.code == fourCC)
            return TakeEntry(entry, layout);

    const uint32_t r = masks[0], g = masks[1], b = masks[2], a = masks[3];
    const bool alpha = (flags & (kDdsAlphaPixels | kDdsAlphaOnly)) != 0;
    // Masks must match a known layout exactly, since pixels are passed on as stored and no later
    // step could rearrange odd masks.
    if ((flags & kDdsRgb) && !alpha) {
        if (bitCount == 8 && r == 0xE0 && g == 0x1C && b == 0x03)
            return SetLayout(layout, kImageFormatR3G3B2, 1);
        if (bitCount == 16 && r == 0xF800 && g == 0x07E0 && b == 0x001F)
            return SetLayout(layout, kImageFormatR5G6B5, 2);
        if (bitCount == 16 && r == 0x7C00 && g == 0x03E0 && b == 0x001F)
            return SetLayout(layout, kImageFormatX1R5G5B5, 2);
        if (bitCount == 16 && r == 0x0F00 && g == 0x00F0 && b == 0x000F)
            return SetLayout(layout, kImageFormatX4R4G4B4, 2);
        if (bitCount == 24 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
            return SetLayout(layout, kImageFormatBGR, 3);
        // The 32-bit names list the channels from the highest byte down, so a red mask of 0xFF,
        // the lowest byte, means XBGR and 0xFF0000 means XRGB.
        if (bitCount == 32 && r == 0xFF && g == 0xFF00 && b == 0xFF0000)
            return SetLayout(layout, kImageFormatXBGR, 4);
        if (bitCount == 32 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
            return SetLayout(layout, kImageFormatXRGB, 4);
        return false;
    }
    if (flags & kDdsRgb) {
        if (bitCount == 16) {
            if (a == 0x8000 && r == 0x7C00 && g == 0x03E0 && b == 0x001F)
                return SetLayout(layout, kImageFormatA1R5G5B5, 2);
            if (a == 0xF000 && r == 0x0F00 && g == 0x00F0 && b == 0x000F)
                return SetLayout(layout, kImageFormatA4R4G4B4, 2);
            // Eight bits of alpha over 3-3-2 colour is recognised but has no format here.
            // Returning at once keeps it from reaching the luminance and alpha tests below.
            if (a == 0xFF00 && r == 0xE0 && g == 0x1C && b == 0x03)
                return false;
        } else if (bitCount == 32) {
            // The ten-bit layouts are named with red and blue exchanged against their masks, as the
            // common writers store them.
            if (a == 0xC0000000 && r == 0x3FF00000 && g == 0xFFC00 && b == 0x3FF)
                return SetLayout(layout, kImageFormatA2B10G10R10, 4);
            if (a == 0xC0000000 && r == 0x3FF && g == 0xFFC00 && b == 0x3FF00000)
                return SetLayout(layout, kImageFormatA2R10G10B10, 4);
            if (a == 0xFF000000 && r == 0xFF0000 && g == 0xFF00 && b == 0xFF)
                return SetLayout(layout, kImageFormatARGB, 4);
            if (a == 0xFF000000 && r == 0xFF && g == 0xFF00 && b == 0xFF0000)
                return SetLayout(layout, kImageFormatABGR, 4);
        } else {
            return SetLayout(layout, kImageFormatRGBA, 4);
        }
    }
    if (flags & kDdsLuminance) {
        if (!alpha)
            return bitCount == 16 && r == 0xFFFF ? SetLayout(layout, kImageFormatL16, 2)
                                                 : SetLayout(layout, kImageFormatL, 1);
        // Eight bits for luminance and alpha together cannot be passed on as LA, which takes a
        // full byte for each.
        if (bitCount == 8)
            return false;
        return SetLayout(layout, kImageFormatLA, 2);
    }
    if (alpha)
        return SetLayout(layout, kImageFormatA, 1);
    // Two-channel bump data has the same shape as LA, two bytes per pixel, so the low byte goes
    // out as luminance and the high byte as alpha.
    if ((flags & kDdsBumpDuDv) && bitCount == 16 && r == 0xFF && g == 0xFF00)
        return SetLayout(layout, kImageFormatLA, 2);
    return false;
}

bool DDSLoader::CanHandle(const std::string& path, const std::string& hint) {
    return ContentMatches(path, hint, "dds", "DDS ", 4);
}

void DDSLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "DDS images");
    type.AddExtension("dds");
    type.AddMimeType("image/dds");
    types.push_back(type);
}

// Answers for plain images only, as LoadImage does, so cube maps and volumes are refused. The
// file's length is not compared with the header here; Load does that.
bool DDSLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    notPlain = false;
    FILE* file = OpenFileUtf8(path, "rb");
    if (!file)
        return false;
    DdsHeader header;
    const bool read = ReadDdsHeader(file, header);
    std::fclose(file);
    if (!read || (header.caps2 & (kDdsCubeMap | kDdsVolume)) || header.width == 0 || header.height == 0 ||
        header.width > kMaxDimension || header.height > kMaxDimension)
        return false;
    width = static_cast<int32_t>(header.width);
    height = static_cast<int32_t>(header.height);
    format = header.layout.format;
    return true;
}

bool DDSLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    int32_t depth = 0;
    return Load(path, Shape::Plain, pixels, width, height, depth, format, mipLevels, rowAlignment);
}

// The caller's row alignment is ignored and 4 is used, as for volumes.
bool DDSLoader::LoadCubeMap(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                            int32_t& format, int32_t& mipLevels, int32_t) {
    int32_t depth = 0;
    return Load(path, Shape::CubeMap, pixels, width, height, depth, format, mipLevels, 4);
}

bool DDSLoader::LoadTexture3D(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                              int32_t& depth, int32_t& format, int32_t& mipLevels, int32_t) {
    return Load(path, Shape::Volume, pixels, width, height, depth, format, mipLevels, 4);
}

// Works in two passes over the mip levels: the first adds up sizes without reading pixels, the
// second reads each level in the same order. The outputs are written only at the end, so a failed
// call leaves them untouched, and on success the caller owns the buffer.
bool DDSLoader::Load(const std::string& path, Shape shape, uint8_t*& pixels, int32_t& width, int32_t& height,
                     int32_t& depth, int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    FILE* file = OpenFileUtf8(path, "rb");
    if (!file)
        return false;
    // Closes the file on each return below, of which there are many.
    struct Closer {
        FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{file};

    DdsHeader header;
    if (!ReadDdsHeader(file, header))
        return false;
    const bool cube = (header.caps2 & kDdsCubeMap) != 0;
    const bool volume = (header.caps2 & kDdsVolume) != 0;
    if ((shape == Shape::Plain && (cube || volume)) || (shape == Shape::CubeMap && !cube) ||
        (shape == Shape::Volume && !volume))
        return false;
    // The depth field counts only for volumes; for other shapes its value is ignored, so a stray
    // number or 0 there does no harm.
    const uint64_t slices = shape == Shape::Volume ? header.depth : 1;
    if (header.width == 0 || header.height == 0 || slices == 0 || header.width > kMaxDimension ||
        header.height > kMaxDimension || slices > kMaxDimension || header.mipCount > kDdsMaxLevels)
        return false;

    // Sizes first, in 64 bits, so that nothing is allocated for a header the file cannot back.
    const PixelLayout& layout = header.layout;
    // A mip count of 0 still means one stored image.
    const int levelCount = std::max<int>(1, static_cast<int>(header.mipCount));
    const uint64_t faces = shape == Shape::CubeMap ? 6 : 1;
    std::vector<DdsLevel> levels;
    uint64_t fileBytes = 0;
    uint64_t bufferBytes = 0;
    DdsLevel level{header.width, header.height, slices};
    for (int i = 0; i < levelCount; ++i) {
        levels.push_back(level);
        if (layout.blockKind) {
            // Blocks have no row padding, so file and buffer sizes agree and rowAlignment plays no
            // part. A 10x10 level of kind 1 is 3 * 3 blocks of 8 bytes, or 72 for each slice.
            const uint64_t bytes = DdsBlocks(level.width) * DdsBlocks(level.height) * DdsBlockBytes(layout.blockKind) *
                                   level.depth;
            fileBytes += bytes;
            bufferBytes += bytes;
        } else {
            // Rows are packed in the file but take RowStride bytes in the buffer, hence the two
            // sums. Five pixels of 3 bytes fill 15 bytes in the file, while the buffer's row may
            // be longer.
            const int64_t stride = RowStride(layout.bytesPerPixel, static_cast<int64_t>(level.width), rowAlignment);
            if (stride < 0)
                return false;
            fileBytes += level.width * static_cast<uint64_t>(layout.bytesPerPixel) * level.height * level.depth;
            bufferBytes += static_cast<uint64_t>(stride) * level.height * level.depth;
        }
        // Tested at each level, before the next one is added, and once more after the
        // multiplication by the faces.
        if (bufferBytes > kMaxBytes)
            return false;
        // Each side halves, rounding down, and stops at 1: 10x4 is followed by 5x2, 2x1 and 1x1.
        level = {std::max<uint64_t>(1, level.width / 2), std::max<uint64_t>(1, level.height / 2),
                 std::max<uint64_t>(1, level.depth / 2)};
    }
    fileBytes *= faces;
    bufferBytes *= faces;
    if (bufferBytes > kMaxBytes || std::fseek(file, 0, SEEK_END) != 0)
        return false;
    // ftell gives a negative value on failure. The length must also reach dataOffset before the
    // unsigned subtraction, which would otherwise wrap to a huge number and pass. Extra bytes at
    // the end are accepted, and the last seek returns from the end of the file to the pixels.
    const long fileSize = std::ftell(file);
    if (fileSize < 0 || static_cast<uint64_t>(fileSize) < header.dataOffset ||
        static_cast<uint64_t>(fileSize) - header.dataOffset < fileBytes ||
        std::fseek(file, static_cast<long>(header.dataOffset), SEEK_SET) != 0)
        return false;

    uint8_t* buffer = Allocate(bufferBytes);
    if (!buffer)
        return false;
    bool complete = true;
    uint8_t* out = buffer;
    // Only compressed volumes are rearranged, and only when the registry reports this vendor.
    // Without a registry the blocks stay in file order.
    const bool reorder = shape == Shape::Volume && layout.blockKind && m_registry &&
                         m_registry->GetSystemProperties().openGLVendorCode == kNvidiaVendor;
    std::vector<uint8_t> staging;
    // The file holds one face after another, each with its full chain of levels, and the buffer
    // keeps that order.
    for (uint64_t face = 0; face < faces && complete; ++face) {
        for (const DdsLevel& at : levels) {
            if (layout.blockKind) {
                const uint64_t blockBytes = DdsBlockBytes(layout.blockKind);
                const uint64_t perSlice = DdsBlocks(at.width) * DdsBlocks(at.height);
                const uint64_t bytes = perSlice * blockBytes * at.depth;
                if (!reorder) {
                    complete = std::fread(out, 1, bytes, file) == bytes;
                } else {
                    // Blocks of different slices end up side by side, so the whole level is read
                    // before it is spread out.
                    staging.resize(bytes);
                    complete = std::fread(staging.data(), 1, bytes, file) == bytes;
                    // The driver's layout for compressed volumes: the slices in groups of four, the blocks
                    // at one position of a group's slices next to each other.
                    for (uint64_t slice = 0; slice < at.depth; ++slice) {
                        const uint64_t group = slice / 4;
                        // The last group may have fewer than four slices; using its real count
                        // leaves no holes, so the level takes the same number of bytes.
                        const uint64_t inGroup = std::min<uint64_t>(4, at.depth - group * 4);
                        for (uint64_t block = 0; block < perSlice; ++block) {
                            // With 6 slices of 2 blocks, block 1 of slice 5 has group 1 and
                            // inGroup 2, so it goes to 4 * 2 * 1 + 2 * 1 + 1 = 11, the last of the
                            // 12 places.
                            const uint64_t to = 4 * perSlice * group + inGroup * block + slice % 4;
                            std::memcpy(out + to * blockBytes, staging.data() + (slice * perSlice + block) * blockBytes,
                                        blockBytes);
                        }
                    }
                }
                out += bytes;
            } else {
                const uint64_t rowBytes = at.width * static_cast<uint64_t>(layout.bytesPerPixel);
                const auto stride = static_cast<uint64_t>(
                    RowStride(layout.bytesPerPixel, static_cast<int64_t>(at.width), rowAlignment));
                // The slices of a volume follow each other without a gap, so they can be handled
                // as one tall image.
                const uint64_t rows = at.height * at.depth;
                // Without padding a level is read in one call. Otherwise each packed row goes to
                // the start of its longer buffer row, and the padding bytes are not written.
                if (stride == rowBytes) {
                    complete = std::fread(out, 1, rowBytes * rows, file) == rowBytes * rows;
                } else {
                    for (uint64_t row = 0; row < rows && complete; ++row)
                        complete = std::fread(out + row * stride, 1, rowBytes, file) == rowBytes;
                }
                out += stride * rows;
            }
            // Leaves the loop over levels; the condition on the outer loop then stops the faces
            // too.
            if (!complete)
                break;
        }
    }
    // A read can still come up short after the length check. The caller never sees this buffer, so
    // it is freed here.
    if (!complete) {
        FreeImage(buffer);
        return false;
    }
    pixels = buffer;
    width = static_cast<int32_t>(header.width);
    height = static_cast<int32_t>(header.height);
    depth = static_cast<int32_t>(slices);
    format = layout.format;
    // Passes on the header's own count, so 0 is reported for a file that states none, although one
    // level was loaded.
    mipLevels = static_cast<int32_t>(header.mipCount);
    return true;
}

} // namespace core
