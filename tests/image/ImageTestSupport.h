#pragma once

#include "core/module/ImageFormat.h"
#include "core/module/ImageLoaderBase.h"
#include "image/ImageLoader.h"
#include "services/Registry.h"

#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace core::test {

// One decode with every output captured; the pixels are copied out and the buffer freed.
struct Decoded {
    bool ok = false;
    std::vector<uint8_t> pixels;
    int32_t width = -1;
    int32_t height = -1;
    int32_t depth = -1;
    int32_t format = -1;
    int32_t mipLevels = -1;
};

enum class LoadKind { Image, CubeMap, Volume };

inline Decoded Load(ImageLoaderBase& loader, const std::string& path, int32_t alignment = 1,
                    LoadKind kind = LoadKind::Image, size_t bytes = 0) {
    Decoded out;
    uint8_t* pixels = nullptr;
    switch (kind) {
    case LoadKind::Image:
        out.ok = loader.LoadImage(path, pixels, out.width, out.height, out.format, out.mipLevels, alignment);
        break;
    case LoadKind::CubeMap:
        out.ok = loader.LoadCubeMap(path, pixels, out.width, out.height, out.format, out.mipLevels, alignment);
        break;
    case LoadKind::Volume:
        out.ok = loader.LoadTexture3D(path, pixels, out.width, out.height, out.depth, out.format, out.mipLevels,
                                      alignment);
        break;
    }
    if (out.ok && pixels) {
        // Without a size given, the plain formats' rows of the alignment's stride.
        if (bytes == 0) {
            const int bytesPerPixel = out.format == kImageFormatL    ? 1
                                      : out.format == kImageFormatLA ? 2
                                      : out.format == kImageFormatRGB ? 3
                                                                      : 4;
            bytes = static_cast<size_t>(ImageLoader::RowStride(bytesPerPixel, out.width, alignment)) *
                    static_cast<size_t>(out.height);
        }
        out.pixels.assign(pixels, pixels + bytes);
    }
    loader.FreeImage(pixels);
    return out;
}

// A browser context that keeps content messages, as the loaders' damaged-file lines are of that kind.
struct ContentLogRegistry : Registry {
    ContentLogRegistry() {
        SetSetting<bool>("config/interface/contentWarnings", true);
        ReadInterfaceSettings();
    }
};

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

inline void PutLe16(std::vector<uint8_t>& bytes, uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutLe32(std::vector<uint8_t>& bytes, uint32_t value) {
    PutLe16(bytes, value & 0xFFFF);
    PutLe16(bytes, value >> 16);
}

} // namespace core::test
