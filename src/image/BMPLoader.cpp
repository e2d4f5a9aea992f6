/*
 * Turns a BMP file into a buffer of RGB, RGBX or RGBA rows, top row first. LoadImage reads the
 * whole file, ReadHeader checks the headers and leaves size, masks, palette and row length in
 * members, and Decode unpacks the pixels by them. Run-length data goes through DecodeRle and
 * PutRlePixel, which share a moving position. GetImageInfo runs ReadHeader alone on the start of
 * the file. Since the state sits in members, ReadHeader must come first for each file and one
 * object can serve one load at a time.
 */
#include "image/BMPLoader.h"

#include "core/module/ImageFormat.h"
#include "image/ByteReader.h"
#include "services/media/MediaType.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace core {

namespace {

constexpr uint32_t kBmpHeaderSizes[] = {12, 40, 52, 56, 64, 108, 124};
// A header and palette fit in this, so the info question reads no pixels.
constexpr uint64_t kBmpInfoBytes = 14 + 124 + 256 * 4 + 12;

// One channel of a bit-field pixel scaled to 0..255 in single precision, as the format's readers do.
struct BmpChannel {
    uint32_t mask = 0;
    int shift = 0;
    float scale = 0;

    explicit BmpChannel(uint32_t m) : mask(m) {
        // A zero mask would give a shift of 32 and a division by zero, so shift and scale stay 0
        // and the channel reads as 0.
        if (m == 0)
            return;
        // The scale maps the field's largest value to 255. Mask 0x7C00 gives shift 10 and scale
        // 255 / 31, so a field of 16 becomes 131.6 and is cut to 131.
        shift = std::countr_zero(m);
        scale = 255.0f / static_cast<float>(m >> shift);
    }
    uint8_t operator()(uint32_t pixel) const {
        if (mask == 0)
            return 0;
        const float value = scale * static_cast<float>((pixel & mask) >> shift);
        return static_cast<uint8_t>(std::min(value, 255.0f));
    }
};

} // namespace

bool BMPLoader::CanHandle(const std::string& path, const std::string& hint) {
    return ContentMatches(path, hint, "bmp", "BM", 2);
}

void BMPLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "BMP images");
    type.AddExtension("bmp");
    type.AddMimeType("image/bmp");
    types.push_back(type);
}

