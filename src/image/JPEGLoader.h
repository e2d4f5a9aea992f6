#pragma once

#include "image/ImageLoader.h"

namespace core {

class Registry;

// JPEG through libjpeg: grey, RGB and CMYK files decode to "L" or "RGB"; writes baseline YCbCr files
// from bottom-up RGB rows. Taken by name (jpg, jpeg).
class JPEGLoader : public ImageLoader {
public:
    explicit JPEGLoader(Registry* registry) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;
    bool CanWrite(bool& lossy) override;
    // A file that cannot be completed (no room, a failed write) is removed and reported false.
    bool WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t quality) override;

private:
    Registry* m_registry;
};

} // namespace core
