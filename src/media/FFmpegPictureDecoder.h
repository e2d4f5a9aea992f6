#pragma once

#include "media/MediaCodecLibrary.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace core {

// The first picture of a GIF file, held whole in memory, converted top-down straight into the rows `rows`
// gives `owner` for it. False with a reason when FFmpeg cannot decode it, when it is above the size bounds
// (then nothing is asked) or when `rows` refuses it.
bool DecodeFirstGifPicture(const uint8_t* bytes, size_t size, int64_t mostPixels, PictureRows rows, void* owner,
                           std::string& reason);

} // namespace core
