#pragma once

#include "image/ImageLoader.h"

namespace core {

class Registry;

// JPEG 2000 codestreams and JP2 files through OpenJPEG: sYCC converted to RGB, any precision scaled to
// 8 bits, signed components offset, and grey from component 0 when the components differ. Taken by name
// (jp2, j2k, j2c); no writer.
class J2KLoader : public ImageLoader {
public:
    explicit J2KLoader(Registry* registry) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;
    bool CanWrite(bool& lossy) override;

private:
    Registry* m_registry;
};

} // namespace core
