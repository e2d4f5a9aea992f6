#include "image/GIFLoader.h"

#include "core/module/ImageFormat.h"
#include "media/MediaCodecLibrary.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace core {

namespace {

constexpr char kGifSignature[] = {'G', 'I', 'F', '8'};
constexpr size_t kGifHeaderSize = 13;

// "GIF87a" or "GIF89a", then the canvas's width and height (little-endian) of the logical screen.
bool ReadGifHeader(const uint8_t* header, size_t size, int32_t& width, int32_t& height) {
    if (size < kGifHeaderSize || std::memcmp(header, kGifSignature, 4) != 0 ||
        (header[4] != '7' && header[4] != '9') || header[5] != 'a')
        return false;
    width = header[6] | header[7] << 8;
    height = header[8] | header[9] << 8;
    return width > 0 && height > 0;
}

} // namespace

bool GIFLoader::CanHandle(const std::string& path, const std::string& hint) {
    return ContentMatches(path, hint, "gif", kGifSignature, sizeof kGifSignature);
}

void GIFLoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "gif images");
    type.AddExtension("gif");
    type.AddMimeType("image/gif");
    types.push_back(type);
}

bool GIFLoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    uint8_t header[kGifHeaderSize] = {};
    FILE* file = OpenFileUtf8(path, "rb");
    if (!file)
        return false;
    const size_t got = std::fread(header, 1, sizeof header, file);
    std::fclose(file);
    if (!ReadGifHeader(header, got, width, height))
        return false;
    format = kImageFormatRGBA;
    notPlain = false;
    return true;
}

bool GIFLoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 0;
    std::vector<uint8_t> bytes;
    int32_t canvasWidth = 0, canvasHeight = 0;
    if (!ReadFileBytes(path, bytes) || !ReadGifHeader(bytes.data(), bytes.size(), canvasWidth, canvasHeight))
        return false;
    // Room for the widest rows the alignment asks for, checked before anything is decoded.
    const int64_t widest = RowStride(4, canvasWidth, rowAlignment);
    if (!SizeAllowed(canvasWidth, canvasHeight, widest))
        return false;
    const MediaCodecFunctions* codecs = MediaCodecs(m_registry);
    if (!codecs)
        return false;
    std::vector<uint8_t> rgba;
    int32_t decodedWidth = 0, decodedHeight = 0;
    std::string reason;
    if (!codecs->decodeFirstGifPicture(bytes.data(), bytes.size(), int64_t{canvasWidth} * canvasHeight, rgba,
                                       decodedWidth, decodedHeight, reason)) {
        if (m_registry)
            m_registry->LogContent(path + " is damaged, and cannot be decoded correctly (" + reason + ")");
        return false;
    }
    bool opaque = true;
    for (size_t i = 3; i < rgba.size() && opaque; i += 4)
        opaque = rgba[i] == 0xFF;
    const int bytesPerPixel = opaque ? 3 : 4;
    const int64_t stride = RowStride(bytesPerPixel, decodedWidth, rowAlignment);
    if (!SizeAllowed(decodedWidth, decodedHeight, stride))
        return false;
    uint8_t* out = Allocate(static_cast<uint64_t>(stride) * static_cast<uint64_t>(decodedHeight), true);
    if (!out)
        return false;
    for (int32_t row = 0; row < decodedHeight; ++row) {
        const uint8_t* from = rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(decodedWidth) * 4;
        uint8_t* to = out + static_cast<size_t>(row) * static_cast<size_t>(stride);
        if (opaque) {
            for (int32_t x = 0; x < decodedWidth; ++x)
                std::memcpy(to + static_cast<size_t>(x) * 3, from + static_cast<size_t>(x) * 4, 3);
        } else {
            std::memcpy(to, from, static_cast<size_t>(decodedWidth) * 4);
        }
    }
    pixels = out;
    width = decodedWidth;
    height = decodedHeight;
    format = opaque ? kImageFormatRGB : kImageFormatRGBA;
    return true;
}

} // namespace core
