#pragma once

#include <cstdint>
#include <string>

#include "core/module/ContentHandlerBase.h"

namespace core {

// An image decoder (and, for some formats, encoder).
class ImageLoaderBase : public ContentHandlerBase {
public:
    // Decodes a file; rows are padded to the alignment. The pixels are freed with FreeImage.
    virtual bool LoadImage(const std::string& path, uint8_t*& pixels, int32_t& width, int32_t& height,
                           int32_t& format, int32_t& mipLevels, int32_t rowAlignment) = 0;
    // Reads only as much as the header needs; notPlain reports a format that is not plain pixels.
    virtual bool GetImageInfo(const std::string& path, int32_t& width, int32_t& height, int32_t& format,
                              bool& notPlain) = 0;
    virtual bool LoadCubeMap(const std::string&, uint8_t*&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t) {
        return false;
    }
    virtual bool LoadTexture3D(const std::string&, uint8_t*&, int32_t&, int32_t&, int32_t&, int32_t&, int32_t&,
                               int32_t) {
        return false;
    }
    // Deletes the pixels and sets the pointer to null.
    virtual void FreeImage(uint8_t*& pixels) = 0;
    // Whether WriteImage is available; lossy is set for a lossy format.
    virtual bool CanWrite(bool& /*lossy*/) { return false; }
    // Pixels are packed R G B bytes; quality from 1 to 100.
    virtual bool WriteImage(const std::string&, const uint8_t*, int32_t, int32_t, int32_t) { return false; }
};

} // namespace core
