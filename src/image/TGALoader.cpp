#include "image/TGALoader.h"

#include "core/module/ImageFormat.h"
#include "image/ByteReader.h"
#include "services/Registry.h"
#include "services/media/MediaType.h"
#include "services/util/FileUtils.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace core {

namespace {

constexpr size_t kTgaHeaderSize = 18;
constexpr size_t kTgaFooterSize = 26;
constexpr size_t kTgaExtensionSize = 495;

// 5-bit channel to 8 bits: (255 x i + 15) / 31.
constexpr uint8_t TgaFive(unsigned value) {
    return static_cast<uint8_t>((255 * (value & 31) + 15) / 31);
}

} // namespace

bool TGALoader::CanHandle(const std::string& path, const std::string& hint) {
    return NameMatches(path, hint, {"tga"});
}

void TGALoader::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleImageLoader, "tga images");
    type.AddExtension("tga");
    type.AddMimeType("image/tga");
    types.push_back(type);
}

bool TGALoader::ReadColorMap(ByteReader& reader, int length, int entryBits) {
    const int entryBytes = (entryBits + 7) / 8;
    // A map the file ends in has its missing bytes read as 0, as the pixels do.
    std::vector<uint8_t> bytes(static_cast<size_t>(length) * entryBytes, 0);
    const size_t present = std::min(bytes.size(), reader.Remaining());
    if (present > 0)
        std::copy_n(reader.Take(present), present, bytes.begin());
    const uint8_t* entries = bytes.data();
    if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32)
        return true;
    for (int i = 0; i < length; ++i) {
        const uint8_t* entry = entries + i * entryBytes;
        uint8_t* rgb = &m_colorMap[static_cast<size_t>(i) * 3];
        if (entryBytes >= 3) {
            rgb[0] = entry[2];
            rgb[1] = entry[1];
            rgb[2] = entry[0];
        } else {
            const unsigned value = entry[0] | entry[1] << 8;
            rgb[0] = TgaFive(value >> 10);
            rgb[1] = TgaFive(value >> 5);
            rgb[2] = TgaFive(value);
        }
    }
    m_colorMapLength = length;
    m_hasColorMap = true;
    return true;
}

bool TGALoader::ReadHeader(ByteReader& reader) {
    m_hasColorMap = false;
    m_colorMapLength = 0;
    m_runLength = false;
    m_rawCount = m_repeatCount = 0;
    m_pixel = {};
    const uint8_t* header = reader.Take(kTgaHeaderSize);
    if (!header)
        return false;
    const int idLength = header[0];
    const int colorMapType = header[1];
    int imageType = header[2];
    const int firstEntry = header[3] | header[4] << 8;
    const int mapLength = header[5] | header[6] << 8;
    const int entryBits = header[7];
    m_width = static_cast<uint16_t>(header[12] | header[13] << 8);
    m_height = static_cast<uint16_t>(header[14] | header[15] << 8);
    m_depth = header[16];
    const int descriptor = header[17];

    if (m_depth == 15)
        m_bytesPerPixel = 2;
    else if (m_depth % 8 != 0)
        return false;
    else
        m_bytesPerPixel = m_depth / 8;
    m_rightToLeft = (descriptor & 0x10) != 0;
    m_bottomUp = (descriptor & 0x20) == 0;

    const int alphaBits = descriptor & 0x0F;
    m_alpha = (m_depth == 16 && alphaBits == 1) || (m_depth == 32 && alphaBits == 8);
    m_version = 1;
    // A file too small to hold a footer after its header has none: our own writer makes such files.
    const uint8_t* footer = nullptr;
    if (reader.Size() >= kTgaHeaderSize + kTgaFooterSize && reader.Seek(reader.Size() - kTgaFooterSize))
        footer = reader.Take(kTgaFooterSize);
    if (footer && std::memcmp(footer + 8, "TRUEVISION-XFILE.", 18) == 0) {
        m_version = 2;
        const uint32_t extensionOffset = footer[0] | footer[1] << 8 | footer[2] << 16 |
                                         static_cast<uint32_t>(footer[3]) << 24;
        if (extensionOffset != 0) {
            if (!reader.Seek(extensionOffset))
                return false;
            const uint8_t* extension = reader.Take(kTgaExtensionSize);
            if (!extension)
                return false;
            const int attributes = extension[kTgaExtensionSize - 1];
            if (attributes < 3)
                m_alpha = false;
            else if (attributes <= 4)
                m_alpha = true;
        }
    }
    if (!reader.Seek(kTgaHeaderSize))
        return false;
    if (colorMapType > 1 || m_bytesPerPixel == 0 || m_bytesPerPixel > 4 || descriptor >= 64)
        return false;
    if (imageType >= 9) {
        m_runLength = true;
        imageType -= 8;
    }
    switch (imageType) {
    case 1:
        if (m_depth != 8 || colorMapType != 1)
            return false;
        m_components = 3;
        break;
    case 2:
        if (m_depth == 15 || m_depth == 24)
            m_components = 3;
        else if (m_depth == 16 || m_depth == 32)
            m_components = m_alpha ? 4 : 3;
        else
            return false;
        break;
    case 3:
        if (m_depth != 8)
            return false;
        m_components = 1;
        break;
    default:
        return false;
    }
    // An ID field the file ends in leaves nothing to read: the pixels read as 0.
    reader.Seek(std::min(reader.Size(), reader.Position() + static_cast<size_t>(idLength)));
    if (mapLength == 0)
        return colorMapType != 1;
    if (mapLength > 256 || firstEntry != 0)
        return false;
    return ReadColorMap(reader, mapLength, entryBits);
}

