#pragma once

#include <array>

#include "image/ImageLoader.h"

namespace core {

class ByteReader;
class Registry;

// Truevision TGA: colour-mapped, true-colour and grey images, plain or run-length encoded, in any row
// and column order, to "L", "RGB" or "RGBA"; writes uncompressed 24-bit files. Taken by name (tga).
// A file cut short loads with its missing pixels zero, unless it names far more pixels than its bytes hold
// (ImageLoader::HeldByTheFile).
class TGALoader : public ImageLoader {
public:
    explicit TGALoader(Registry* registry = nullptr) : m_registry(registry) {}

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;
    bool CanWrite(bool& lossy) override;
    bool WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t quality) override;

private:
    bool ReadHeader(ByteReader& reader);
    bool ReadColorMap(ByteReader& reader, int length, int entryBits);
    void ReadPixel(ByteReader& reader);
    int32_t OutputFormat() const;

    Registry* m_registry;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    int m_depth = 0;
    int m_bytesPerPixel = 0;
    int m_components = 0;
    std::array<uint8_t, 256 * 3> m_colorMap{};
    int m_colorMapLength = 0;
    bool m_hasColorMap = false;
    bool m_runLength = false;
    int m_rawCount = 0;
    int m_repeatCount = 0;
    std::array<uint8_t, 4> m_pixel{};
    bool m_rightToLeft = false;
    bool m_bottomUp = false;
    bool m_alpha = false;
    int m_version = 1;
};

} // namespace core
