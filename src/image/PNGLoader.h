#pragma once

#include "image/ImageLoader.h"

namespace core {

class Registry;

// PNG through libpng: 8-bit grey, grey-alpha, RGB or RGBA, with palettes and tRNS expanded and the file
// gamma corrected for a 2.2 screen. Recognised by its signature whatever the file's name.
class PNGLoader : public ImageLoader {
public:
    explicit PNGLoader(Registry* registry) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;
    // Screenshots: 8-bit RGB, lossless; the quality is not used.
    bool CanWrite(bool& lossy) override;
    bool WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t quality) override;

private:
    Registry* m_registry;
};

} // namespace core
