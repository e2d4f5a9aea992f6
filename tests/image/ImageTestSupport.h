#pragma once

#include "core/module/ImageFormat.h"
#include "core/module/ImageLoaderBase.h"
#include "image/ImageLoader.h"
#include "services/Registry.h"
#include "support/PeakResidentGrowth.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

namespace core::test {

using testsupport::PeakResidentGrowth;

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

// A GIF89a file with a 256-colour table: one picture of palette indices per entry of `pictures` (each of at
// most 250 pixels, so every code stays 9 bits wide), with `transparent` as the transparent index when >= 0.
inline std::vector<uint8_t> MakeGif(int width, int height, const std::vector<std::array<uint8_t, 3>>& palette,
                                    const std::vector<std::vector<uint8_t>>& pictures, int transparent = -1) {
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe16(gif, static_cast<uint32_t>(width));
    PutLe16(gif, static_cast<uint32_t>(height));
    gif.insert(gif.end(), {0xF7, 0, 0});
    for (size_t i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c)
            gif.push_back(i < palette.size() ? palette[i][static_cast<size_t>(c)] : 0);
    for (const std::vector<uint8_t>& indices : pictures) {
        if (transparent >= 0)
            gif.insert(gif.end(), {0x21, 0xF9, 4, 1, 0, 0, static_cast<uint8_t>(transparent), 0});
        gif.push_back(0x2C);
        PutLe32(gif, 0);
        PutLe16(gif, static_cast<uint32_t>(width));
        PutLe16(gif, static_cast<uint32_t>(height));
        gif.push_back(0);
        gif.push_back(8);
        // Clear, the pixels as literal codes, end; packed from the low bit up.
        std::vector<uint16_t> codes = {256};
        codes.insert(codes.end(), indices.begin(), indices.end());
        codes.push_back(257);
        std::vector<uint8_t> packed;
        uint32_t bits = 0;
        int count = 0;
        for (uint16_t code : codes) {
            bits |= static_cast<uint32_t>(code) << count;
            count += 9;
            while (count >= 8) {
                packed.push_back(static_cast<uint8_t>(bits));
                bits >>= 8;
                count -= 8;
            }
        }
        if (count > 0)
            packed.push_back(static_cast<uint8_t>(bits));
        for (size_t at = 0; at < packed.size(); at += 255) {
            const size_t length = std::min<size_t>(255, packed.size() - at);
            gif.push_back(static_cast<uint8_t>(length));
            gif.insert(gif.end(), packed.begin() + static_cast<std::ptrdiff_t>(at),
                       packed.begin() + static_cast<std::ptrdiff_t>(at + length));
        }
        gif.push_back(0);
    }
    gif.push_back(0x3B);
    return gif;
}

} // namespace core::test
