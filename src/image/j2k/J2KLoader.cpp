#include "image/j2k/J2KLoader.h"

#include "core/module/ImageFormat.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"
#include "services/util/FileUtils.h"

#include <openjpeg.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace core {

namespace {

void J2kLog(Registry* registry, const char* prefix, const char* text) {
    if (!registry)
        return;
    std::string message = prefix;
    message += text ? text : "";
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();
    registry->Log(message);
}

void J2kError(const char* text, void* client) {
    J2kLog(static_cast<Registry*>(client), "j2k error: ", text);
}

void J2kWarning(const char* text, void* client) {
    J2kLog(static_cast<Registry*>(client), "j2k warning: ", text);
}

bool J2kCodec(const std::string& path, OPJ_CODEC_FORMAT& codec) {
    const std::string extension = ImageLoader::Extension(path);
    if (CompareNoCase(extension, "j2k") == 0 || CompareNoCase(extension, "j2c") == 0 ||
        CompareNoCase(extension, "jpc") == 0)
        codec = OPJ_CODEC_J2K;
    else if (CompareNoCase(extension, "jp2") == 0)
        codec = OPJ_CODEC_JP2;
    else if (CompareNoCase(extension, "jpt") == 0)
        codec = OPJ_CODEC_JPT;
    else
        return false;
    return true;
}

// Whether the decoded samples of an image fit the bounds; checked before the decoder allocates them.
bool J2kSizeAllowed(const opj_image_t* image) {
    if (image->x1 <= image->x0 || image->y1 <= image->y0 || image->numcomps == 0 || image->numcomps > 4096)
        return false;
    const uint64_t width = image->x1 - image->x0;
    const uint64_t height = image->y1 - image->y0;
    if (width > ImageLoader::kMaxDimension || height > ImageLoader::kMaxDimension)
        return false;
    return width * height * 4 * image->numcomps <= ImageLoader::kMaxBytes;
}

uint32_t J2kBig32(const uint8_t* at) {
    return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3];
}

// Every tile has at least one tile-part, a 12-byte SOT segment and the SOD marker, so a file cannot hold
// more tiles than its bytes allow. A size segment that claims more is refused before the library makes a
// record for each tile (tens of thousands from a file of a few hundred bytes). False with the reason.
bool J2kTilesFitTheFile(std::FILE* file, std::string& reason) {
    std::vector<uint8_t> head(65536);
    const size_t read = std::fread(head.data(), 1, head.size(), file);
    if (std::fseek(file, 0, SEEK_END) != 0)
        return true;
    const long size = std::ftell(file);
    for (size_t at = 0; at + 40 <= read; ++at) {
        if (head[at] != 0xFF || head[at + 1] != 0x4F || head[at + 2] != 0xFF || head[at + 3] != 0x51)
            continue;
        const uint8_t* siz = head.data() + at + 4;
        const uint32_t width = J2kBig32(siz + 4), height = J2kBig32(siz + 8);
        const uint32_t tileWidth = J2kBig32(siz + 20), tileHeight = J2kBig32(siz + 24);
        const uint32_t tileX = J2kBig32(siz + 28), tileY = J2kBig32(siz + 32);
        // Sizes the library refuses on its own are left to it.
        if (tileWidth == 0 || tileHeight == 0 || width <= tileX || height <= tileY)
            return true;
        const uint64_t tiles = (uint64_t{width - tileX} + tileWidth - 1) / tileWidth *
                               ((uint64_t{height - tileY} + tileHeight - 1) / tileHeight);
        if (size >= 0 && tiles * 14 > static_cast<uint64_t>(size)) {
            reason = "the image has " + std::to_string(tiles) + " tiles, more than a file of " +
                     std::to_string(size) + " bytes can hold";
            return false;
        }
        return true;
    }
    return true;
}

// The library's image, decoded fully or to the header only; null on any failure.
opj_image_t* J2kDecode(Registry* registry, const std::string& path, bool headerOnly) {
    OPJ_CODEC_FORMAT format;
    if (!J2kCodec(path, format))
        return nullptr;
    FILE* probe = OpenFileUtf8(path, "rb");
    if (!probe)
        return nullptr;
    std::string reason;
    const bool fits = J2kTilesFitTheFile(probe, reason);
    std::fclose(probe);
    if (!fits) {
        J2kLog(registry, "j2k error: ", reason.c_str());
        return nullptr;
    }
    opj_codec_t* codec = opj_create_decompress(format);
    if (!codec)
        return nullptr;
    opj_set_error_handler(codec, &J2kError, registry);
    opj_set_warning_handler(codec, &J2kWarning, registry);
    opj_set_info_handler(codec, nullptr, nullptr);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    opj_image_t* image = nullptr;
    opj_stream_t* stream = nullptr;
    bool ok = opj_setup_decoder(codec, &parameters);
    if (ok) {
        stream = opj_stream_create_default_file_stream(path.c_str(), OPJ_TRUE);
        ok = stream && opj_read_header(stream, codec, &image) && image;
    }
    if (ok && !headerOnly)
        ok = J2kSizeAllowed(image) && opj_decode(codec, stream, image) && opj_end_decompress(codec, stream);
    if (stream)
        opj_stream_destroy(stream);
    opj_destroy_codec(codec);
    if (!ok && image) {
        opj_image_destroy(image);
        image = nullptr;
    }
    return image;
}

