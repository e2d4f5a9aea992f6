#include "image/GIFLoader.h"

#include "core/module/ImageFormat.h"
#include "media/MediaCodecLibrary.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

// An LZW code of b bits (12 at most) stands for 2^b pixels at most: 4096 in 12 bits, 2731 a byte at best.
constexpr int64_t kMostPixelsPerLzwByte = 2731;

// How many pixels of the canvas the first picture's bytes can fill at most: its rectangle clipped to the
// canvas, and no more than its data (every byte after its descriptor) can hold. 0 when no picture is found.
int64_t FirstPictureHeldPixels(const uint8_t* bytes, size_t size, int32_t canvasWidth, int32_t canvasHeight) {
    const auto colorTable = [](uint8_t flags) { return flags & 0x80 ? size_t{3} << ((flags & 7) + 1) : size_t{0}; };
    size_t at = kGifHeaderSize + colorTable(bytes[10]);
    while (at < size) {
        if (bytes[at] == 0x21) {
            // An extension: its label, then sub-blocks up to an empty one.
            at += 2;
            while (at < size && bytes[at] != 0)
                at += size_t{bytes[at]} + 1;
            ++at;
            continue;
        }
        if (bytes[at] != 0x2C || size - at < 10)
            return 0;
        const uint8_t* descriptor = bytes + at + 1;
        const int64_t left = descriptor[0] | descriptor[1] << 8, top = descriptor[2] | descriptor[3] << 8;
        const int64_t width = descriptor[4] | descriptor[5] << 8, height = descriptor[6] | descriptor[7] << 8;
        const int64_t shown = std::max<int64_t>(0, std::min<int64_t>(left + width, canvasWidth) - left) *
                              std::max<int64_t>(0, std::min<int64_t>(top + height, canvasHeight) - top);
        at += 10 + colorTable(descriptor[8]);
        const int64_t data = at < size ? static_cast<int64_t>(size - at) : 0;
        return std::min(shown, data * kMostPixelsPerLzwByte);
    }
    return 0;
}

// The refusals of a canvas for its size, logged as content messages naming the file.
void LogBeyondBounds(Registry* registry, const std::string& path, int64_t width, int64_t height) {
    if (registry)
        registry->LogContent(path + " is too large to load (" + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels)");
}

void LogNotHeld(Registry* registry, const std::string& path, int64_t width, int64_t height, uint64_t fileBytes) {
    if (registry)
        registry->LogContent(path + " is damaged, and cannot be decoded correctly (it names " +
                             std::to_string(width) + " x " + std::to_string(height) + " pixels, far more than its " +
                             std::to_string(fileBytes) + " bytes hold)");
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
    if (!SizeAllowed(canvasWidth, canvasHeight, widest)) {
        LogBeyondBounds(m_registry, path, canvasWidth, canvasHeight);
        return false;
    }
    // The decoder fills a canvas of the declared size before it reads a pixel: a canvas far larger than what
    // the first picture can cover is refused here, not after that canvas was made.
    if (!HeldByTheFile(int64_t{canvasWidth} * canvasHeight,
                       FirstPictureHeldPixels(bytes.data(), bytes.size(), canvasWidth, canvasHeight))) {
        LogNotHeld(m_registry, path, canvasWidth, canvasHeight, bytes.size());
        return false;
    }
    const MediaCodecFunctions* codecs = MediaCodecs(m_registry);
    if (!codecs)
        return false;
    // The decoder converts its picture straight into these rows, allocated once its size and whether it
    // needs an alpha channel are known.
    struct Rows {
        int32_t rowAlignment;
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0;
        bool opaque = true;
        bool refused = false;
    } rows{rowAlignment};
    const PictureRows place = [](void* owner, int32_t decodedWidth, int32_t decodedHeight, bool opaque,
                                 size_t& stride) -> uint8_t* {
        Rows& r = *static_cast<Rows*>(owner);
        const int64_t rowBytes = RowStride(opaque ? 3 : 4, decodedWidth, r.rowAlignment);
        r.pixels = SizeAllowed(decodedWidth, decodedHeight, rowBytes)
                       ? Allocate(static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(decodedHeight), true)
                       : nullptr;
        r.refused = !r.pixels;
        r.width = decodedWidth;
        r.height = decodedHeight;
        r.opaque = opaque;
        stride = static_cast<size_t>(rowBytes);
        return r.pixels;
    };
    std::string reason;
    if (!codecs->decodeFirstGifPicture(bytes.data(), bytes.size(), int64_t{canvasWidth} * canvasHeight, place, &rows,
                                       reason)) {
        FreeImage(rows.pixels);
        if (m_registry && !rows.refused)
            m_registry->LogContent(path + " is damaged, and cannot be decoded correctly (" + reason + ")");
        return false;
    }
    pixels = rows.pixels;
    width = rows.width;
    height = rows.height;
    format = rows.opaque ? kImageFormatRGB : kImageFormatRGBA;
    return true;
}

} // namespace core
