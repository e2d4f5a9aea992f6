#pragma once

#include <cstddef>
#include <cstdint>

#include "io/wrappers/TextureFormat.h"

namespace core {

// How one code goes to the GL. For compressed codes `bytes` counts a 4 x 4 block.
struct TextureFormatRecord {
    bool compressed = false;
    int32_t bytes = 0;
    int32_t components = 0;
    uint32_t internalFormat = 0;
    uint32_t compressedInternalFormat = 0;
    uint32_t pixelFormat = 0;
    uint32_t pixelType = 0;
};

// The record of a code with the internal formats of the current colour space; a code outside the table
// gives the empty record of code 0.
TextureFormatRecord GetTextureFormat(int32_t code);
// Switches the internal formats between linear and sRGB. Lookups that run meanwhile on another context's
// thread see one table or the other, never a mix.
void SetTextureFormatsSRGB(bool on);
bool GetTextureFormatsSRGB();

// With asGLFormat the value is a GL internal format, else a format code. Needs a current context.
bool IsTextureFormatSupported(uint32_t value, bool asGLFormat);
bool IsPowerOfTwo(int32_t n);

// Bytes of one level as the uploads expect it: rows padded to 4 bytes, or 4 x 4 blocks.
size_t TextureLevelBytes(const TextureFormatRecord& record, int32_t width, int32_t height, int32_t depth = 1);

} // namespace core
