#pragma once

#include <memory>
#include <vector>

#include "core/module/VideoLoaderBase.h"

namespace core {

// Movies through FFmpeg, decoded on the caller's thread: each update shows the frame at the node's
// fraction of the movie, seeking back when the fraction goes back (a loop) or far ahead. Frames are
// "BGRX" (code 14), rows top first. A movie without a known length, or of size 0, does not open.
class FFmpegMovieDecoder : public VideoLoaderBase {
public:
    FFmpegMovieDecoder();
    ~FFmpegMovieDecoder() override;

    // By name: the common movie extensions, local files only (a URL is downloaded first by the caller).
    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;

    bool Open(BrowserContext* browser, const std::string& url) override;
    float GetDuration() override { return m_duration; }
    bool UpdateFrame(bool playing, bool paused, float fraction, bool loop, float& outFraction) override;
    const uint8_t* GetFrameData() override { return m_frame.empty() ? nullptr : m_frame.data(); }
    int32_t GetHeight() override { return m_height; }
    int32_t GetWidth() override { return m_width; }
    int32_t GetPixelFormat() override;
    bool IsTopDown() override { return true; }

    // The time in seconds of the frame on show, or -1 before the first.
    double GetFrameTime() const { return m_frameTime; }

protected:
    // Converts frames to FFmpeg's pixel format, reported as the image format code; false when the
    // converter cannot be made (the old layout stays).
    bool SetOutputLayout(int32_t avPixelFormat, int32_t imageFormat);
    // Opens a capture device through the named input format. It has no length: DecodeAt then shows
    // the device's next frame whatever the time asked.
    bool OpenCapture(BrowserContext* browser, const std::string& device, const char* inputFormat);
    // Opens a network stream that plays as it arrives: like a capture, it has no length.
    bool OpenLiveStream(BrowserContext* browser, const std::string& url);
    // Decodes forwards until the frame that covers the time is on show; false when none could be had.
    bool DecodeAt(double seconds);
    double GetFrameDuration() const;
    const std::vector<uint8_t>& GetFrame() const { return m_frame; }
    // The open source carries a sound track that no installed decoder reads.
    bool HasSoundWithoutDecoder() const;
    // After an open that failed: what the Windows Media reader says of a source it could not read or that
    // holds no pictures; null when the source was read and only its decoding failed.
    const char* GetWindowsMediaLine() const { return m_windowsMediaLine; }

private:
    struct State;
    void Close();
    bool OpenInput(BrowserContext* browser, const std::string& path, const char* inputFormat, bool live);

    std::unique_ptr<State> m_state;
    float m_duration = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    double m_frameTime = -1;
    int32_t m_outputPixelFormat = -1;
    int32_t m_imageFormat = 0;
    std::vector<uint8_t> m_frame;
    const char* m_windowsMediaLine = nullptr;
};

} // namespace core
