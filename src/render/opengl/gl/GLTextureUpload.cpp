/*
 * Pixel data in memory becomes the levels of the bound texture by one of three routes: a single
 * plain image, which can be rescaled, compressed and given mipmaps; a single precompressed image,
 * whose blocks go up as they are; or a ready chain of levels. Both upload functions first let
 * ResolveCodes settle two codes, one describing the pixels in memory and one the storage asked
 * for. Sizes returned are measured on the source data, not on what the GL stores, so a caller can
 * step through images packed one after another. The work changes the bound texture's parameters
 * and the texture environment, so the texture has to be bound beforehand.
 */
#include "render/opengl/gl/GLTextureUpload.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "render/opengl/gl/GLTextureFormats.h"
#include "services/Registry.h"

namespace core {

namespace {

// The registry is optional: without one the note is dropped and the upload goes on. The same holds
// for the two helpers that follow.
void NotePerformance(const TextureUploadContext& context, const char* text) {
    if (context.registry)
        context.registry->LogPerformance(text);
}

void NoteInfo(const TextureUploadContext& context, const char* text) {
    if (context.registry)
        context.registry->LogInfo(text);
}

void NoteContent(const TextureUploadContext& context, const char* text) {
    if (context.registry)
        context.registry->LogContent(text);
}

// A side never falls below 1, so uneven images keep shrinking on the longer side: 8 x 2 goes to 4
// x 1, 2 x 1, 1 x 1.
int32_t Half(int32_t n) {
    return n > 1 ? n / 2 : 1;
}

// Every level's sides halve down to 1 x 1; a chain that stops earlier must say where it ends.
void LimitLevels(int32_t lastLevel, int32_t width, int32_t height, GLenum parameterTarget, bool mipmaps) {
    // The sides passed in are those of the last level. A 16 x 16 chain of 3 levels ends at 4 x 4,
    // so the maximum level becomes 2; otherwise the GL would expect the missing 2 x 2 and 1 x 1
    // levels and treat the texture as incomplete.
    if (mipmaps && (width > 1 || height > 1))
        glTexParameteri(parameterTarget, GL_TEXTURE_MAX_LEVEL, lastLevel);
}

// Builds the mipmap chain by scaling on the CPU, so that the GL compresses each level as it is uploaded.
void BuildCompressedMipmaps(GLenum target, int32_t bytes, GLenum internalFormat, int32_t width, int32_t height,
                            GLenum pixelFormat, GLenum pixelType, const uint8_t* pixels) {
    // Rows are padded to 4 bytes, matching the GL's default unpack alignment, which GLU follows
    // too.
    auto rowBytes = [bytes](int32_t w) { return (static_cast<size_t>(w) * static_cast<size_t>(bytes) + 3) / 4 * 4; };
    // The source is copied because each pass replaces the buffer with the next smaller level, and
    // the caller's pixels are const.
    std::vector<uint8_t> current(pixels, pixels + rowBytes(width) * static_cast<size_t>(height));
    GLint level = 0;
    // Each pass uploads the current level and then scales it for the next. The loop ends at 1 x 1
    // with that level still to upload, which the call after it does. For 4 x 2 it sends levels 0
    // and 1, and the last call sends level 2; a 1 x 1 image skips the loop altogether.
    while (width > 1 || height > 1) {
        glTexImage2D(target, level, static_cast<GLint>(internalFormat), width, height, 0, pixelFormat, pixelType,
                     current.data());
        const int32_t nextWidth = Half(width);
        const int32_t nextHeight = Half(height);
        std::vector<uint8_t> next(rowBytes(nextWidth) * static_cast<size_t>(nextHeight) + 4);
        gluScaleImage(pixelFormat, width, height, pixelType, current.data(), nextWidth, nextHeight, pixelType,
                      next.data());
        current.swap(next);
        width = nextWidth;
        height = nextHeight;
        ++level;
        // glGetError hands out one recorded error per call, so it is repeated until none is left.
        // Errors from these levels, and any still pending from before, are therefore not seen by
        // later checks; those of the final upload remain.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    glTexImage2D(target, level, static_cast<GLint>(internalFormat), width, height, 0, pixelFormat, pixelType,
                 current.data());
}

// Nearest-sample scaling of a volume to the allowed size; GLU has no plain 3D scaler.
std::vector<uint8_t> ScaleVolume(const uint8_t* pixels, int32_t bytes, int32_t width, int32_t height, int32_t depth,
                                 int32_t toWidth, int32_t toHeight, int32_t toDepth) {
    auto rowBytes = [bytes](int32_t w) { return (static_cast<size_t>(w) * static_cast<size_t>(bytes) + 3) / 4 * 4; };
    const size_t inRow = rowBytes(width);
    const size_t outRow = rowBytes(toWidth);
    std::vector<uint8_t> out(outRow * static_cast<size_t>(toHeight) * static_cast<size_t>(toDepth));
    for (int32_t z = 0; z < toDepth; ++z) {
        // Multiplying before dividing spreads the samples evenly and stays below the source size:
        // 8 slices cut to 4 take slices 0, 2, 4 and 6, while 2 stretched to 4 take 0, 0, 1 and 1.
        // Rows and columns are picked the same way.
        const size_t sz = static_cast<size_t>(z) * static_cast<size_t>(depth) / static_cast<size_t>(toDepth);
        for (int32_t y = 0; y < toHeight; ++y) {
            const size_t sy = static_cast<size_t>(y) * static_cast<size_t>(height) / static_cast<size_t>(toHeight);
            // Slices lie one after another, each with height padded rows, so slice and row combine
            // into one row number.
            const uint8_t* inLine = pixels + (sz * static_cast<size_t>(height) + sy) * inRow;
            uint8_t* outLine = out.data() + (static_cast<size_t>(z) * static_cast<size_t>(toHeight) +
                                             static_cast<size_t>(y)) * outRow;
            for (int32_t x = 0; x < toWidth; ++x) {
                const size_t sx = static_cast<size_t>(x) * static_cast<size_t>(width) / static_cast<size_t>(toWidth);
                // Whole pixels are copied without blending, so this works for packed and float
                // types alike; only the byte count matters.
                std::memcpy(outLine + static_cast<size_t>(x) * static_cast<size_t>(bytes),
                            inLine + sx * static_cast<size_t>(bytes), static_cast<size_t>(bytes));
            }
        }
    }
    return out;
}

// Resolves the code the texture is stored as; false when the image's own code is not supported.
bool ResolveCodes(int32_t& formatCode, int32_t requestedCode, int32_t& uploadCode) {
    // The image's own code has to be usable, since it describes how the pixels are read even when
    // another storage is requested.
    if (!IsTextureFormatSupported(static_cast<uint32_t>(formatCode), false))
        return false;
    // A requested code of 0 means no preference.
    uploadCode = requestedCode != 0 ? requestedCode : formatCode;
    // The image is then described as alpha, so the GL puts its samples in the alpha channel
    // instead of the colour. The caller sees the change because the code is passed by reference.
    if (uploadCode == kTextureFormatAlpha && formatCode == kTextureFormatLuminance)
        formatCode = kTextureFormatAlpha;
    // An unsupported request is no failure: the texture falls back to the image's own code.
    if (requestedCode != 0 && !IsTextureFormatSupported(static_cast<uint32_t>(uploadCode), false))
        uploadCode = formatCode;
    return true;
}

// The S3TC formats name 2D blocks only; a volume takes them only where the driver stacks them in slices,
// and otherwise refuses the whole image.
bool CanCompressVolumes() {
    return GLEW_NV_texture_compression_vtc == GL_TRUE;
}

} // namespace

size_t UploadTextureImage(const TextureUploadContext& context, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t& formatCode, int32_t levels, uint32_t target, int32_t allowedWidth,
                          int32_t allowedHeight, bool compress, bool mipmaps, int32_t requestedCode, int32_t border) {
    // This applies to the active texture unit and comes before the checks, so it takes effect even
    // when the call returns 0.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    int32_t uploadCode = 0;
    // ResolveCodes runs last, so missing pixels or an empty size leave the caller's formatCode
    // untouched.
    if (!pixels || width <= 0 || height <= 0 || !ResolveCodes(formatCode, requestedCode, uploadCode))
        return 0;
    // Looked up only now because ResolveCodes may have changed formatCode. The image record gives
    // the layout in memory, the upload record the storage asked for.
    const TextureFormatRecord image = GetTextureFormat(formatCode);
    const TextureFormatRecord upload = GetTextureFormat(uploadCode);
    // Texture parameters belong to the whole cube map, and glTexParameteri does not accept a
    // single face as its target.
    const GLenum mipmapTarget = target == GL_TEXTURE_2D ? GL_TEXTURE_2D : GL_TEXTURE_CUBE_MAP;
    const GLenum pixelFormat = image.pixelFormat;
    const GLenum pixelType = image.pixelType;

    if (levels <= 1 && !image.compressed) {
        std::vector<uint8_t> scaled;
        const uint8_t* data = pixels;
        if (width != allowedWidth || height != allowedHeight) {
            const TextureFormatRecord sized = image;
            // Sized with the image's record because scaling keeps the pixel format and type; only
            // the dimensions change.
            scaled.resize(TextureLevelBytes(sized, allowedWidth, allowedHeight) + 4);
            gluScaleImage(pixelFormat, width, height, pixelType, pixels, allowedWidth, allowedHeight, pixelType,
                          scaled.data());
            data = scaled.data();
        }
        GLenum internalFormat = upload.internalFormat;
        // When the driver lacks the compressed format, the image is stored plain without a note.
        const bool compressing = compress && IsTextureFormatSupported(upload.compressedInternalFormat, true);
        if (compressing) {
            NotePerformance(context, "Compressing Texture");
            internalFormat = upload.compressedInternalFormat;
        }
        if (!mipmaps) {
            glTexImage2D(target, 0, static_cast<GLint>(internalFormat), allowedWidth, allowedHeight, border,
                         pixelFormat, pixelType, data);
        } else {
            NotePerformance(context, "Building mipmaps");
            if (context.hardwareMipmapGeneration) {
                // Generation is triggered by the upload of level 0, so the switch has to be set
                // before it.
                glTexParameteri(mipmapTarget, GL_GENERATE_MIPMAP, GL_TRUE);
                glTexImage2D(target, 0, static_cast<GLint>(internalFormat), allowedWidth, allowedHeight, border,
                             pixelFormat, pixelType, data);
            } else if (!compressing) {
                gluBuild2DMipmaps(target, static_cast<GLint>(internalFormat), allowedWidth, allowedHeight,
                                  pixelFormat, pixelType, data);
            } else {
                BuildCompressedMipmaps(target, image.bytes, internalFormat, allowedWidth, allowedHeight,
                                       pixelFormat, pixelType, data);
            }
        }
        // The unscaled size is returned: a 300 x 200 image of 3 byte pixels gives 180000 even if
        // it was stored as 256 x 128, because that is how far the source data reaches.
        return TextureLevelBytes(image, width, height);
    }

    if (levels <= 1) {
        // Blocks cannot be rescaled here, so the image still goes up at its own size. The 3D
        // version refuses it instead.
        if (width != allowedWidth || height != allowedHeight)
            NoteContent(context, "Unable to resize compressed image");
        if (!compress)
            NoteInfo(context, "Quality warning: Cannot decompress image");
        const size_t bytes = TextureLevelBytes(image, width, height);
        const GLsizei size = static_cast<GLsizei>(bytes);
        if (mipmaps && context.hardwareMipmapGeneration) {
            glTexParameteri(mipmapTarget, GL_GENERATE_MIPMAP, GL_TRUE);
            glCompressedTexImage2D(target, 0, image.internalFormat, width, height, border, size, pixels);
        } else if (mipmaps) {
            NoteInfo(context, "Cannot build mipmaps for compressed texture");
            glCompressedTexImage2D(target, 0, image.internalFormat, width, height, border, size, pixels);
            // With level 0 as the last one, a mipmap filter still finds the texture complete.
            glTexParameteri(mipmapTarget, GL_TEXTURE_MAX_LEVEL, 0);
        } else {
            glCompressedTexImage2D(target, 0, image.internalFormat, width, height, border, size, pixels);
        }
        return bytes;
    }

    // A ready chain is uploaded at its own sizes; the allowed size is compared only to decide on
    // the note for compressed images.
    GLenum internalFormat = image.internalFormat;
    // Plain chains are compressed only if both sides are powers of two or the vendor code is 2: a
    // 60 x 60 chain stays plain for other vendors, since 60 & 59 is not 0.
    if (image.compressed) {
        if (width != allowedWidth || height != allowedHeight)
            NoteContent(context, "Unable to resize compressed image");
        if (!compress)
            NoteInfo(context, "Quality warning: Cannot decompress image");
    } else if ((context.vendorCode == 2 || (IsPowerOfTwo(width) && IsPowerOfTwo(height))) && compress &&
               IsTextureFormatSupported(upload.compressedInternalFormat, true)) {
        NotePerformance(context, "Compressing Texture");
        internalFormat = image.compressedInternalFormat;
    }
    // The running total is both the offset of the next level and the result. A 16 x 16 DXT1 image
    // of 3 levels takes 128, 32 and 8 bytes, so its levels start at 0, 128 and 160 and 168 is
    // returned.
    size_t total = 0;
    int32_t w = width;
    int32_t h = height;
    for (int32_t level = 0; level < levels; ++level) {
        const size_t bytes = TextureLevelBytes(image, w, h);
        if (image.compressed)
            glCompressedTexImage2D(target, level, internalFormat, w, h, border, static_cast<GLsizei>(bytes),
                                   pixels + total);
        else
            glTexImage2D(target, level, static_cast<GLint>(internalFormat), w, h, border, pixelFormat, pixelType,
                         pixels + total);
        // This must come before the sides are halved, because the limit depends on the size of the
        // level just uploaded.
        if (level == levels - 1)
            LimitLevels(level, w, h, mipmapTarget, mipmaps);
        total += bytes;
        w = Half(w);
        h = Half(h);
    }
    // The further levels have been uploaded and counted all the same, which keeps the returned
    // offset right for the next face; the GL just does not sample them.
    if (!mipmaps)
        glTexParameteri(mipmapTarget, GL_TEXTURE_MAX_LEVEL, 0);
    return total;
}

size_t UploadTextureImage3D(const TextureUploadContext& context, const uint8_t* pixels, int32_t width,
                            int32_t height, int32_t depth, int32_t& formatCode, int32_t levels, int32_t allowedWidth,
                            int32_t allowedHeight, int32_t allowedDepth, bool compress, bool mipmaps,
                            int32_t requestedCode, int32_t border) {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    int32_t uploadCode = 0;
    if (!pixels || width <= 0 || height <= 0 || depth <= 0 || !ResolveCodes(formatCode, requestedCode, uploadCode))
        return 0;
    const TextureFormatRecord image = GetTextureFormat(formatCode);
    const TextureFormatRecord upload = GetTextureFormat(uploadCode);
    const GLenum pixelFormat = image.pixelFormat;
    const GLenum pixelType = image.pixelType;
    // Depth is not part of this test; the plain upload without mipmaps compares it separately.
    const bool sameSize = width == allowedWidth && height == allowedHeight;

    if (levels <= 1 && !image.compressed) {
        GLenum internalFormat = upload.internalFormat;
        // Without stacked-slice compression the volume is stored plain, even when the driver
        // compresses 2D images in the same format.
        if (compress && CanCompressVolumes() && IsTextureFormatSupported(upload.compressedInternalFormat, true)) {
            NotePerformance(context, "Compressing Texture");
            internalFormat = upload.compressedInternalFormat;
        }
        if (mipmaps) {
            NotePerformance(context, "Building mipmaps");
            // The hardware route uploads the pixels as they are, so it is taken only when width
            // and height need no change. Otherwise GLU scales and builds the levels itself.
            if (context.hardwareMipmapGeneration && sameSize) {
                glTexParameteri(GL_TEXTURE_3D, GL_GENERATE_MIPMAP, GL_TRUE);
                glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(internalFormat), width, height, depth, border,
                             pixelFormat, pixelType, pixels);
            } else {
                gluBuild3DMipmaps(GL_TEXTURE_3D, static_cast<GLint>(internalFormat), width, height, depth,
                                  pixelFormat, pixelType, pixels);
            }
        } else if (sameSize && depth == allowedDepth) {
            glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(internalFormat), width, height, allowedDepth, border,
                         pixelFormat, pixelType, pixels);
        } else {
            // The scaled copy only has to outlive the upload call, as the GL takes its own copy of
            // the data.
            const std::vector<uint8_t> scaled = ScaleVolume(pixels, image.bytes, width, height, depth, allowedWidth,
                                                            allowedHeight, allowedDepth);
            glTexImage3D(GL_TEXTURE_3D, 0, static_cast<GLint>(internalFormat), allowedWidth, allowedHeight,
                         allowedDepth, border, pixelFormat, pixelType, scaled.data());
        }
        return TextureLevelBytes(image, width, height, depth);
    }

    if (levels <= 1) {
        // Nothing is uploaded here, and the caller gets the same 0 as for an unsupported format.
        if (!sameSize) {
            NoteInfo(context, "Cannot resize a compressed image");
            return 0;
        }
        if (!compress)
            NoteInfo(context, "Quality warning: Cannot decompress image");
        const size_t bytes = TextureLevelBytes(image, width, height, depth);
        const GLsizei size = static_cast<GLsizei>(bytes);
        if (mipmaps && context.hardwareMipmapGeneration) {
            // As in 2D, this has to precede the upload of level 0 that triggers the generation.
            glTexParameteri(GL_TEXTURE_3D, GL_GENERATE_MIPMAP, GL_TRUE);
            glCompressedTexImage3D(GL_TEXTURE_3D, 0, image.internalFormat, width, height, depth, border, size, pixels);
        } else if (mipmaps) {
            NoteInfo(context, "Cannot build mipmaps for compressed 3D texture");
            glCompressedTexImage3D(GL_TEXTURE_3D, 0, image.internalFormat, width, height, depth, border, size, pixels);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
        } else {
            glCompressedTexImage3D(GL_TEXTURE_3D, 0, image.internalFormat, width, height, depth, border, size, pixels);
        }
        return bytes;
    }

    // Precompressed levels keep the format their blocks are in; plain levels are stored as the upload
    // code asks.
    GLenum internalFormat = image.internalFormat;
    if (image.compressed) {
        // Checked before the loop, so a refused chain leaves no level half filled.
        if (!sameSize) {
            NoteInfo(context, "Cannot resize a compressed image");
            return 0;
        }
        if (!compress)
            NoteInfo(context, "Quality warning: Cannot decompress image");
    } else if (compress && CanCompressVolumes() && IsTextureFormatSupported(upload.compressedInternalFormat, true)) {
        NotePerformance(context, "Compressing Texture");
        internalFormat = upload.compressedInternalFormat;
    } else {
        internalFormat = upload.internalFormat;
    }
    size_t total = 0;
    int32_t w = width;
    int32_t h = height;
    int32_t d = depth;
    for (int32_t level = 0; level < levels; ++level) {
        // Depth shrinks along with the other sides: a 4 x 4 x 4 volume of 4 byte pixels takes 256,
        // 32 and 4 bytes, 292 in all.
        const size_t bytes = TextureLevelBytes(image, w, h, d);
        if (image.compressed)
            glCompressedTexImage3D(GL_TEXTURE_3D, level, internalFormat, w, h, d, border, static_cast<GLsizei>(bytes),
                                   pixels + total);
        else
            glTexImage3D(GL_TEXTURE_3D, level, static_cast<GLint>(internalFormat), w, h, d, border, pixelFormat,
                         pixelType, pixels + total);
        // Depth counts too: a chain that ends at 1 x 1 x 2 still lacks a level and needs the
        // limit.
        if (level == levels - 1 && mipmaps && (w > 1 || h > 1 || d > 1))
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, level);
        total += bytes;
        w = Half(w);
        h = Half(h);
        d = Half(d);
    }
    if (!mipmaps)
        glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, 0);
    return total;
}

} // namespace core
