/*
 * A format code is turned into the OpenGL formats, pixel type and sizes that an upload needs, by
 * indexing one constant table. A single atomic flag decides whether a lookup swaps the linear
 * internal formats for their sRGB partners, and the table itself never changes. Separate helpers
 * ask GLEW whether the driver can take a code or a GL format, and work out how many bytes a level
 * occupies in memory. The support answers rest on GLEW's extension flags, so GLEW has to be
 * initialised before they are asked for.
 */
#include "render/opengl/gl/GLTextureFormats.h"

#include <GL/glew.h>

#include <array>
#include <atomic>

namespace core {

namespace {

// The position of a row is its code, so rows must not be reordered: IsTextureFormatSupported and
// the sRGB cut-off in GetTextureFormat use the same numbers. The byte count describes the pixel in
// memory, not the stored texel: code 13 reads 4 bytes per pixel but stores GL_RGB8, which drops
// the fourth. Too many rows fail to compile, while a missing one would leave an all-zero record at
// the end.
constexpr TextureFormatRecord kTextureFormats[kTextureFormatCount] = {
    {false, 0, 0, 0, 0, 0, 0},
    {false, 1, 2, GL_ALPHA8, GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE},
    {false, 1, 1, GL_LUMINANCE8, GL_COMPRESSED_LUMINANCE_LATC1_EXT, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {false, 2, 1, GL_LUMINANCE8, GL_COMPRESSED_LUMINANCE_LATC1_EXT, GL_LUMINANCE, GL_UNSIGNED_SHORT},
    {false, 2, 2, GL_LUMINANCE8_ALPHA8, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {false, 3, 3, GL_RGB8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_BYTE},
    {false, 3, 3, GL_RGB8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_BGR, GL_UNSIGNED_BYTE},
    {false, 1, 3, GL_R3_G3_B2, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2},
    {false, 2, 3, GL_RGB8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
    {false, 2, 3, GL_RGB5, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {false, 2, 3, GL_RGB4, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {false, 4, 3, GL_RGB8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {false, 4, 3, GL_RGB8, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {false, 4, 3, GL_RGB8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE},
    {false, 4, 3, GL_RGB8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_BGRA, GL_UNSIGNED_BYTE},
    {false, 4, 4, GL_RGBA8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_BYTE},
    {false, 4, 4, GL_RGBA8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_BGRA, GL_UNSIGNED_BYTE},
    {false, 4, 4, GL_RGBA8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {false, 4, 4, GL_RGBA8, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV},
    {false, 2, 4, GL_RGB5_A1, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV},
    {false, 2, 4, GL_RGBA4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV},
    {false, 4, 4, GL_RGB10_A2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {false, 4, 4, GL_RGB10_A2, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV},
    {false, 8, 4, GL_RGBA16, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_RGBA, GL_UNSIGNED_SHORT},
    {false, 2, 1, GL_LUMINANCE16F_ARB, GL_LUMINANCE16F_ARB, GL_LUMINANCE, GL_HALF_FLOAT},
    {false, 4, 1, GL_LUMINANCE32F_ARB, GL_LUMINANCE32F_ARB, GL_LUMINANCE, GL_FLOAT},
    {false, 4, 2, GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA16F_ARB, GL_LUMINANCE_ALPHA, GL_HALF_FLOAT},
    {false, 8, 2, GL_LUMINANCE_ALPHA32F_ARB, GL_LUMINANCE_ALPHA32F_ARB, GL_LUMINANCE_ALPHA, GL_FLOAT},
    // Float RGBA pixels keep their alpha.
    {false, 8, 4, GL_RGBA16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT},
    {false, 16, 4, GL_RGBA32F, GL_RGBA32F, GL_RGBA, GL_FLOAT},
    {true, 8, 3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_RGB_S3TC_DXT1_EXT,
     GL_UNSIGNED_BYTE},
    {true, 16, 4, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_UNSIGNED_BYTE},
    {true, 16, 4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT,
     GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_UNSIGNED_BYTE},
    {true, 8, 1, GL_COMPRESSED_LUMINANCE_LATC1_EXT, GL_COMPRESSED_LUMINANCE_LATC1_EXT,
     GL_COMPRESSED_LUMINANCE_LATC1_EXT, GL_UNSIGNED_BYTE},
    {true, 16, 2, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT,
     GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT, GL_UNSIGNED_BYTE},
    {true, 16, 4, GL_COMPRESSED_RGBA_BPTC_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM, GL_COMPRESSED_RGBA_BPTC_UNORM,
     GL_UNSIGNED_BYTE},
    // Video frames: NV12 goes up as one luminance image of its Y rows followed by its interleaved UV rows
    // (height x 3 / 2 rows), YUY2 as luminance-alpha pairs (Y in luminance, U and V alternating in alpha);
    // the movie shader turns both into colour. Never compressed: the shader reads the samples as they are.
    {false, 1, 1, GL_LUMINANCE8, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE},
    {false, 2, 2, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
};

// The sRGB table is made from the linear one, so the two cannot drift apart.
struct SRGBPair {
    GLenum linear;
    GLenum srgb;
};
// Only formats with an sRGB partner are listed; one added to the table above stays linear until it
// gets a pair here.
constexpr SRGBPair kSRGBPairs[] = {
    {GL_LUMINANCE8, GL_SLUMINANCE8},
    {GL_RGB8, GL_SRGB8},
    {GL_RGBA8, GL_SRGB8_ALPHA8},
    {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, GL_COMPRESSED_SRGB_S3TC_DXT1_EXT},
    {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT3_EXT},
    {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, GL_COMPRESSED_SRGB_ALPHA_S3TC_DXT5_EXT},
};

// A format without a pair comes back unchanged. For code 21 this leaves GL_RGB10_A2 linear, while
// its compressed DXT5 format becomes the sRGB one.
uint32_t ToSRGB(uint32_t format) {
    for (const SRGBPair& pair : kSRGBPairs) {
        if (pair.linear == format)
            return pair.srgb;
    }
    return format;
}

std::atomic<bool> g_textureFormatsSRGB{false};

} // namespace

TextureFormatRecord GetTextureFormat(int32_t code) {
    // Both ends are tested because the code is signed and indexes the array directly.
    if (code < 0 || code >= kTextureFormatCount)
        return kTextureFormats[0];
    // The record is copied so that the swap cannot touch the table. The flag is read once for both
    // fields, which keeps them in the same colour space. Without the limit at 34, the
    // GL_LUMINANCE8 of code 36 would become GL_SLUMINANCE8, and the GL would convert the video
    // samples before the shader reads them.
    TextureFormatRecord record = kTextureFormats[code];
    // The precompressed BPTC code and the video codes keep their formats in both colour spaces.
    if (g_textureFormatsSRGB.load() && code <= 34) {
        record.internalFormat = ToSRGB(record.internalFormat);
        record.compressedInternalFormat = ToSRGB(record.compressedInternalFormat);
    }
    return record;
}

void SetTextureFormatsSRGB(bool on) {
    // This affects later lookups only; a texture already uploaded keeps the format it was given.
    g_textureFormatsSRGB.store(on);
}

bool GetTextureFormatsSRGB() {
    return g_textureFormatsSRGB.load();
}

bool IsTextureFormatSupported(uint32_t value, bool asGLFormat) {
    if (!asGLFormat) {
        switch (value) {
        // Half-float pixels need two extensions, one for the float storage and one for the
        // GL_HALF_FLOAT type of the source data. The full-float codes below need only the first.
        case 24:
        case 26:
        case 28:
            return GLEW_ARB_texture_float && GLEW_ARB_half_float_pixel;
        case 25:
        case 27:
        case 29:
            return GLEW_ARB_texture_float;
        case 30:
        case 31:
        case 32:
            return GLEW_EXT_texture_compression_s3tc;
        case 33:
        case 34:
            return GLEW_EXT_texture_compression_latc;
        case 35:
            return GLEW_ARB_texture_compression_bptc;
        default:
            // A negative code cast to unsigned arrives as a huge number and fails here: -1 becomes
            // 4294967295.
            return value < static_cast<uint32_t>(kTextureFormatCount);
        }
    }
    switch (value) {
    case GL_COMPRESSED_RGB_S3TC_DXT1_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT3_EXT:
    case GL_COMPRESSED_RGBA_S3TC_DXT5_EXT:
        return GLEW_EXT_texture_compression_s3tc;
    case GL_RGBA32F:
    case GL_RGB32F:
    case GL_LUMINANCE32F_ARB:
    case GL_LUMINANCE_ALPHA32F_ARB:
    case GL_RGBA16F:
    case GL_RGB16F:
    case GL_LUMINANCE16F_ARB:
    case GL_LUMINANCE_ALPHA16F_ARB:
        return GLEW_ARB_texture_float;
    case GL_COMPRESSED_LUMINANCE_LATC1_EXT:
    case GL_COMPRESSED_LUMINANCE_ALPHA_LATC2_EXT:
        return GLEW_EXT_texture_compression_latc;
    case GL_COMPRESSED_RGBA_BPTC_UNORM:
        return GLEW_ARB_texture_compression_bptc;
    default:
        // Formats not listed count as supported. Code 19 names GL_RGB5_A1 as its own compressed
        // format, so a request to compress it passes and simply stores it plain.
        return true;
    }
}

bool IsPowerOfTwo(int32_t n) {
    // A power of two shares no bit with the number below it: 8 & 7 is 0, but 12 & 11 is 8. Zero
    // passes as well. Negative numbers stop at the first test, before n - 1 could overflow.
    return n >= 0 && (n & (n - 1)) == 0;
}

size_t TextureLevelBytes(const TextureFormatRecord& record, int32_t width, int32_t height, int32_t depth) {
    // Negative sides count as 0 and so give 0 bytes. Widening to size_t before multiplying keeps
    // large products out of 32-bit arithmetic.
    const size_t w = static_cast<size_t>(width > 0 ? width : 0);
    const size_t h = static_cast<size_t>(height > 0 ? height : 0);
    const size_t d = static_cast<size_t>(depth > 0 ? depth : 0);
    const size_t bytes = static_cast<size_t>(record.bytes);
    // Partial blocks count as whole ones: 10 x 6 pixels at 8 bytes a block are 3 x 2 blocks, 48
    // bytes, and a 1 x 1 level still takes 8.
    if (record.compressed)
        return (w + 3) / 4 * ((h + 3) / 4) * bytes * d;
    // The division comes before the multiplication to round up: 5 pixels of 3 bytes are 15 bytes,
    // padded to 16 per row.
    return (w * bytes + 3) / 4 * 4 * h * d;
}

} // namespace core
