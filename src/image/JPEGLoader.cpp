#include "image/JPEGLoader.h"

#include "core/module/ImageFormat.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <cstdio>
// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <algorithm>
#include <cstdlib>

namespace core {

namespace {

// The library's standard error manager, with the jump back to the operation in progress in place of its
// exit. Its messages go to the standard error stream as it prints them. A warning that means image data
// never arrived is remembered: a short file is a failure, not a picture grey below what arrived.
struct JpegErrors {
    jpeg_error_mgr manager{};
    jmp_buf jump{};
    void (*standardEmit)(j_common_ptr, int) = nullptr;
    bool dataLost = false;
};

void JpegErrorExit(j_common_ptr info) {
    (*info->err->output_message)(info);
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    if (level < 0) {
        switch (errors->manager.msg_code) {
        case JWRN_JPEG_EOF:
        case JWRN_HIT_MARKER:
        case JWRN_MUST_RESYNC:
            errors->dataLost = true;
            break;
        default:
            break;
        }
    }
    errors->standardEmit(info, level);
}

void InitJpegErrors(JpegErrors& errors) {
    jpeg_std_error(&errors.manager);
    errors.standardEmit = errors.manager.emit_message;
    errors.manager.error_exit = &JpegErrorExit;
    errors.manager.emit_message = &JpegEmitMessage;
}

// Everything the error exit must release, outside the frame that arms the jump.
struct JpegRead {
    JpegErrors errors;
    jpeg_decompress_struct info{};
    bool created = false;
    FILE* file = nullptr;
    uint8_t* pixels = nullptr;

    ~JpegRead() {
        if (created)
            jpeg_destroy_decompress(&info);
        if (file)
            std::fclose(file);
        std::free(pixels);
    }
};

bool ReadJpegHeader(JpegRead& read) {
    InitJpegErrors(read.errors);
    read.info.err = &read.errors.manager;
    if (setjmp(read.errors.jump))
        return false;
    jpeg_create_decompress(&read.info);
    read.created = true;
    // The decoder's own buffers (a progressive file keeps every coefficient) share our bound.
    read.info.mem->max_memory_to_use = static_cast<long>(ImageLoader::kMaxBytes);
    jpeg_stdio_src(&read.info, read.file);
    jpeg_read_header(&read.info, TRUE);
    if (read.info.jpeg_color_space == JCS_YCbCr)
        read.info.out_color_space = JCS_RGB;
    else if (read.info.jpeg_color_space == JCS_YCCK)
        read.info.out_color_space = JCS_CMYK;
    return true;
}

bool StartJpeg(JpegRead& read) {
    if (setjmp(read.errors.jump))
        return false;
    jpeg_start_decompress(&read.info);
    return true;
}

// Decodes every scanline into the buffer rows, converting CMYK to RGB.
bool ReadJpegRows(JpegRead& read, int64_t stride) {
    if (setjmp(read.errors.jump))
        return false;
    jpeg_decompress_struct& info = read.info;
    const int components = info.output_components;
    JSAMPARRAY line = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * static_cast<JDIMENSION>(components), 1);
    while (info.output_scanline < info.output_height) {
        const JDIMENSION row = info.output_scanline;
        if (jpeg_read_scanlines(&info, line, 1) != 1)
            return false;
        uint8_t* out = read.pixels + static_cast<uint64_t>(row) * static_cast<uint64_t>(stride);
        const uint8_t* in = line[0];
        if (info.out_color_space == JCS_CMYK) {
            for (JDIMENSION x = 0; x < info.output_width; ++x, in += 4, out += 3) {
                const unsigned k = in[3];
                out[0] = static_cast<uint8_t>(in[0] * k / 255);
                out[1] = static_cast<uint8_t>(in[1] * k / 255);
                out[2] = static_cast<uint8_t>(in[2] * k / 255);
            }
        } else {
            std::copy(in, in + static_cast<size_t>(info.output_width) * components, out);
        }
    }
    jpeg_finish_decompress(&info);
    return true;
}

struct JpegWrite {
    JpegErrors errors;
    jpeg_compress_struct info{};
    bool created = false;
    FILE* file = nullptr;

