#pragma once

#include "core/module/ImageFormat.h"
#include "core/module/ImageLoaderBase.h"
#include "image/ImageLoader.h"
#include "services/Registry.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

// A browser context and a private folder shared by every input of an image loader target.
struct ImageFuzzPlace {
    ImageFuzzPlace() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvra-imgfuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
    }

    static ImageFuzzPlace& Shared() {
        static ImageFuzzPlace* place = [] {
            auto* made = new ImageFuzzPlace();
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(Shared().folder, ignored);
            });
            return made;
        }();
        return *place;
    }

    std::string Write(const uint8_t* data, size_t size, const std::string& name) const {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path;
    }

    core::Registry registry;
    std::string folder;
};

[[noreturn]] inline void ImageFuzzFail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Bytes of one level of a format, from the format table: blocks for compressed codes, else rows of the
// stride.
inline uint64_t ImageFuzzLevelBytes(int32_t format, uint64_t width, uint64_t height, int32_t alignment) {
    static const int kBytes[36] = {0, 1, 1, 2, 2, 3, 3, 1, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4,
                                   4, 2, 2, 4, 4, 8, 2, 4, 4, 8, 8, 16, 8, 16, 16, 8, 16, 16};
    if (format < 1 || format > 35)
        ImageFuzzFail("a loader reported a format outside the table");
    if (format >= core::kImageFormatDXT1)
        return (width + 3) / 4 * ((height + 3) / 4) * static_cast<uint64_t>(kBytes[format]);
    const int64_t stride = core::ImageLoader::RowStride(kBytes[format], static_cast<int64_t>(width), alignment);
    if (stride < 0)
        ImageFuzzFail("a loader reported a width beyond the bounds");
    return static_cast<uint64_t>(stride) * height;
}

// Every byte a successful load promises, read so that a short buffer shows under the sanitizers.
inline uint64_t ImageFuzzTouch(const uint8_t* pixels, int32_t format, int32_t width, int32_t height, int32_t depth,
                               int32_t mipLevels, int32_t alignment, int faces) {
    if (!pixels || width <= 0 || height <= 0 || depth <= 0 || mipLevels < 0)
        ImageFuzzFail("a successful load reported no pixels or an empty size");
    uint64_t total = 0;
    uint64_t w = static_cast<uint64_t>(width), h = static_cast<uint64_t>(height), d = static_cast<uint64_t>(depth);
    for (int level = 0; level < (mipLevels > 1 ? mipLevels : 1); ++level) {
        total += ImageFuzzLevelBytes(format, w, h, alignment) * d;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
    }
    total *= static_cast<uint64_t>(faces);
    if (total > core::ImageLoader::kMaxBytes)
        ImageFuzzFail("a successful load is larger than the bound");
    // One byte in every 16 and the last: a buffer shorter than promised ends in AddressSanitizer's redzone
    // (16 bytes at least) wherever it ends, and a picture of a few hundred megabytes, which a small RLE or
    // block-compressed file may rightly promise, is not read byte by byte under the instrumentation.
    uint64_t sum = pixels[total - 1];
    for (uint64_t i = 0; i < total; i += 16)
        sum += pixels[i];
    return sum;
}

// Loads the file the way the texture caches and the image viewer do, and checks what a success promises.
inline void FuzzImageLoader(core::ImageLoaderBase& loader, const std::string& path, bool shapes = false) {
    volatile uint64_t sink = 0;
    for (int32_t alignment : {1, 4}) {
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, format = 0, mips = 0;
        if (loader.LoadImage(path, pixels, width, height, format, mips, alignment))
            sink = sink + ImageFuzzTouch(pixels, format, width, height, 1, mips, alignment, 1);
        else if (pixels)
            ImageFuzzFail("a failed load handed over a buffer");
        loader.FreeImage(pixels);
    }
    int32_t width = 0, height = 0, format = 0;
    bool notPlain = true;
    if (loader.GetImageInfo(path, width, height, format, notPlain) && notPlain)
        ImageFuzzFail("an image was reported as not plain");
    if (!shapes)
        return;
    uint8_t* pixels = nullptr;
    int32_t mips = 0, depth = 0;
    if (loader.LoadCubeMap(path, pixels, width, height, format, mips, 4))
        sink = sink + ImageFuzzTouch(pixels, format, width, height, 1, mips, 4, 6);
    loader.FreeImage(pixels);
    if (loader.LoadTexture3D(path, pixels, width, height, depth, format, mips, 4))
        sink = sink + ImageFuzzTouch(pixels, format, width, height, depth, mips, 4, 1);
    loader.FreeImage(pixels);
}

} // namespace fuzzsupport

// The browser context reads the installed fonts, and fontconfig leaks a block while it parses its
// configuration; that is not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
