#include "media/video/FFmpegPushingDecoder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/module/BrowserContext.h"
#include "core/module/ModuleBase.h"
#include "core/module/VideoSourceBase.h"
#include "image/ImageLoader.h"
#include "media/FFmpegStream.h"
#include "media/video/MovieMediaTypes.h"
#include "media/video/TextureRenderer.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

namespace core {

namespace {

bool PushingMovieIsMms(const std::string& url) {
    return url.size() >= 6 && CompareNoCase(url.substr(0, 6), "mms://") == 0;
}

bool PushingMovieIsLive(const std::string& path) {
    return path.size() >= 5 && CompareNoCase(path.substr(path.size() - 5), "*live") == 0;
}

std::vector<FFmpegPushingDecoder::CaptureInput> PushingMovieCameras() {
    std::vector<FFmpegPushingDecoder::CaptureInput> cameras;
    // Device nodes that are not there are passed over quietly rather than through FFmpeg's complaints.
    std::error_code error;
    for (int n = 0; n < 64; ++n)
        if (std::filesystem::exists("/dev/video" + std::to_string(n), error))
            cameras.push_back({"video4linux2", "/dev/video" + std::to_string(n)});
    return cameras;
}

} // namespace

FFmpegPushingDecoder::FFmpegPushingDecoder() = default;

void FFmpegPushingDecoder::SetCaptureInputs(std::vector<CaptureInput> video) {
    m_customCapture = true;
    m_videoInputs = std::move(video);
}

bool FFmpegPushingDecoder::CanHandle(const std::string& path, const std::string& hint) {
    const size_t scheme = path.find("://");
    if (scheme != std::string::npos)
        return CompareNoCase(path.substr(0, scheme), "mms") == 0;
    const std::string extension = !hint.empty() && hint != "noVFW" ? hint : ImageLoader::Extension(path);
    if (IsPushingMovieExtension(extension))
        return true;
    const size_t star = path.rfind('*');
    return CompareNoCase(star == std::string::npos ? path : path.substr(star + 1), "live") == 0;
}

void FFmpegPushingDecoder::AddMediaTypes(std::vector<MediaType>& types) {
    AddPushingMovieMediaTypes(types);
}

bool FFmpegPushingDecoder::IsStream(const std::string& url) {
    return PushingMovieIsMms(url);
}

FFmpegPushingDecoder::~FFmpegPushingDecoder() {
    Stop();
}

bool FFmpegPushingDecoder::Open(BrowserContext* browser, const std::string& url) {
    Stop();
    m_live = false;
    const auto cannotPlay = [browser] {
        if (browser)
            browser->Log("Cannot play video. Do you have the right codecs installed?");
        return false;
    };
    bool opened = false;
    if (PushingMovieIsLive(url)) {
        // The pictures come from the first camera that opens; a microphone is not needed for them.
        const std::vector<CaptureInput> video = m_customCapture ? m_videoInputs : PushingMovieCameras();
        for (const CaptureInput& input : video)
            if ((opened = OpenCapture(browser, input.device, input.format.c_str())))
                break;
        if (!opened)
            return cannotPlay();
        m_live = true;
        return true;
    }
    if (PushingMovieIsMms(url)) {
        // FFmpeg names the two transports of the scheme itself. A stream plays as it arrives, like a capture.
        const std::string rest = url.substr(6);
        for (const std::string& transport : m_streamTransports)
            if ((opened = OpenLiveStream(browser, transport + rest)))
                break;
        if (!opened) {
            // A stream is read by the Windows Media reader, whose reason comes before the movie's.
            if (browser && GetWindowsMediaLine())
                browser->Log(GetWindowsMediaLine());
            return cannotPlay();
        }
        m_live = true;
    } else if (!FFmpegMovieDecoder::Open(browser, url)) {
        return false;
    }
    // The pictures play all the same; the sound track stays silent.
    if (HasSoundWithoutDecoder() && browser)
        browser->Log("Cannot play audio. Do you have the right codecs installed?");
    return true;
}

bool FFmpegPushingDecoder::Initialize(void* frameSink, int32_t requestedFormat) {
    Stop();
    if (GetWidth() <= 0 || GetHeight() <= 0 || !(m_live || GetDuration() > 0))
        return false;
    auto renderer = std::make_unique<TextureRenderer>(static_cast<VideoSourceBase*>(frameSink), requestedFormat);
    MovieMediaType offer;
    offer.video = true;
    offer.hasPictureFormat = true;
    offer.pixelFormat = renderer->GetRequestedPixelFormat();
    offer.width = GetWidth();
    offer.height = -GetHeight();
    if (renderer->CheckMediaType(&offer) != TextureRenderer::Result::Ok ||
        renderer->SetMediaType(offer) != TextureRenderer::Result::Ok ||
        !SetOutputLayout(offer.pixelFormat, renderer->GetAcceptedFormat()))
        return false;
    m_renderer = std::move(renderer);
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = false;
        m_playing = false;
        m_finished = false;
        m_clockBase = 0;
        m_clockStart = Clock::now();
        m_lastPaused = false;
        m_lastFraction = -1;
        // The first frame shows before the movie plays.
        m_seekTo = 0;
        m_firstUpdate = true;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

bool FFmpegPushingDecoder::Start() {
    return m_thread.joinable();
}

void FFmpegPushingDecoder::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_quit = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool FFmpegPushingDecoder::SetRate(float rate) {
    // A refused rate is answered false when it is asked for, and true while the same one is asked again,
    // so that a caller asking every frame reports it once; the movie keeps its last good rate.
    if (!std::isfinite(rate) || rate <= 0) {
        const bool again =
            m_refusedRate && (*m_refusedRate == rate || (std::isnan(*m_refusedRate) && std::isnan(rate)));
        m_refusedRate = rate;
        return again;
    }
    m_refusedRate.reset();
    std::lock_guard<std::mutex> lock(m_lock);
    if (rate != m_rate) {
        const Clock::time_point now = Clock::now();
        SetPositionLocked(PositionLocked(now), now);
        m_rate = rate;
        m_wake.notify_all();
    }
    return true;
}

double FFmpegPushingDecoder::PositionLocked(Clock::time_point now) const {
    if (!m_playing)
        return m_clockBase;
    return m_clockBase + std::chrono::duration<double>(now - m_clockStart).count() * m_rate;
}

void FFmpegPushingDecoder::SetPositionLocked(double seconds, Clock::time_point now) {
    m_clockBase = seconds;
    m_clockStart = now;
}

bool FFmpegPushingDecoder::UpdateFrame(bool playing, bool paused, float fraction, bool loop, float& outFraction) {
    outFraction = fraction;
    const double length = GetDuration();
    if (!m_thread.joinable() || !(m_live || length > 0))
        return false;
    if (m_live) {
        outFraction = 0;
        std::lock_guard<std::mutex> lock(m_lock);
        m_firstUpdate = false;
        if (!m_playing) {
            SetPositionLocked(0, Clock::now());
            m_playing = true;
            m_wake.notify_all();
        }
        return true;
    }
    const double at = std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) * length : 0.0;
    std::lock_guard<std::mutex> lock(m_lock);
    const Clock::time_point now = Clock::now();
    m_loop = loop;
    if (m_firstUpdate && !playing)
        m_seekTo = at;
    m_firstUpdate = false;
    const bool running = m_playing || m_finished;
    if (fraction == m_lastFraction && playing == running) {
        outFraction = static_cast<float>(std::clamp(PositionLocked(now) / length, 0.0, 1.0));
        return true;
    }
    if (playing) {
        if (!running) {
            SetPositionLocked(m_lastPaused ? m_clockBase : at, now);
            m_playing = true;
        }
    } else {
        // Pausing a running movie holds it where it is; a movie already held goes to the fraction.
        const bool hold = paused && running;
        const double position = PositionLocked(now);
        m_playing = false;
        m_finished = false;
        SetPositionLocked(hold ? position : at, now);
        if (!hold && std::fabs(at - position) >= GetFrameDuration() / 2)
            m_seekTo = at;
    }
    m_lastPaused = paused;
    m_lastFraction = fraction;
    m_wake.notify_all();
    outFraction = static_cast<float>(std::clamp(PositionLocked(now) / length, 0.0, 1.0));
    return true;
}

void FFmpegPushingDecoder::Run() {
    const double length = GetDuration();
    const double frameDuration = std::max(GetFrameDuration(), 1e-3);
    // The frame slot last decoded, so that a slot that yields no frame (the end) is not tried again.
    int64_t decodedSlot = -1;
    std::unique_lock<std::mutex> lock(m_lock);
    while (!m_quit) {
        const Clock::time_point now = Clock::now();
        double target = -1;
        if (m_seekTo >= 0) {
            target = m_seekTo;
            m_seekTo = -1;
        } else if (m_playing) {
            double position = PositionLocked(now);
            if (!m_live && position >= length) {
                if (m_loop) {
                    position = std::fmod(position, length);
                    SetPositionLocked(position, now);
                } else {
                    // The end of the stream puts the movie back at its start.
                    SetPositionLocked(0, now);
                    m_playing = false;
                    m_finished = true;
                    m_seekTo = 0;
                    continue;
                }
            }
            if (static_cast<int64_t>(position / frameDuration) != decodedSlot)
                target = position;
        }
        if (target >= 0) {
            decodedSlot = static_cast<int64_t>(target / frameDuration);
            lock.unlock();
            if (DecodeAt(target))
                m_renderer->RenderSample(std::make_shared<const std::vector<uint8_t>>(GetFrame()));
            lock.lock();
            continue;
        }
        if (m_playing) {
            const double untilNext = ((decodedSlot + 1) * frameDuration - PositionLocked(now)) / m_rate;
            m_wake.wait_for(lock, std::chrono::duration<double>(std::clamp(untilNext, 0.001, 0.1)));
        } else {
            m_wake.wait(lock);
        }
    }
}

} // namespace core