// The reader has to stand at the first byte of the file. After a false return the members may be
// half filled and must not be used.
bool BMPLoader::ReadHeader(ByteReader& reader, bool toPixels) {
    // Some files leave these unset, so values from an earlier file have to go; a stale alpha mask
    // would turn an opaque 32-bit image into RGBA.
    m_masks = {};
    m_paletteCount = 0;
    m_palette = {};
    m_alphaUsed = false;
    if (reader.U16() != 0x4D42)
        return false;
    reader.Skip(8);
    const uint32_t dataOffset = reader.U32();
    const uint32_t headerSize = reader.U32();
    if (!reader.ok() || std::find(std::begin(kBmpHeaderSizes), std::end(kBmpHeaderSizes), headerSize) ==
                            std::end(kBmpHeaderSizes))
        return false;
    // headerSize counts its own four bytes, which are already read. Stepping back over them makes
    // offsets in fields count from the start of the header, as the Seek calls expect.
    const uint8_t* header = reader.Take(headerSize - 4);
    if (!header)
        return false;
    ByteReader fields(header - 4, headerSize);
    fields.Skip(4);
    uint32_t colorsUsed = 0;
    const bool core = headerSize == 12;
    if (core) {
        m_width = fields.U16();
        m_height = fields.U16();
        if (fields.U16() != 1)
            return false;
        m_bitsPerPixel = fields.U16();
        m_compression = 0;
        if (m_bitsPerPixel != 1 && m_bitsPerPixel != 4 && m_bitsPerPixel != 8 && m_bitsPerPixel != 24)
            return false;
    } else {
        m_width = static_cast<int32_t>(fields.U32());
        m_height = static_cast<int32_t>(fields.U32());
        if (fields.U16() != 1)
            return false;
        m_bitsPerPixel = fields.U16();
        m_compression = fields.U32();
        fields.Seek(32);
        colorsUsed = fields.U32();
        if (m_bitsPerPixel != 1 && m_bitsPerPixel != 4 && m_bitsPerPixel != 8 && m_bitsPerPixel != 16 &&
            m_bitsPerPixel != 24 && m_bitsPerPixel != 32)
            return false;
        // Longer headers hold the colour masks at offset 40 and, from 56 bytes on, an alpha mask
        // after them. The 64-byte header has other fields there.
        if (headerSize > 40 && headerSize != 64) {
            fields.Seek(40);
            m_masks[0] = fields.U32();
            m_masks[1] = fields.U32();
            m_masks[2] = fields.U32();
        }
        if (headerSize > 52 && headerSize != 64)
            m_masks[3] = fields.U32();
    }
    if (!fields.ok())
        return false;
    // A negative width has no meaning; a negative height stores the rows top first.
    m_topDown = m_height < 0;
    // INT32_MIN is refused because its negation does not fit in 32 bits.
    if (m_width <= 0 || m_height == 0 || m_height == INT32_MIN)
        return false;
    if (m_topDown)
        m_height = -m_height;

    // Bytes between header and pixels, where a palette or masks sit. Offset 1078 with a 40-byte
    // header leaves 1024, room for 256 entries of 4 bytes.
    int64_t gap = static_cast<int64_t>(dataOffset) - 14 - static_cast<int64_t>(headerSize);
    if (gap < 0)
        return false;
    if (m_bitsPerPixel <= 8) {
        const uint32_t entryBytes = core ? 3 : 4;
        const uint32_t most = 1u << m_bitsPerPixel;
        if (colorsUsed > most)
            return false;
        // With no stated count the palette is what fits the gap, up to what the depth can index: a
        // gap of 64 at 4 bits gives 16 entries.
        m_paletteCount = colorsUsed > 0 ? colorsUsed : static_cast<uint32_t>(std::min<int64_t>(gap / entryBytes, most));
        gap -= static_cast<int64_t>(m_paletteCount) * entryBytes;
        if (gap < 0)
            return false;
        const uint8_t* entries = reader.Take(static_cast<size_t>(m_paletteCount) * entryBytes);
        if (!entries)
            return false;
        // Entries are stored blue, green, red; the table is turned to red, green, blue so that
        // Decode and PutRlePixel can copy it straight out.
        for (uint32_t i = 0; i < m_paletteCount; ++i) {
            m_palette[i * 3] = entries[i * entryBytes + 2];
            m_palette[i * 3 + 1] = entries[i * entryBytes + 1];
            m_palette[i * 3 + 2] = entries[i * entryBytes];
        }
    } else if (headerSize == 40 && m_compression == 3 && gap >= 12) {
        // A 40-byte header has no room for masks, so they follow it and use up 12 bytes of the
        // gap.
        m_masks[0] = reader.U32();
        m_masks[1] = reader.U32();
        m_masks[2] = reader.U32();
        gap -= 12;
    }
    const uint64_t rowBits = static_cast<uint64_t>(m_width) * m_bitsPerPixel;
    // Rows are padded to 32-bit words: 5 pixels of 24 bits are 120 bits, so 4 words or 16 bytes.
    // The result is at least 4, and Decode divides by it. The clamp keeps a huge width from
    // wrapping to a small stride.
    m_fileStride = static_cast<uint32_t>(std::min<uint64_t>((rowBits + 31) / 32 * 4, UINT32_MAX));
    // GetImageInfo passes a prefix that may end before the pixels, so only a load skips to them.
    return reader.ok() && (!toPixels || reader.Skip(static_cast<size_t>(gap)));
}

// Writes one pixel and moves on, wrapping when a row is full. Rows fill from the bottom: with
// height 3 the first pixel lands in buffer row 2. A column that a delta pushed past the width
// writes nothing.
void BMPLoader::PutRlePixel(uint8_t* buffer, int64_t stride, uint8_t index) {
    if (m_rowsLeft <= 0)
        return;
    if (m_column < m_width) {
        uint8_t* out = buffer + (m_rowsLeft - 1) * stride + m_column * 3;
        std::memcpy(out, &m_palette[static_cast<size_t>(index) * 3], 3);
    }
    if (++m_column == m_width) {
        m_column = 0;
        --m_rowsLeft;
    }
}

