/*
 * Plays movie files, capture devices and live streams through FFmpeg, converting pictures into one
 * packed frame buffer. The three public open methods all lead to OpenInput, which validates the
 * stream and installs the state last. UpdateFrame turns a playback fraction into seconds and calls
 * DecodeAt, which seeks or decodes forward until the picture for that time is in m_frame.
 * m_frameTime links them: it holds the time of the picture in the buffer, and -1 means there is
 * none, which forces a decode. SetOutputLayout may change the buffer's layout, but only after a
 * successful open.
 */
#include "media/video/FFmpegMovieDecoder.h"

#include "core/module/BrowserContext.h"
#include "core/module/ImageFormat.h"
#include "image/ImageLoader.h"
#include "media/FFmpegStream.h"
#include "media/PaddedRowScaler.h"
#include "media/video/MovieGraphReport.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

extern "C" {
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace core {

namespace {

const char* const kMovieExtensions[] = {"avi", "mpg", "mpeg", "mp4", "m4v", "mov", "wmv", "asf", "mkv", "webm", "ogv", "flv"};

const char* const kCannotPlayVideo = "Cannot play video. Do you have the right codecs installed?";

bool IsWindowsMediaFile(const std::string& path) {
    const std::string extension = ImageLoader::Extension(path);
    return CompareNoCase(extension, "wmv") == 0 || CompareNoCase(extension, "wma") == 0 ||
           CompareNoCase(extension, "asf") == 0;
}

// The Windows Media reader's words for a source it could not read, or one without pictures.
const char* WindowsMediaReaderLine(FFmpegStream::Failure failure) {
    switch (failure) {
    case FFmpegStream::Failure::FileNotFound:
    case FFmpegStream::Failure::NoReader: return "Unable to load file!";
    case FFmpegStream::Failure::NoStream: return "ConnectWMVFile() unable to find Raw Video Pin!";
    default: return nullptr;
    }
}

} // namespace

struct FFmpegMovieDecoder::State {
    FFmpegStream input;
    SwsContext* scaler = nullptr;
    PaddedRowScaler rows;
    // Copied from the stream in OpenInput; it turns timestamps into seconds and back.
    AVRational timeBase{1, 1};
    double frameDuration = 0;
    // Set once no further frame arrives. For a file, the next DecodeAt then seeks instead of
    // reading on.
    bool ended = false;
    bool live = false;

    ~State() { sws_freeContext(scaler); }
};

FFmpegMovieDecoder::FFmpegMovieDecoder() = default;

FFmpegMovieDecoder::~FFmpegMovieDecoder() {
    Close();
}

// Also run at the start of OpenInput, so a failed open leaves no state and no old picture behind.
void FFmpegMovieDecoder::Close() {
    m_state.reset();
    m_windowsMediaLine = nullptr;
    m_frame.clear();
    m_frameTime = -1;
}

bool FFmpegMovieDecoder::CanHandle(const std::string& path, const std::string& hint) {
    if (path.find("://") != std::string::npos && path.compare(0, 7, "file://") != 0)
        return false;
    // "noVFW" only keeps the AVI reader out; it names no extension.
    const std::string name = hint.empty() || hint == "noVFW" ? ImageLoader::Extension(path) : hint;
    for (const char* extension : kMovieExtensions)
        if (CompareNoCase(name, extension) == 0)
            return true;
    return false;
}

void FFmpegMovieDecoder::AddMediaTypes(std::vector<MediaType>& types) {
    MediaType type(kModuleVideoLoader, "movie files");
    for (const char* extension : kMovieExtensions)
        type.AddExtension(extension);
    type.AddMimeType("video/x-msvideo");
    type.AddMimeType("video/mpeg");
    type.AddMimeType("video/mp4");
    type.AddMimeType("video/quicktime");
    type.AddMimeType("video/x-ms-wmv");
    types.push_back(type);
}

int32_t FFmpegMovieDecoder::GetPixelFormat() {
    // 0 stands for the default BGRX layout that each open sets up; SetOutputLayout replaces it.
    return m_imageFormat ? m_imageFormat : kImageFormatBGRX;
}

double FFmpegMovieDecoder::GetFrameDuration() const {
    return m_state ? m_state->frameDuration : 0;
}

bool FFmpegMovieDecoder::HasSoundWithoutDecoder() const {
    if (!m_state || !m_state->input.format)
        return false;
    // The search reports this code when a sound stream exists but no decoder for it does; a movie
    // without sound gives a different code, so the answer is then false.
    const AVCodec* decoder = nullptr;
    return av_find_best_stream(m_state->input.format, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0) ==
           AVERROR_DECODER_NOT_FOUND;
}

bool FFmpegMovieDecoder::SetOutputLayout(int32_t avPixelFormat, int32_t imageFormat) {
    if (!m_state)
        return false;
    const auto layout = static_cast<AVPixelFormat>(avPixelFormat);
    // An alignment of 1 packs the rows without padding: a 5 by 2 picture takes 30 bytes at three
    // bytes per pixel. DecodeAt fills the buffer with the same alignment, and the two must agree.
    const int bytes = av_image_get_buffer_size(layout, m_width, m_height, 1);
    if (bytes <= 0)
        return false;
    SwsContext* scaler = sws_getContext(m_width, m_height, m_state->input.codec->pix_fmt, m_width, m_height, layout,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler)
        return false;
    // The old scaler is freed only once the new one exists, so a refused layout leaves the current
    // output working.
    sws_freeContext(m_state->scaler);
    m_state->scaler = scaler;
    m_outputPixelFormat = avPixelFormat;
    m_imageFormat = imageFormat;
    m_frame.assign(static_cast<size_t>(bytes), 0);
    // The cleared buffer holds no picture yet; -1 makes the next UpdateFrame decode one in the new
    // layout, even when paused.
    m_frameTime = -1;
    return true;
}

bool FFmpegMovieDecoder::Open(BrowserContext* browser, const std::string& url) {
    return OpenInput(browser, url.compare(0, 7, "file://") == 0 ? url.substr(7) : url, nullptr, false);
}

bool FFmpegMovieDecoder::OpenCapture(BrowserContext* browser, const std::string& device, const char* inputFormat) {
    return OpenInput(browser, device, inputFormat, true);
}

bool FFmpegMovieDecoder::OpenLiveStream(BrowserContext* browser, const std::string& url) {
    return OpenInput(browser, url, nullptr, true);
}

bool FFmpegMovieDecoder::OpenInput(BrowserContext* browser, const std::string& path, const char* inputFormat,
                                   bool live) {
    Close();
    auto state = std::make_unique<State>();
    state->live = live;
    FFmpegStream& input = state->input;
    // Devices and streams are tried one after the other: their callers say what none of them gave.
    auto fail = [browser, live](const char* message) {
        if (browser && !live)
            browser->Log(message);
        return false;
    };
    if (!input.Open(path, AVMEDIA_TYPE_VIDEO, inputFormat)) {
        // Kept whatever the file's extension is; the test below decides only whether it is logged
        // as well.
        m_windowsMediaLine = WindowsMediaReaderLine(input.failure);
        if (!live && m_windowsMediaLine && IsWindowsMediaFile(path)) {
            fail(m_windowsMediaLine);
            // A file without pictures goes on to fail as a movie as well.
            if (input.failure == FFmpegStream::Failure::NoStream)
                fail(kCannotPlayVideo);
            return false;
        }
        switch (input.failure) {
        case FFmpegStream::Failure::FileNotFound:
            return fail("Could not read file (file not found)!");
        case FFmpegStream::Failure::NoReader:
            return fail("Could not find DirectShow filter to handle this file!");
        default:
            return fail(kCannotPlayVideo);
        }
    }
    AVStream* stream = input.Stream();
    const int width = input.codec->width;
    const int height = input.codec->height;
    // Sizes, rates and lengths of 0 are refused here, before anything divides by them.
    if (width <= 0 || height <= 0 || width > ImageLoader::kMaxDimension || height > ImageLoader::kMaxDimension ||
        input.codec->pix_fmt == AV_PIX_FMT_NONE)
        return fail("Cannot convert video to RGB, try changing your video codec configuration");
    state->timeBase = stream->time_base;
    const double duration = state->live ? 0 : input.DurationSeconds();
    AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                        : stream->r_frame_rate;
    // A device that names no rate is read as often as a common camera delivers.
    if (state->live && (rate.num <= 0 || rate.den <= 0))
        rate = AVRational{30, 1};
    // Written as !(duration > 0) so that a NaN is refused too. Live input has no length and is
    // exempt from this test, but not from the rate test.
    if ((!state->live && !(duration > 0)) || rate.num <= 0 || rate.den <= 0)
        return false;
    // The inverse of the rate: 25/1 gives 0.04 seconds per frame. Half of this is the tolerance
    // used when matching times.
    state->frameDuration = av_q2d(av_inv_q(rate));
    state->scaler = sws_getContext(width, height, input.codec->pix_fmt, width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                                   nullptr, nullptr, nullptr);
    if (!state->scaler)
        return fail("Cannot convert video to RGB, try changing your video codec configuration");
    m_width = width;
    m_height = height;
    m_duration = static_cast<float>(duration);
    // From here on the object counts as open; every return above this line leaves m_state null.
    m_state = std::move(state);
    m_frame.assign(static_cast<size_t>(width) * height * 4, 0);
    m_outputPixelFormat = AV_PIX_FMT_BGRA;
    m_imageFormat = 0;
    LogMovieGraph(browser, path);
    return true;
}

// Needs m_state to be set, which UpdateFrame checks. Returns whether a picture was written during
// this call.
bool FFmpegMovieDecoder::DecodeAt(double seconds) {
    State& s = *m_state;
    const double half = s.frameDuration / 2;
    const bool behind = m_frameTime >= 0 && seconds + half < m_frameTime;
    // Short gaps are decoded through, longer ones are jumped: with the picture at 10.0 seconds, a
    // request for 11.5 decodes forward and one for 12.5 seeks. Live input is never sought.
    const bool farAhead = seconds > m_frameTime + 2.0;
    if (!s.live && (m_frameTime < 0 || behind || farAhead || s.ended)) {
        const auto target = static_cast<int64_t>(seconds / av_q2d(s.timeBase));
        // The backward flag lands on a key frame at or before the target, from which decoding can
        // start cleanly; the start of the stream is the second choice.
        if (av_seek_frame(s.input.format, s.input.streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(s.input.format, s.input.streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // Drops frames buffered from before the jump, which would otherwise be taken for the new
        // position.
        avcodec_flush_buffers(s.input.codec);
        s.ended = false;
        m_frameTime = -1;
    }
    bool shown = false;
    AVFrame* frame = s.input.frame;
    while (!s.ended) {
        if (s.input.ReceiveFrame() < 0) {
            s.ended = true;
            break;
        }
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        const double time = pts * av_q2d(s.timeBase);
        // Each frame on the way is converted, not just the wanted one, so if the stream ends
        // before the target the last picture reached stays in the buffer. Frames of another size
        // are passed over, because the scaler and m_frame fit only the size from OpenInput.
        if (frame->width == m_width && frame->height == m_height) {
            uint8_t* planes[4] = {};
            int strides[4] = {};
            av_image_fill_arrays(planes, strides, m_frame.data(), static_cast<AVPixelFormat>(m_outputPixelFormat),
                                 m_width, m_height, 1);
            const ptrdiff_t steps[4] = {strides[0], strides[1], strides[2], strides[3]};
            s.rows.Scale(s.scaler, frame->data, frame->linesize, m_width, m_height, m_outputPixelFormat, planes, steps);
            m_frameTime = time;
            shown = true;
        }
        av_frame_unref(frame);
        // A live source gives one frame per call. A file stops at the first frame no more than
        // half a frame before the target: at 0.04 seconds per frame, a target of 2.55 passes over
        // 2.52 and stops at 2.56.
        if (s.live || time + half >= seconds)
            break;
    }
    return shown;
}

bool FFmpegMovieDecoder::UpdateFrame(bool playing, bool paused, float fraction, bool, float& outFraction) {
    outFraction = fraction;
    if (!m_state)
        return false;
    // A paused movie keeps its frame; a stopped one shows the frame at its fraction like a running one.
    if (paused && m_frameTime >= 0)
        return false;
    (void)playing;
    // A NaN or infinite fraction counts as 0, and others are held between 0 and 1, so the target
    // stays within the movie.
    const double at = std::isfinite(fraction) ? std::clamp(static_cast<double>(fraction), 0.0, 1.0) : 0.0;
    const double target = at * m_duration;
    const double half = m_state->frameDuration / 2;
    // The picture on show is kept while it is less than half a frame away: with 0.04 seconds per
    // frame and a picture at 2.52, a target of 2.51 changes nothing and 2.55 decodes.
    if (m_frameTime >= 0 && std::fabs(target - m_frameTime) < half)
        return false;
    return DecodeAt(target);
}

} // namespace core
