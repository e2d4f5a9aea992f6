#include "image/ImageLoader.h"

#include "services/Registry.h"
#include "services/text/TextHelpers.h"
#include "services/util/FileUtils.h"

#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <cstdint>
#include <string>
#include <sys/stat.h>

namespace core {

void ImageLoader::FreeImage(uint8_t*& pixels) {
    std::free(pixels);
    pixels = nullptr;
}

int64_t ImageLoader::RowStride(int64_t bytesPerPixel, int64_t width, int32_t alignment) {
    if (bytesPerPixel <= 0 || width <= 0 || width > kMaxDimension || bytesPerPixel > 16)
        return -1;
    const int64_t align = alignment > 0 ? alignment : 1;
    const int64_t row = bytesPerPixel * width;
    return (row + align - 1) / align * align;
}

bool ImageLoader::SizeAllowed(int64_t width, int64_t height, int64_t stride) {
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension || stride <= 0)
        return false;
    return static_cast<uint64_t>(stride) * static_cast<uint64_t>(height) <= kMaxBytes;
}

bool ImageLoader::HeldByTheFile(int64_t pixels, int64_t heldPixels) {
    return pixels <= std::max(kMaxUnheldPixels, heldPixels > INT64_MAX / 2 ? INT64_MAX : 2 * heldPixels);
}

uint8_t* ImageLoader::Allocate(uint64_t bytes, bool zeroed) {
    if (bytes == 0 || bytes > kMaxBytes)
        return nullptr;
    void* memory = zeroed ? std::calloc(bytes, 1) : std::malloc(bytes);
    return static_cast<uint8_t*>(memory);
}

std::string ImageLoader::Extension(const std::string& path) {
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? path : path.substr(dot + 1);
}

bool ImageLoader::NameMatches(const std::string& path, const std::string& hint,
                              std::initializer_list<const char*> extensions) {
    const std::string name = hint.empty() ? Extension(path) : hint;
    for (const char* extension : extensions)
        if (CompareNoCase(name, extension) == 0)
            return true;
    return false;
}

bool ImageLoader::ContentMatches(const std::string& path, const std::string& hint, const char* extension,
                                 const void* signature, size_t signatureSize) {
    if (path.empty())
        return CompareNoCase(hint, extension) == 0;
    // Opening a pipe would wait for its writer.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), error))
        return false;
    FILE* file = OpenFileUtf8(path, "rb");
    if (!file)
        return false;
    uint8_t head[16] = {};
    const size_t got = std::fread(head, 1, signatureSize, file);
    std::fclose(file);
    return got == signatureSize && std::memcmp(head, signature, signatureSize) == 0;
}

void ImageLoader::RemovePartialFile(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_regular_file(std::filesystem::path(path), error))
        std::filesystem::remove(std::filesystem::path(path), error);
}

bool ImageLoader::FinishWrittenFile(FILE*& file, bool written, const std::string& path, Registry* registry) {
    written = std::fflush(file) == 0 && written && !std::ferror(file);
    written = std::fclose(file) == 0 && written;
    file = nullptr;
    if (!written) {
        RemovePartialFile(path);
        if (registry)
            registry->LogError("Cannot write the picture " + path);
    }
    return written;
}

bool ImageLoader::ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    bool longer = false;
    // A file beyond what any loader takes is refused whole: its end would be missing from what is decoded.
    return ReadUpTo(path, bytes, kMaxFileBytes, longer) && !longer;
}

bool ImageLoader::ReadFilePrefix(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes) {
    bool longer = false;
    return ReadUpTo(path, bytes, maxBytes, longer);
}

bool ImageLoader::ReadUpTo(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, bool& longer) {
    bytes.clear();
    longer = false;
    FILE* file = OpenFileUtf8(path, "rb");
    if (!file)
        return false;
    // A plain file's length is known before anything is read; a pipe or device tells only by reading on.
    struct stat status = {};
    if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<uint64_t>(status.st_size) > maxBytes) {
        longer = true;
        std::fclose(file);
        return true;
    }
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t want = static_cast<size_t>(std::min<uint64_t>(sizeof chunk, maxBytes - bytes.size()));
        if (want == 0) {
            longer = std::fgetc(file) != EOF;
            break;
        }
        const size_t got = std::fread(chunk, 1, want, file);
        bytes.insert(bytes.end(), chunk, chunk + got);
        if (got < want) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok;
}

} // namespace core