// Each step starts with two bytes. A count above 0 repeats the value; after a count of 0 the value
// is a code: 0 ends the row, 1 ends the image, 2 moves the position, and 3 or more gives the
// number of literal pixels that follow.
bool BMPLoader::DecodeRle(ByteReader& reader, uint8_t* buffer, int64_t stride, bool fourBits) {
    m_column = 0;
    m_rowsLeft = m_height;
    // A step of RLE4 carries two pixels; the second is dropped when the first completed a row.
    const auto putPair = [&](uint8_t value, bool second) {
        const int64_t rowsBefore = m_rowsLeft;
        PutRlePixel(buffer, stride, static_cast<uint8_t>(value >> 4));
        if (second && m_rowsLeft == rowsBefore)
            PutRlePixel(buffer, stride, static_cast<uint8_t>(value & 0x0F));
    };
    while (m_rowsLeft > 0) {
        const uint8_t count = reader.U8();
        const uint8_t value = reader.U8();
        if (!reader.ok())
            return false;
        if (count > 0) {
            if (fourBits) {
                for (int i = 0; i < count && m_rowsLeft > 0; i += 2)
                    putPair(value, i + 1 < count);
            } else {
                for (int i = 0; i < count && m_rowsLeft > 0; ++i)
                    PutRlePixel(buffer, stride, value);
            }
            continue;
        }
        switch (value) {
        case 0:
            // PutRlePixel has already moved on from a full row and left column 0, so the
            // end-of-row code after it must not count a second row.
            if (m_column != 0) {
                m_column = 0;
                --m_rowsLeft;
            }
            break;
        case 1:
            return true;
        case 2: {
            const uint8_t right = reader.U8();
            const uint8_t up = reader.U8();
            // The offsets are unsigned, so the position moves right and up. Passing the top row
            // makes m_rowsLeft 0 or less and ends the loop.
            m_column += right;
            m_rowsLeft -= up;
            break;
        }
        default: {
            // Literal runs are padded to an even byte count: 5 pixels of 4 bits need 3 bytes and
            // take 4, while 5 pixels of 8 bits take 6.
            const size_t bytes = fourBits ? (value + 1u) / 2 : value;
            const uint8_t* run = reader.Take(bytes + (bytes & 1));
            if (!run)
                return false;
            for (int i = 0; i < value && m_rowsLeft > 0; ++i) {
                if (!fourBits)
                    PutRlePixel(buffer, stride, run[i]);
                else if (i % 2 == 0)
                    putPair(run[i / 2], i + 1 < value);
            }
            break;
        }
        }
        if (!reader.ok())
            return false;
    }
    return true;
}

