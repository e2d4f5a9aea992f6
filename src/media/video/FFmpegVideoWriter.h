#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace core {

// One video stream written through FFmpeg: a container by name ("avi", "asf"), an encoder by name, and
// frames of bottom-up B, G, R rows converted to the encoder's layout. Every failure is reported with a
// text; a write error (a full disk) fails the frame and the close.
class FFmpegVideoWriter {
public:
    struct Settings {
        std::string container;
        std::string codec;
        int32_t width = 0;
        int32_t height = 0;
        int32_t frameRate = 0;
        // Bits per second; 0 chooses a constant quality instead.
        int64_t bitrate = 0;
        // 1 (worst) to 100 (best), used without a bit rate.
        int32_t quality = 95;
        std::string streamTitle;
    };

    FFmpegVideoWriter();
    ~FFmpegVideoWriter();
    FFmpegVideoWriter(const FFmpegVideoWriter&) = delete;
    FFmpegVideoWriter& operator=(const FFmpegVideoWriter&) = delete;

    bool Open(const std::string& path, const Settings& settings, std::string& error);
    bool WriteFrame(const uint8_t* bgrBottomUp);
    // Flushes the encoder and writes the trailer; false when any of it failed.
    bool Close();
    bool IsOpen() const;
    int64_t GetFramesWritten() const { return m_frames; }

    // The encoder names FFmpeg offers for the container, for the settings' codec list.
    static bool HasEncoder(const std::string& name);

private:
    struct State;
    std::unique_ptr<State> m_state;
    int64_t m_frames = 0;
};

} // namespace core