// The sum clamped to 0..upper; computed wide, as damaged files carry samples of any size.
int J2kClamp(double value, int upper) {
    return !(value > 0) ? 0 : value > upper ? upper : static_cast<int>(value);
}

// sYCC to RGB in place, for chroma sampled 4:2:0, 4:2:2 or 4:4:4; any other sampling is left as it is.
void SyccToRgb(opj_image_t* image) {
    if (image->numcomps < 3) {
        image->color_space = OPJ_CLRSPC_GRAY;
        return;
    }
    opj_image_comp_t* comps = image->comps;
    const opj_image_comp_t& luma = comps[0];
    const bool chromaAlike = comps[1].dx == comps[2].dx && comps[1].dy == comps[2].dy &&
                             comps[1].w == comps[2].w && comps[1].h == comps[2].h;
    const OPJ_UINT32 dx = comps[1].dx, dy = comps[1].dy;
    const bool known = luma.dx == 1 && luma.dy == 1 && chromaAlike &&
                       ((dx == 2 && dy == 2) || (dx == 2 && dy == 1) || (dx == 1 && dy == 1));
    if (!known || luma.prec == 0 || luma.prec > 30 || !luma.data || !comps[1].data || !comps[2].data) {
        std::fprintf(stderr, "%s:%d:color_sycc_to_rgb\n\tCAN NOT CONVERT\n", __FILE__, __LINE__);
        return;
    }
    const OPJ_UINT32 width = luma.w, height = luma.h;
    const OPJ_UINT32 chromaWidth = comps[1].w, chromaHeight = comps[1].h;
    if (chromaWidth == 0 || chromaHeight == 0)
        return;
    const int offset = 1 << (luma.prec - 1);
    const int upper = (1 << luma.prec) - 1;
    const size_t count = static_cast<size_t>(width) * height;
    auto* red = static_cast<OPJ_INT32*>(opj_image_data_alloc(count * sizeof(OPJ_INT32)));
    auto* green = static_cast<OPJ_INT32*>(opj_image_data_alloc(count * sizeof(OPJ_INT32)));
    auto* blue = static_cast<OPJ_INT32*>(opj_image_data_alloc(count * sizeof(OPJ_INT32)));
    if (!red || !green || !blue) {
        opj_image_data_free(red);
        opj_image_data_free(green);
        opj_image_data_free(blue);
        return;
    }
    for (OPJ_UINT32 y = 0; y < height; ++y) {
        const OPJ_UINT32 cy = std::min(y / dy, chromaHeight - 1);
        for (OPJ_UINT32 x = 0; x < width; ++x) {
            const OPJ_UINT32 cx = std::min(x / dx, chromaWidth - 1);
            const size_t at = static_cast<size_t>(y) * width + x;
            const size_t chroma = static_cast<size_t>(cy) * chromaWidth + cx;
            const double lum = luma.data[at];
            const double cb = static_cast<double>(comps[1].data[chroma]) - offset;
            const double cr = static_cast<double>(comps[2].data[chroma]) - offset;
            red[at] = J2kClamp(lum + std::trunc(1.402 * cr), upper);
            green[at] = J2kClamp(lum - std::trunc(0.344 * cb + 0.714 * cr), upper);
            blue[at] = J2kClamp(lum + std::trunc(1.772 * cb), upper);
        }
    }
    OPJ_INT32* planes[3] = {red, green, blue};
    for (int c = 0; c < 3; ++c) {
        opj_image_data_free(comps[c].data);
        comps[c].data = planes[c];
        comps[c].w = width;
        comps[c].h = height;
        comps[c].dx = luma.dx;
        comps[c].dy = luma.dy;
    }
    image->color_space = OPJ_CLRSPC_SRGB;
}

// trunc(value x scale) in single precision, keeping the low 8 bits.
uint8_t J2kSample(int64_t value, float scale) {
    const float product = static_cast<float>(value) * scale;
    if (!(product > -9.0e18f && product < 9.0e18f))
        return 0;
    return static_cast<uint8_t>(static_cast<int64_t>(product) & 0xFF);
}

} // namespace