// Needs the members set by ReadHeader and the reader at the first pixel byte. When it fails after
// the allocation, buffer still holds the memory and the caller has to free it.
bool BMPLoader::Decode(ByteReader& reader, uint8_t*& buffer, int32_t rowAlignment) {
    const uint32_t bits = m_bitsPerPixel;
    const uint32_t compression = m_compression;
    const bool accepted = (bits == 1 && compression == 0) || (bits == 4 && (compression == 0 || compression == 2)) ||
                          (bits == 8 && (compression == 0 || compression == 1)) ||
                          (bits == 16 && (compression == 0 || compression == 3)) || (bits == 24 && compression == 0) ||
                          (bits == 32 && (compression == 0 || compression == 3));
    if (!accepted)
        return false;
    const bool rle = compression == 1 || compression == 2;
    // PutRlePixel can fill rows only from the bottom up.
    if (rle && m_topDown)
        return false;
    const bool alpha = bits == 32 && m_masks[3] != 0;
    const int outBytes = alpha ? 4 : 3;
    const int64_t stride = RowStride(outBytes, m_width, rowAlignment);
    if (!SizeAllowed(m_width, m_height, stride))
        return false;
    // Uncompressed rows are all in the file, or the file is refused before anything is allocated.
    if (!rle && reader.Remaining() / m_fileStride < static_cast<uint64_t>(m_height))
        return false;
    buffer = Allocate(static_cast<uint64_t>(stride) * static_cast<uint64_t>(m_height), rle);
    if (!buffer)
        return false;
    if (rle)
        return DecodeRle(reader, buffer, stride, bits == 4);

    // Without bit fields the colour masks are fixed: 5 bits a channel at 16 bits, a byte each at
    // 32. The alpha mask stays as the header gave it, so an uncompressed 32-bit file can still
    // have alpha.
    uint32_t masks[4] = {m_masks[0], m_masks[1], m_masks[2], m_masks[3]};
    if (compression == 0 && bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else if (compression == 0 && bits == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
    }
    const BmpChannel red(masks[0]), green(masks[1]), blue(masks[2]), alphaChannel(alpha ? masks[3] : 0);
    bool haveFirstAlpha = false;
    uint8_t firstAlpha = 0;
    for (int64_t i = 0; i < m_height; ++i) {
        const uint8_t* in = reader.Take(m_fileStride);
        if (!in)
            return false;
        const int64_t row = m_topDown ? i : m_height - 1 - i;
        uint8_t* out = buffer + row * stride;
        for (int64_t x = 0; x < m_width; ++x, out += outBytes) {
            uint32_t index = 0;
            switch (bits) {
            case 1:
                // The leftmost pixel is the highest bit: pixel 10 sits in byte 1 and is shifted
                // down by 5.
                index = (in[x / 8] >> (7 - x % 8)) & 1;
                break;
            case 4:
                index = (in[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
                break;
            case 8:
                index = in[x];
                break;
            case 16: {
                const uint32_t pixel = in[x * 2] | in[x * 2 + 1] << 8;
                out[0] = red(pixel);
                out[1] = green(pixel);
                out[2] = blue(pixel);
                continue;
            }
            case 24:
                out[0] = in[x * 3 + 2];
                out[1] = in[x * 3 + 1];
                out[2] = in[x * 3];
                continue;
            default: {
                const uint8_t* p = in + x * 4;
                const uint32_t pixel = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
                out[0] = red(pixel);
                out[1] = green(pixel);
                out[2] = blue(pixel);
                if (alpha) {
                    const uint8_t a = alphaChannel(pixel);
                    out[3] = a;
                    if (!haveFirstAlpha) {
                        haveFirstAlpha = true;
                        firstAlpha = a;
                    }
                    // Alpha counts as used unless all pixels share one value and that value is 0
                    // or 255. A uniform 0 is thus taken as an unfilled channel, and LoadImage
                    // reports RGBX.
                    if (a != firstAlpha || (a != 0 && a != 255))
                        m_alphaUsed = true;
                }
                continue;
            }
            }
            // An index past the palette's count finds a zeroed entry and comes out black.
            std::memcpy(out, &m_palette[index * 3], 3);
        }
    }
    return true;
}

bool BMPLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    std::vector<uint8_t> bytes;
    if (!ReadFilePrefix(path, bytes, kBmpInfoBytes))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    if (!ReadHeader(reader, false))
        return false;
    width = m_width;
    height = m_height;
    // The mask alone decides here; LoadImage has seen the pixels and may report RGBX for the same
    // file.
    format = m_bitsPerPixel == 32 && m_masks[3] != 0 ? kImageFormatRGBA : kImageFormatRGB;
    notPlain = false;
    return true;
}

bool BMPLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 0;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    if (!ReadHeader(reader))
        return false;
    uint8_t* buffer = nullptr;
    if (!Decode(reader, buffer, rowAlignment)) {
        FreeImage(buffer);
        return false;
    }
    // The caller owns the buffer from here. On the failure paths above, mipLevels is the only
    // output written.
    pixels = buffer;
    width = m_width;
    height = m_height;
    format = m_bitsPerPixel == 32 && m_masks[3] != 0 ? (m_alphaUsed ? kImageFormatRGBA : kImageFormatRGBX)
                                                     : kImageFormatRGB;
    return true;
}

} // namespace core
