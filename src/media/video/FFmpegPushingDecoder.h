#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <thread>
#include <vector>

#include "media/video/FFmpegMovieDecoder.h"

namespace core {

class TextureRenderer;

// Movies through FFmpeg that play by themselves: after Initialize a thread of its own decodes at the
// movie's pace (times the rate) and hands each frame through a texture renderer to the frame sink. The
// caller's updates only start, pause, stop or move it; a stopped movie shows the frame at its fraction.
// It takes every movie extension, "avi" included (the AVI reader, asked first, keeps the AVI files a
// world lets it have), "mms" streams, which it opens without a download, and paths ending in "*live",
// the first camera and microphone: a capture has no length, plays from its first update and never
// pauses, loops or moves.
class FFmpegPushingDecoder : public FFmpegMovieDecoder {
public:
    FFmpegPushingDecoder();
    ~FFmpegPushingDecoder() override;

    bool CanHandle(const std::string& path, const std::string& hint) override;
    void AddMediaTypes(std::vector<MediaType>& types) override;
    bool IsStream(const std::string& url) override;

    bool Open(BrowserContext* browser, const std::string& url) override;
    // A capture input: an FFmpeg input format name and the device it opens.
    struct CaptureInput {
        std::string format;
        std::string device;
    };
    // Replaces the cameras a "*live" path tries, in order (the system's cameras when never set); the
    // first that opens is used.
    void SetCaptureInputs(std::vector<CaptureInput> video);
    // Replaces the transports an "mms://" address is tried with, in order (mmsh://, then mmst://).
    void SetStreamTransports(std::vector<std::string> transports) { m_streamTransports = std::move(transports); }
    bool PushesFrames() override { return true; }
    // Frame sink: a VideoSourceBase. The requested image format code picks the layout frames arrive in
    // (0: 32-bit blue-green-red); GetPixelFormat then reports the one accepted.
    bool Initialize(void* frameSink, int32_t requestedFormat) override;
    bool Start() override;
    // Positive, finite rates only: frames are never played backwards.
    bool SetRate(float rate) override;
    void Stop() override;
    bool UpdateFrame(bool playing, bool paused, float fraction, bool loop, float& outFraction) override;
    const uint8_t* GetFrameData() override { return nullptr; }

private:
    using Clock = std::chrono::steady_clock;
    void Run();
    // Movie seconds now; the lock is held.
    double PositionLocked(Clock::time_point now) const;
    void SetPositionLocked(double seconds, Clock::time_point now);

    std::unique_ptr<TextureRenderer> m_renderer;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_quit = false;
    bool m_playing = false;
    bool m_loop = false;
    // Played to its end without a loop: back at its start, it waits there until the caller stops or
    // moves it.
    bool m_finished = false;
    // The paused flag and fraction of the last update that changed something: a start after a pause
    // resumes where the pictures stopped, any other start goes to the node's fraction.
    bool m_lastPaused = false;
    float m_lastFraction = -1;
    float m_rate = 1;
    // The last rate asked for when it was refused.
    std::optional<float> m_refusedRate;
    // Movie seconds at m_clockStart; the clock runs from there while playing.
    double m_clockBase = 0;
    Clock::time_point m_clockStart;
    // A frame to show at once (a seek or a stopped movie's position); negative when none.
    double m_seekTo = -1;
    // No update since Initialize: the first one of a movie that does not play shows its frame again, so
    // that a frame sink made ready after Initialize gets one.
    bool m_firstUpdate = false;
    // Opened from a capture device: no length, position 0, never paused.
    bool m_live = false;
    bool m_customCapture = false;
    std::vector<CaptureInput> m_videoInputs;
    std::vector<std::string> m_streamTransports{"mmsh://", "mmst://"};
};

} // namespace core
