#pragma once

#include <cstdint>
#include <string>

#include "core/module/SPtr.h"

namespace core {

class BrowserContext;
class ImageLoaderBase;

// Decodes an image file through the first image loader that accepts it, with rows padded to 4 bytes.
// A ".lnk" shortcut is followed to its target first. The pixels are freed with a loader's FreeImage:
// pass `loader` to keep the one that decoded them. False when no loader accepts the file or it fails.
bool LoadImageFile(BrowserContext* browser, const std::string& path, uint8_t*& pixels, int32_t& width,
                   int32_t& height, int32_t& format, int32_t& mipLevels, const std::string& extensionHint,
                   SPtr<ImageLoaderBase>* loader = nullptr);

} // namespace core