void TGALoader::ReadPixel(ByteReader& reader) {
    if (m_runLength) {
        if (m_repeatCount > 0) {
            --m_repeatCount;
            return;
        }
        if (--m_rawCount < 0) {
            const uint8_t packet = reader.U8();
            if (packet & 0x80) {
                m_repeatCount = packet & 0x7F;
                m_rawCount = 0;
            } else {
                m_rawCount = packet & 0x7F;
            }
        }
    }
    for (int i = 0; i < m_bytesPerPixel; ++i)
        m_pixel[static_cast<size_t>(i)] = reader.U8();
}

int32_t TGALoader::OutputFormat() const {
    return m_components == 1 ? kImageFormatL : m_components == 4 ? kImageFormatRGBA : kImageFormatRGB;
}

bool TGALoader::GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                             bool& notPlain) {
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    if (!ReadHeader(reader))
        return false;
    width = m_width;
    height = m_height;
    if (m_depth != 8 || m_components != 3 || m_hasColorMap)
        format = OutputFormat();
    notPlain = false;
    return true;
}

bool TGALoader::LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                          int32_t& format, int32_t& mipLevels, int32_t rowAlignment) {
    mipLevels = 0;
    std::vector<uint8_t> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    ByteReader reader(bytes.data(), bytes.size());
    if (!ReadHeader(reader) || m_width == 0 || m_height == 0)
        return false;
    if (m_depth == 8 && m_components == 3 && !m_hasColorMap)
        return false;
    const int64_t stride = RowStride(m_components, m_width, rowAlignment);
    // TGA refusals stay silent, as every other failure of this loader.
    if (!SizeAllowed(m_width, m_height, stride))
        return false;
    // The pixels the bytes after the header can hold at most: a pixel from its bytes, or 128 from a run packet.
    const int64_t data = static_cast<int64_t>(reader.Remaining());
    const int64_t held = m_runLength ? (data + m_bytesPerPixel) / (m_bytesPerPixel + 1) * 128
                                     : (data + m_bytesPerPixel - 1) / m_bytesPerPixel;
    if (!HeldByTheFile(int64_t{m_width} * m_height, held))
        return false;
    // Zeroed: a large buffer comes straight from the system, and its pages cost nothing until written.
    uint8_t* buffer = Allocate(static_cast<uint64_t>(stride) * m_height, true);
    if (!buffer)
        return false;
    // A file cut short decodes in full: the reader gives 0 for every byte past the end, so the missing
    // pixels come out as a pixel of zeros does. Once the bytes are used up the rest is filled at once, and
    // not at all where a pixel of zeros comes out as zero bytes, which then take no more memory than their
    // pages that were written.
    const auto put = [this](uint8_t* out) {
        const uint8_t* in = m_pixel.data();
        if (m_depth == 8 && m_components == 1) {
            out[0] = in[0];
        } else if (m_depth == 8) {
            // An index beyond the map's length shows black.
            if (in[0] < m_colorMapLength)
                std::memcpy(out, &m_colorMap[static_cast<size_t>(in[0]) * 3], 3);
            else
                out[0] = out[1] = out[2] = 0;
        } else if (m_bytesPerPixel == 2) {
            const unsigned value = in[0] | in[1] << 8;
            out[0] = TgaFive(value >> 10);
            out[1] = TgaFive(value >> 5);
            out[2] = TgaFive(value);
            if (m_components == 4)
                out[3] = (value & 0x8000) ? 255 : 0;
        } else {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            if (m_components == 4)
                out[3] = in[3];
        }
    };
    const auto lineOf = [&](int i) {
        const int row = m_bottomUp ? m_height - 1 - i : i;
        return buffer + static_cast<uint64_t>(row) * static_cast<uint64_t>(stride);
    };
    const auto pixelAt = [&](uint8_t* line, int j) {
        const int column = m_rightToLeft ? m_width - 1 - j : j;
        return line + static_cast<size_t>(column) * m_components;
    };
    const bool zerosAreBlank = [&] {
        const std::array<uint8_t, 4> kept = m_pixel;
        std::array<uint8_t, 4> out{};
        m_pixel.fill(0);
        put(out.data());
        m_pixel = kept;
        return out == std::array<uint8_t, 4>{};
    }();
    for (int i = 0; i < m_height; ++i) {
        uint8_t* line = lineOf(i);
        for (int j = 0; j < m_width; ++j) {
            if (reader.Remaining() == 0 && m_repeatCount <= 0 && zerosAreBlank) {
                i = m_height;
                break;
            }
            if (reader.Remaining() == 0 && m_repeatCount <= 0) {
                m_pixel.fill(0);
                for (int k = j; k < m_width; ++k)
                    put(pixelAt(line, k));
                if (i + 1 < m_height) {
                    uint8_t* first = lineOf(i + 1);
                    for (int k = 0; k < m_width; ++k)
                        put(pixelAt(first, k));
                    for (int k = i + 2; k < m_height; ++k)
                        std::memcpy(lineOf(k), first, static_cast<size_t>(m_width) * m_components);
                }
                i = m_height;
                break;
            }
            ReadPixel(reader);
            put(pixelAt(line, j));
        }
    }
    pixels = buffer;
    width = m_width;
    height = m_height;
    format = OutputFormat();
    return true;
}

