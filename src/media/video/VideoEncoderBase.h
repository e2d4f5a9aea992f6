#pragma once

#include <cstdint>
#include <string>

#include "core/module/ModuleBase.h"

namespace core {

// The values an encoder takes at the start of a recording; each encoder reads the record of its kind.
struct VideoEncoderParameters {
    virtual ~VideoEncoderParameters() = default;
    int32_t width = 0;
    int32_t height = 0;
    int32_t frameRate = 0;
};

// The Windows Media output: bit rate in kbit/s.
struct WMVParameters : VideoEncoderParameters {
    int32_t bitrate = 8000;
};

struct H264Parameters : VideoEncoderParameters {
    int32_t bitrate = 8000;
};

// The AVI output: the encoder by its FFmpeg name (empty for the default) and a quality from 1 to 100.
struct AVIParameters : VideoEncoderParameters {
    std::string codec;
    int32_t quality = 95;
};

// A video output of the recorder. A frame is the render engine's read-back: width x height pixels of
// B, G, R bytes, rows packed tightly, the bottom row first.
class VideoEncoderBase : public ModuleBase {
public:
    virtual bool SetParameters(const VideoEncoderParameters& parameters) = 0;
    virtual void SetFileName(const std::string& path) = 0;
    virtual bool Open() = 0;
    virtual bool WriteFrame(const uint8_t* pixels) = 0;
    virtual bool Close() = 0;
    // "Ok" after a successful open, else what went wrong.
    const std::string& GetStatusText() const { return m_status; }

protected:
    std::string m_status;
};

} // namespace core
