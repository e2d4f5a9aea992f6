#pragma once

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/module/ImageLoaderBase.h"

namespace core {

class Registry;


// What every built-in image loader shares: the buffer rules (stride, size bounds, the allocator that
// FreeImage matches) and the two ways a loader recognises its files.
class ImageLoader : public ImageLoaderBase {
public:
    // Headers come from anywhere: no side and no buffer beyond these is believed.
    static constexpr int64_t kMaxDimension = 65536;
    static constexpr uint64_t kMaxBytes = uint64_t{1} << 30;
    // A header may name this many pixels with nothing behind them (a GIF's background, a TGA cut short).
    // Past it, the file must hold at least half of the pixels it names: a few bytes never claim gigabytes.
    static constexpr int64_t kMaxUnheldPixels = int64_t{4096} * 4096;

    void FreeImage(uint8_t*& pixels) override;

    // alignment x ceil(bytesPerPixel x width / alignment), in integers; -1 when the row is out of bounds.
    static int64_t RowStride(int64_t bytesPerPixel, int64_t width, int32_t alignment);
    // Null when the size is 0, above kMaxBytes or not to be had. Release with FreeImage.
    static uint8_t* Allocate(uint64_t bytes, bool zeroed = false);
    // Whether width x height fits the bounds and a buffer of rows of the stride can be allocated.
    static bool SizeAllowed(int64_t width, int64_t height, int64_t stride);
    // Whether a picture of `pixels` is backed enough by a file whose bytes can hold `heldPixels` at most.
    static bool HeldByTheFile(int64_t pixels, int64_t heldPixels);

    // The text after the last '.', or the whole path when it has none.
    static std::string Extension(const std::string& path);
    // The rule of the loaders that go by name: the hint, or the path's extension when the hint is empty.
    static bool NameMatches(const std::string& path, const std::string& hint,
                            std::initializer_list<const char*> extensions);
    // The rule of the loaders that go by content: the file's first bytes, or the hint for an empty path.
    static bool ContentMatches(const std::string& path, const std::string& hint, const char* extension,
                               const void* signature, size_t signatureSize);

    // Removes what a failed write left at the path, but only a regular file: a writer may have been
    // pointed at a device or a special file, which must outlive the failure.
    static void RemovePartialFile(const std::string& path);
    // Flushes and closes a written file (the pointer becomes null); when anything failed, the partial file
    // goes and the error is logged. True when the file was written whole.
    static bool FinishWrittenFile(FILE*& file, bool written, const std::string& path, Registry* registry);

    // The largest file a loader reads whole: the largest picture and room for its headers.
    static constexpr uint64_t kMaxFileBytes = kMaxBytes + (uint64_t{1} << 20);
    // The whole file; false when it cannot be read or is longer than kMaxFileBytes.
    static bool ReadFileBytes(const std::string& path, std::vector<uint8_t>& bytes);
    // At most the file's first maxBytes bytes.
    static bool ReadFilePrefix(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes);

private:
    // Reads at most maxBytes; `longer` tells whether the file goes on beyond them.
    static bool ReadUpTo(const std::string& path, std::vector<uint8_t>& bytes, uint64_t maxBytes, bool& longer);
};

} // namespace core