    ~JpegWrite() {
        if (created)
            jpeg_destroy_compress(&info);
        if (file)
            std::fclose(file);
    }
};

bool CreateJpegCompress(JpegWrite& write) {
    InitJpegErrors(write.errors);
    write.info.err = &write.errors.manager;
    if (setjmp(write.errors.jump))
        return false;
    jpeg_create_compress(&write.info);
    write.created = true;
    write.info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&write.info);
    return true;
}

bool WriteJpegRows(JpegWrite& write, const uint8_t* pixels, int32_t width, int32_t height, int32_t quality) {
    if (setjmp(write.errors.jump))
        return false;
    jpeg_compress_struct& info = write.info;
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    info.data_precision = 8;
    jpeg_default_colorspace(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_stdio_dest(&info, write.file);
    jpeg_start_compress(&info, TRUE);
    const size_t rowBytes = static_cast<size_t>(width) * 3;
    // The buffer is bottom-up, as a read-back gives it; the file is written top row first.
    for (int32_t row = height - 1; row >= 0; --row) {
        JSAMPROW line = const_cast<JSAMPROW>(pixels + static_cast<size_t>(row) * rowBytes);
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool JPEGLoader::CanHandle(const std::string& path, const std::string& hint) {
    return NameMatches(path, hint, {"jpg", "jpeg"});
}

void JPEGLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "jpeg images");
    type.AddExtension("jpg");
    type.AddExtension("jpeg");
    type.AddMimeType("image/jpeg");
    types.push_back(type);
}

bool JPEGLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                              bool& notPlain) {
    JpegRead read;
    read.file = OpenFileUtf8(path, "rb");
    if (!read.file || !ReadJpegHeader(read))
        return false;
    width = static_cast<int32_t>(read.info.image_width);
    height = static_cast<int32_t>(read.info.image_height);
    notPlain = false;
    format = read.info.out_color_space == JCS_GRAYSCALE ? kImageFormatL : kImageFormatRGB;
    return true;
}

bool JPEGLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                           int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 0;
    JpegRead read;
    read.file = OpenFileUtf8(path, "rb");
    if (!read.file)
        return false;
    const auto damaged = [&] {
        if (m_registry)
            m_registry->LogContent(path + " is damaged, and cannot be decoded correctly");
        return false;
    };
    if (!ReadJpegHeader(read))
        return damaged();
    const J_COLOR_SPACE space = read.info.out_color_space;
    if (space != JCS_GRAYSCALE && space != JCS_RGB && space != JCS_CMYK) {
        if (m_registry)
            m_registry->Log("JPEGLoader:Unsupported colorspace conversion");
        return false;
    }
    const int bytesPerPixel = space == JCS_GRAYSCALE ? 1 : 3;
    const int64_t stride = RowStride(bytesPerPixel, read.info.image_width, rowAlignment);
    // Bounded before the decoder sets up its own buffers for the image.
    if (!SizeAllowed(read.info.image_width, read.info.image_height, stride))
        return false;
    if (!StartJpeg(read))
        return damaged();
    const int expected = space == JCS_CMYK ? 4 : bytesPerPixel;
    if (read.info.output_components != expected || read.info.output_width != read.info.image_width ||
        read.info.output_height != read.info.image_height)
        return damaged();
    read.pixels = Allocate(static_cast<uint64_t>(stride) * read.info.output_height);
    if (!read.pixels)
        return false;
    if (!ReadJpegRows(read, stride) || read.errors.dataLost)
        return damaged();
    pixels = read.pixels;
    read.pixels = nullptr;
    width = static_cast<int32_t>(read.info.output_width);
    height = static_cast<int32_t>(read.info.output_height);
    format = space == JCS_GRAYSCALE ? kImageFormatL : kImageFormatRGB;
    return true;
}

bool JPEGLoader::CanWrite(bool& lossy) {
    lossy = true;
    return true;
}

bool JPEGLoader::WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                            int32_t quality) {
    if (!pixels || width <= 0 || height <= 0 || width > 65500 || height > 65500)
        return false;
    JpegWrite write;
    if (!CreateJpegCompress(write))
        return false;
    write.file = OpenFileUtf8(path, "wb");
    if (!write.file)
        return false;
    return FinishWrittenFile(write.file, WriteJpegRows(write, pixels, width, height, quality), path, m_registry);
}

} // namespace core