bool TGALoader::CanWrite(bool& lossy) {
    lossy = false;
    return true;
}

bool TGALoader::WriteImage(const std::string& path, const uint8_t* pixels, int32_t width, int32_t height,
                           int32_t) {
    if (!pixels || width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return false;
    std::ofstream file;
    OpenOutputFileStream(file, path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    const uint8_t header[kTgaHeaderSize] = {0,
                                            0,
                                            2,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            0,
                                            static_cast<uint8_t>(width & 0xFF),
                                            static_cast<uint8_t>(width >> 8),
                                            static_cast<uint8_t>(height & 0xFF),
                                            static_cast<uint8_t>(height >> 8),
                                            24,
                                            0};
    file.write(reinterpret_cast<const char*>(header), sizeof header);
    // Descriptor 0 declares the bottom row first, which is the order the buffer is in.
    std::vector<char> row(static_cast<size_t>(width) * 3);
    for (int32_t y = 0; y < height && file; ++y) {
        const uint8_t* in = pixels + static_cast<size_t>(y) * row.size();
        for (size_t x = 0; x < row.size(); x += 3) {
            row[x] = static_cast<char>(in[x + 2]);
            row[x + 1] = static_cast<char>(in[x + 1]);
            row[x + 2] = static_cast<char>(in[x]);
        }
        file.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
    file.close();
    if (file.fail()) {
        RemovePartialFile(path);
        if (m_registry)
            m_registry->LogError("Cannot write the picture " + path);
        return false;
    }
    return true;
}

} // namespace core
