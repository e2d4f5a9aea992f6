#include "image/PNGLoader.h"

#include "core/module/ImageFormat.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

namespace core {

namespace {

const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Everything the library's error exit must be able to release; it lives outside the frame that calls
// setjmp so that nothing changed after setjmp is lost on the jump back.
struct PngRead {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop endInfo = nullptr;
    uint8_t* pixels = nullptr;
    int passes = 1;

    ~PngRead() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
        if (file)
            std::fclose(file);
        std::free(pixels);
    }
};

// The writer reports a failed write itself, so its library messages stay off the standard error stream.
void PngWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWriteWarning(png_structp, png_const_charp) {}

// The writer's counterpart of PngRead.
struct PngWrite {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;

    ~PngWrite() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
        if (file)
            std::fclose(file);
    }
};

// Rows bottom first, as a read-back gives them; the file gets them top first.
bool WritePngRows(PngWrite& write, const uint8_t* pixels, int32_t width, int32_t height) {
    if (setjmp(png_jmpbuf(write.png)))
        return false;
    png_init_io(write.png, write.file);
    png_set_IHDR(write.png, write.info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(write.png, write.info);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    for (int32_t row = height - 1; row >= 0; --row)
        png_write_row(write.png, const_cast<png_bytep>(pixels + static_cast<size_t>(row) * rowBytes));
    png_write_end(write.png, write.info);
    return true;
}

bool OpenPng(PngRead& read, const std::string& path) {
    read.file = OpenFileUtf8(path, "rb");
    if (!read.file)
        return false;
    // The library's own handlers print its warnings and errors on the standard error stream; an error
    // still returns through the jump each step arms.
    read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!read.png)
        return false;
    read.info = png_create_info_struct(read.png);
    read.endInfo = png_create_info_struct(read.png);
    if (!read.info || !read.endInfo)
        return false;
    png_set_user_limits(read.png, static_cast<uint32_t>(ImageLoader::kMaxDimension),
                        static_cast<uint32_t>(ImageLoader::kMaxDimension));
    return true;
}

// The output format and bytes per pixel of a colour type after expansion; 0 for any other type.
int32_t PngFormat(int colorType, int& bytesPerPixel) {
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
        bytesPerPixel = 1;
        return kImageFormatL;
    case PNG_COLOR_TYPE_RGB:
        bytesPerPixel = 3;
        return kImageFormatRGB;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        bytesPerPixel = 2;
        return kImageFormatLA;
    case PNG_COLOR_TYPE_RGB_ALPHA:
        bytesPerPixel = 4;
        return kImageFormatRGBA;
    default:
        bytesPerPixel = 0;
        return kImageFormatNone;
    }
}

// The header read and the expansions that fix the output colour type; kept apart from the setjmp frame.
bool ReadPngInfo(PngRead& read, bool full) {
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    if (!full)
        png_set_crc_action(read.png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
    png_init_io(read.png, read.file);
    png_read_info(read.png, read.info);
    const int colorType = png_get_color_type(read.png, read.info);
    const int bitDepth = png_get_bit_depth(read.png, read.info);
    if (full) {
        double fileGamma = 0;
        if (png_get_gAMA(read.png, read.info, &fileGamma))
            png_set_gamma(read.png, 2.2, fileGamma);
        if (bitDepth == 16)
            png_set_strip_16(read.png);
        if (bitDepth < 8)
            png_set_packing(read.png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(read.png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(read.png);
    if (png_get_valid(read.png, read.info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(read.png);
    if (full) {
        png_set_crc_action(read.png, PNG_CRC_WARN_USE, PNG_CRC_WARN_USE);
        read.passes = png_set_interlace_handling(read.png);
    }
    png_read_update_info(read.png, read.info);
    return true;
}

bool ReadPngRows(PngRead& read, int passes, uint32_t height, int64_t stride) {
    if (setjmp(png_jmpbuf(read.png)))
        return false;
    for (int pass = 0; pass < passes; ++pass)
        for (uint32_t row = 0; row < height; ++row)
            png_read_row(read.png, read.pixels + static_cast<uint64_t>(row) * static_cast<uint64_t>(stride),
                         nullptr);
    return true;
}

} // namespace

bool PNGLoader::CanHandle(const std::string& path, const std::string& hint) {
    return ContentMatches(path, hint, "png", kPngSignature, sizeof kPngSignature);
}

void PNGLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "png images");
    type.AddExtension("png");
    type.AddMimeType("image/png");
    types.push_back(type);
}

bool PNGLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    PngRead read;
    if (!OpenPng(read, path) || !ReadPngInfo(read, false))
        return false;
    width = static_cast<int32_t>(png_get_image_width(read.png, read.info));
    height = static_cast<int32_t>(png_get_image_height(read.png, read.info));
    int bytesPerPixel = 0;
    if (const int32_t code = PngFormat(png_get_color_type(read.png, read.info), bytesPerPixel))
        format = code;
    notPlain = false;
    return true;
}

bool PNGLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 0;
    PngRead read;
    if (!OpenPng(read, path))
        return false;
    const auto damaged = [&] {
        if (m_registry)
            m_registry->LogContent(path + " is damaged, and cannot be decoded correctly");
        return false;
    };
    if (!ReadPngInfo(read, true))
        return damaged();
    const uint32_t fileWidth = png_get_image_width(read.png, read.info);
    const uint32_t fileHeight = png_get_image_height(read.png, read.info);
    int bytesPerPixel = 0;
    const int32_t code = PngFormat(png_get_color_type(read.png, read.info), bytesPerPixel);
    if (code == kImageFormatNone)
        return false;
    const int64_t stride = RowStride(bytesPerPixel, fileWidth, rowAlignment);
    if (!SizeAllowed(fileWidth, fileHeight, stride) ||
        png_get_rowbytes(read.png, read.info) > static_cast<size_t>(stride))
        return false;
    read.pixels = Allocate(static_cast<uint64_t>(stride) * fileHeight);
    if (!read.pixels)
        return false;
    if (!ReadPngRows(read, read.passes, fileHeight, stride))
        return damaged();
    pixels = read.pixels;
    read.pixels = nullptr;
    width = static_cast<int32_t>(fileWidth);
    height = static_cast<int32_t>(fileHeight);
    format = code;
    return true;
}

bool PNGLoader::CanWrite(bool& lossy) {
    lossy = false;
    return true;
}

bool PNGLoader::WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height, int32_t) {
    if (!pixels || width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension)
        return false;
    PngWrite write;
    write.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, &PngWriteError, &PngWriteWarning);
    write.info = write.png ? png_create_info_struct(write.png) : nullptr;
    if (!write.info)
        return false;
    write.file = OpenFileUtf8(path, "wb");
    if (!write.file)
        return false;
    return FinishWrittenFile(write.file, WritePngRows(write, pixels, width, height), path, m_registry);
}

} // namespace core
