#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace core {

// The first picture of a GIF file, held whole in memory, as top-down rows of RGBA bytes without padding.
// False with a reason when FFmpeg cannot decode it; a picture above the size bounds is never allocated.
bool DecodeFirstGifPicture(const uint8_t* bytes, size_t size, int64_t mostPixels, std::vector<uint8_t>& rgba,
                           int32_t& width, int32_t& height, std::string& reason);

} // namespace core
