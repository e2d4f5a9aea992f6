#pragma once

#include <cstdint>

namespace core {

// Where a decoder that pushes frames from a thread of its own hands each frame: rows of width x height
// pixels in the layout the sink was set up for, packed tightly. The sink copies the pixels before it
// returns, so the decoder may reuse its buffer at once.
class VideoSourceBase {
public:
    virtual ~VideoSourceBase() = default;
    virtual bool CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) = 0;
};

} // namespace core
