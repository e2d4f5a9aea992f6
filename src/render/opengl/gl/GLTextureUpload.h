#pragma once

#include <cstddef>
#include <cstdint>

namespace core {

class Registry;

// What an upload needs of the engine: where its notes go and two of its settings.
struct TextureUploadContext {
    Registry* registry = nullptr;
    bool hardwareMipmapGeneration = true;
    // The GL vendor's code; Nvidia (2) may compress mipmapped images whose sides are not powers of two.
    int vendorCode = 0;
};

// Fills the levels of the bound texture from `pixels` (level after level, rows padded to 4 bytes). `target`
// is GL_TEXTURE_2D or a cube-map face. `formatCode` may change from luminance to alpha when alpha is asked
// for. Returns the bytes of pixel data consumed (the next face starts there), 0 when the format is not
// supported. A level count of 0 or 1 is one level.
size_t UploadTextureImage(const TextureUploadContext& context, const uint8_t* pixels, int32_t width, int32_t height,
                          int32_t& formatCode, int32_t levels, uint32_t target, int32_t allowedWidth,
                          int32_t allowedHeight, bool compress, bool mipmaps, int32_t requestedCode, int32_t border);

// The same for the bound GL_TEXTURE_3D.
size_t UploadTextureImage3D(const TextureUploadContext& context, const uint8_t* pixels, int32_t width,
                            int32_t height, int32_t depth, int32_t& formatCode, int32_t levels, int32_t allowedWidth,
                            int32_t allowedHeight, int32_t allowedDepth, bool compress, bool mipmaps,
                            int32_t requestedCode, int32_t border);

} // namespace core