bool J2KLoader::CanHandle(const std::string& path, const std::string& hint) {
    return NameMatches(path, hint, {"jp2", "j2k", "j2c"});
}

void J2KLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "JPEG2000");
    type.AddExtension("jp2");
    type.AddExtension("j2k");
    type.AddExtension("j2c");
    type.AddMimeType("image/jp2");
    type.AddMimeType("image/jpeg2000");
    types.push_back(type);
}

bool J2KLoader::CanWrite(bool& lossy) {
    lossy = true;
    return false;
}

bool J2KLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    notPlain = false;
    opj_image_t* image = J2kDecode(m_registry, path, true);
    if (!image)
        return false;
    if (image->numcomps > 0) {
        width = static_cast<int32_t>(image->x1 - image->x0);
        height = static_cast<int32_t>(image->y1 - image->y0);
    }
    switch (image->color_space) {
    case OPJ_CLRSPC_GRAY:
        format = kImageFormatL;
        break;
    case OPJ_CLRSPC_SRGB:
    case OPJ_CLRSPC_SYCC:
        format = kImageFormatRGB;
        break;
    default: {
        // The library names a JP2 file's colour space only once it decodes, so a header with three
        // alike colour components (and perhaps alpha) stands for RGB.
        const opj_image_comp_t* c = image->comps;
        const bool alike = (image->numcomps == 3 || image->numcomps == 4) && c[1].dx == c[0].dx && c[2].dx == c[0].dx &&
                           c[1].dy == c[0].dy && c[2].dy == c[0].dy && c[1].prec == c[0].prec &&
                           c[2].prec == c[0].prec;
        format = alike ? kImageFormatRGB : kImageFormatL;
        break;
    }
    }
    opj_image_destroy(image);
    return true;
}

bool J2KLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 1;
    opj_image_t* image = J2kDecode(m_registry, path, false);
    if (!image)
        return false;
    struct Release {
        opj_image_t* image;
        ~Release() { opj_image_destroy(image); }
    } release{image};
    if (image->numcomps == 0)
        return false;
    if (image->color_space == OPJ_CLRSPC_SYCC)
        SyccToRgb(image);
    // An ICC profile is not applied; it goes with the image.
    const opj_image_comp_t* comps = image->comps;
    unsigned count = image->numcomps;
    for (unsigned c = 1; c < image->numcomps; ++c)
        if (comps[c].dx != comps[0].dx || comps[c].dy != comps[0].dy || comps[c].prec != comps[0].prec)
            count = 1;
    if (count > 4)
        return false;
    const OPJ_UINT32 imageWidth = comps[0].w, imageHeight = comps[0].h;
    // Equal sampling does not promise equal planes in a damaged file; every plane used must be whole.
    for (unsigned c = 0; c < count; ++c)
        if (!comps[c].data || comps[c].w < imageWidth || comps[c].h < imageHeight || comps[c].prec == 0 ||
            comps[c].prec > 31)
            return false;
    const int64_t stride = RowStride(count, imageWidth, rowAlignment);
    if (!SizeAllowed(imageWidth, imageHeight, stride))
        return false;
    int64_t offsets[3] = {0, 0, 0};
    for (unsigned c = 0; c < std::min(count, 3u); ++c)
        if (comps[c].sgnd)
            offsets[c] = int64_t{1} << (comps[c].prec - 1);
    const float scale = static_cast<float>(255.0 / (std::ldexp(1.0, static_cast<int>(comps[0].prec)) - 1.0));
    uint8_t* buffer = Allocate(static_cast<uint64_t>(stride) * imageHeight);
    if (!buffer)
        return false;
    for (OPJ_UINT32 i = 0; i < imageHeight; ++i) {
        uint8_t* out = buffer + static_cast<uint64_t>(i) * static_cast<uint64_t>(stride);
        for (OPJ_UINT32 j = 0; j < imageWidth; ++j) {
            for (unsigned c = 0; c < count; ++c) {
                const size_t at = static_cast<size_t>(i) * comps[c].w + j;
                // Alpha (the fourth, or the second of grey) takes no offset, even when signed.
                const bool isAlpha = (count == 4 && c == 3) || (count == 2 && c == 1);
                const int64_t value = comps[c].data[at] + (isAlpha ? 0 : offsets[c]);
                *out++ = J2kSample(value, scale);
            }
        }
    }
    pixels = buffer;
    width = static_cast<int32_t>(imageWidth);
    height = static_cast<int32_t>(imageHeight);
    format = count == 1 ? kImageFormatL : count == 2 ? kImageFormatLA : count == 3 ? kImageFormatRGB : kImageFormatRGBA;
    return true;
}

} // namespace core
