#pragma once

#include "image/ImageLoader.h"

namespace core {

class Registry;

// GIF pictures: the first picture of the file (the whole canvas, transparency kept), to "RGB" when every
// pixel is opaque, else "RGBA". Taken by content ("GIF8"); decoded by FFmpeg in the codec library.
class GIFLoader : public ImageLoader {
public:
    explicit GIFLoader(Registry* registry = nullptr) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                   int32_t& format, int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;

private:
    Registry* m_registry;
};

} // namespace core
