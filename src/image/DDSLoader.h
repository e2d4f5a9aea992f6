#pragma once

#include "image/ImageLoader.h"

namespace core {

class Registry;

// DirectDraw Surface files: 2D images, cube maps and volumes with their mip chains. Pixels are handed
// over in the file's own layout (block-compressed data as blocks) with the code that names it. A file
// whose data end early is refused.
class DDSLoader : public ImageLoader {
public:
    explicit DDSLoader(Registry* registry) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;
    bool LoadCubeMap(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                     int32_t& format, int32_t& mipLevels, int32_t rowAlignment) override;
    bool LoadTexture3D(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                       int32_t& depth, int32_t& format, int32_t& mipLevels, int32_t rowAlignment) override;

    // The pixel layout of a header: format code, block kind (0 none, 1 for 8-byte blocks, 2 and 3 for
    // 16-byte blocks) and bytes per pixel of uncompressed data. False for a layout the loader refuses.
    struct PixelLayout {
        int32_t format = 0;
        int blockKind = 0;
        int bytesPerPixel = 0;
    };
    static bool MapPixelFormat(uint32_t flags, uint32_t fourCC, uint32_t bitCount, const uint32_t masks[4],
                               bool hasDxgi, uint32_t dxgiFormat, PixelLayout& layout);

private:
    enum class Shape { Plain, CubeMap, Volume };
    bool Load(const std::string& path, Shape shape, uint8_t*& pixels, int32_t& width, int32_t& height,
              int32_t& depth, int32_t& format, int32_t& mipLevels, int32_t rowAlignment);

    Registry* m_registry;
};

} // namespace core
