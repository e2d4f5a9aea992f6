#pragma once

#include <array>

#include "image/ImageLoader.h"

namespace core {

class ByteReader;

// Windows and OS/2 bitmaps: every header version, palettes of 1, 4 and 8 bits, RLE4 and RLE8, bit-field
// 16- and 32-bit pixels and 24-bit pixels, to "RGB", "RGBX" or "RGBA". Recognised by its "BM" signature.
// Rows stored top first (a negative height) are read in file order.
class BMPLoader : public ImageLoader {
public:
    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height, int32_t& format,
                   int32_t& mipLevels, int32_t rowAlignment) override;
    bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                      bool& notPlain) override;

private:
    // Headers, masks and palette; with toPixels the reader is left at the first pixel byte.
    bool ReadHeader(ByteReader& reader, bool toPixels = true);
    bool Decode(ByteReader& reader, uint8_t*& buffer, int32_t rowAlignment);
    bool DecodeRle(ByteReader& reader, uint8_t* buffer, int64_t stride, bool fourBits);
    void PutRlePixel(uint8_t* buffer, int64_t stride, uint8_t index);

    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_topDown = false;
    uint32_t m_fileStride = 0;
    uint32_t m_bitsPerPixel = 0;
    uint32_t m_compression = 0;
    std::array<uint8_t, 256 * 3> m_palette{};
    uint32_t m_paletteCount = 0;
    std::array<uint32_t, 4> m_masks{};
    bool m_alphaUsed = false;
    // RLE position: the column and the rows still to fill.
    int64_t m_column = 0;
    int64_t m_rowsLeft = 0;
};

} // namespace core
