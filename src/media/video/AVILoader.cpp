/*
 * Decodes single frames of an AVI file on request, addressed by playback fraction instead of by a
 * running clock. Open checks the stream, works out frame count, rate and start time, and publishes
 * the decoder state only when everything has succeeded. UpdateFrame maps a fraction to a frame
 * index and passes a changed index to DecodeFrame, which decodes forward or seeks and writes the
 * picture into m_bitmap. Two counters steer this: m_lastFrame is the index last asked for, and the
 * state's decoded is where the decoder actually stands.
 */
#include "media/video/AVILoader.h"

#include "core/module/BrowserContext.h"
#include "core/module/ImageFormat.h"
#include "image/ImageLoader.h"
#include "media/FFmpegStream.h"
#include "media/PaddedRowScaler.h"
#include "media/video/MovieMediaTypes.h"
#include "services/media/MediaType.h"
#include "services/text/TextHelpers.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <cerrno>
#include <cmath>

namespace core {

namespace {

// The content message of a file the demuxer could not open, as the reason it gave.
std::string AviOpenFailureReason(int code) {
    if (code == AVERROR(ENOENT) || code == AVERROR(EACCES))
        return ".";
    if (code == AVERROR_INVALIDDATA)
        return ". Corrupt file or unrecognized format";
    if (code == AVERROR(ENOMEM))
        return ". Insufficient memory.";
    if (code == AVERROR(EIO) || code == AVERROR_EOF)
        return ". Error reading file.";
    return ". Unknown error.";
}

// The handler code's characters up to its first zero byte.
std::string AviHandlerText(uint32_t tag) {
    std::string text;
    // The first character sits in the lowest byte, so 0x64697678 reads as "xvid".
    for (int i = 0; i < 4; ++i) {
        const char c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        if (c == 0)
            break;
        text += c;
    }
    return text;
}

std::string AviLocalPath(const std::string& url) {
    return url.compare(0, 7, "file://") == 0 ? url.substr(7) : url;
}

} // namespace

struct AVILoader::State {
    FFmpegStream input;
    SwsContext* scaler = nullptr;
    PaddedRowScaler rows;
    double framesPerSecond = 0;
    double startSeconds = 0;
    // The index of the frame the decoder handed out last, -1 after a seek.
    int64_t decoded = -1;

    // The scaler is a raw FFmpeg pointer owned by this struct; sws_freeContext accepts null, so a
    // state dropped halfway through Open is released the same way.
    ~State() { sws_freeContext(scaler); }
};

AVILoader::AVILoader() = default;
AVILoader::~AVILoader() = default;

// A hint replaces the path's extension altogether: "clip.dat" with the hint "avi" is taken,
// "clip.avi" with the hint "mp4" is not.
bool AVILoader::CanHandle(const std::string& path, const std::string& hint) {
    if (hint == "noVFW")
        return false;
    const std::string extension = hint.empty() ? ImageLoader::Extension(path) : hint;
    return CompareNoCase(extension, "avi") == 0;
}

void AVILoader::AddMediaTypes(std::vector<MediaType>& types) {
    AddAviMediaTypes(types);
}

int32_t AVILoader::GetPixelFormat() {
    return kImageFormatBGR;
}

SoundLoaderBase* AVILoader::CreateSoundLoader() {
    return new AVISoundLoader();
}

bool AVILoader::Open(BrowserContext* browser, const std::string& url) {
    // The old movie goes first, so after a failed Open m_state is null and UpdateFrame refuses to
    // draw.
    m_state.reset();
    m_bitmap.clear();
    m_lastFrame = -1;
    const std::string path = AviLocalPath(url);
    auto state = std::make_unique<State>();
    FFmpegStream& input = state->input;
    int code = input.OpenInput(path);
    if (code >= 0)
        code = avformat_find_stream_info(input.format, nullptr);
    if (code < 0) {
        if (browser)
            browser->LogContent("Cannot open " + path + AviOpenFailureReason(code));
        return false;
    }
    const AVCodec* decoder = nullptr;
    // Passing a decoder pointer makes FFmpeg look for a stream it can also decode, which is what
    // lets the branch below tell a missing codec from a missing video stream.
    input.streamIndex = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (input.streamIndex == AVERROR_STREAM_NOT_FOUND || input.streamIndex < 0) {
        if (input.streamIndex == AVERROR_DECODER_NOT_FOUND) {
            // The best video stream exists but nothing here decodes it.
            const int index = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            const uint32_t tag = index >= 0 ? input.format->streams[index]->codecpar->codec_tag : 0;
            if (browser)
                browser->Log(tag ? "Missing required AVI codec: " + AviHandlerText(tag) : "Missing required AVI codec");
        } else if (browser) {
            browser->LogContent("Cannot open " + path + ". No video stream.");
        }
        return false;
    }
    input.codec = avcodec_alloc_context3(decoder);
    input.frame = av_frame_alloc();
    input.packet = av_packet_alloc();
    if (!input.codec || !input.frame || !input.packet ||
        avcodec_parameters_to_context(input.codec, input.Stream()->codecpar) < 0 ||
        avcodec_open2(input.codec, decoder, nullptr) < 0) {
        const uint32_t tag = input.Stream()->codecpar->codec_tag;
        if (browser)
            browser->Log(tag ? "Missing required AVI codec: " + AviHandlerText(tag) : "Missing required AVI codec");
        return false;
    }
    AVStream* stream = input.Stream();
    const int width = input.codec->width;
    const int height = input.codec->height;
    // The average rate is preferred; r_frame_rate stands in when the container gives no usable
    // average.
    const AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate
                                                                                             : stream->r_frame_rate;
    // Sizes, rates and lengths of 0 are refused before anything divides by them.
    if (width <= 0 || height <= 0 || width > ImageLoader::kMaxDimension || height > ImageLoader::kMaxDimension ||
        rate.num <= 0 || rate.den <= 0 || input.codec->pix_fmt == AV_PIX_FMT_NONE)
        return false;
    state->framesPerSecond = av_q2d(rate);
    const double duration = input.DurationSeconds();
    int64_t frames = stream->nb_frames;
    // Without a count in the container it is estimated from the length: 4.0 seconds at 25 frames
    // per second give 100 frames.
    if (frames <= 0)
        frames = std::llround(duration * state->framesPerSecond);
    if (frames <= 0 || frames > INT32_MAX)
        return false;
    // Some streams do not begin at time 0. The offset is added when seeking and taken off again
    // from decoded timestamps, so frame 0 is the stream's first picture.
    state->startSeconds =
        stream->start_time != AV_NOPTS_VALUE ? static_cast<double>(stream->start_time) * av_q2d(stream->time_base) : 0;
    state->scaler = sws_getContext(width, height, input.codec->pix_fmt, width, height, AV_PIX_FMT_BGR24, SWS_POINT,
                                   nullptr, nullptr, nullptr);
    if (!state->scaler)
        return false;
    m_width = width;
    m_height = height;
    // Rounds the row up to a multiple of four bytes: a width of 5 needs 15 bytes and gets 16, a
    // width of 4 needs 12 and keeps 12.
    m_stride = static_cast<int32_t>((static_cast<int64_t>(width) * 3 + 3) & ~int64_t{3});
    m_frameCount = static_cast<int32_t>(frames);
    m_duration = static_cast<float>(static_cast<double>(frames) / state->framesPerSecond);
    m_bitmap.assign(static_cast<size_t>(m_stride) * static_cast<size_t>(height), 0);
    m_state = std::move(state);
    return true;
}

// Returns true only when a new picture was written to m_bitmap; false covers an unchanged frame as
// well as a failure.
bool AVILoader::UpdateFrame(bool, bool, float fraction, bool, float& outFraction) {
    outFraction = fraction;
    if (!m_state)
        return false;
    const float scaled = static_cast<float>(m_frameCount) * fraction;
    // Above the stream, or so far below that truncation does not reach 0: nothing to draw, and the frame
    // on show is drawn again when the fraction comes back to it.
    if (!std::isfinite(scaled) || scaled >= static_cast<float>(m_frameCount) + 1.0f || scaled <= -1.0f) {
        m_lastFrame = kNoFrame;
        return false;
    }
    // The cast truncates towards 0. With 100 frames, a fraction of 0.255 gives frame 25, -0.005
    // gives frame 0, and 1.0 gives 100, which is pulled back to the last frame, 99.
    auto frame = static_cast<int32_t>(scaled);
    if (frame == m_frameCount)
        frame = m_frameCount - 1;
    if (frame == m_lastFrame)
        return false;
    // Stored before decoding, so a frame that fails is not tried again until a different one has
    // been asked for.
    m_lastFrame = frame;
    return DecodeFrame(frame);
}

// Needs m_state to be set, which UpdateFrame checks. Frames before the wanted one are decoded and
// dropped, since later frames may depend on them; the first at or after the index is drawn.
bool AVILoader::DecodeFrame(int32_t index) {
    State& s = *m_state;
    FFmpegStream& input = s.input;
    // Forward decoding serves a playing movie; anything else starts again from the key frame before.
    if (s.decoded < 0 || index <= s.decoded || index > s.decoded + 32) {
        // The index becomes seconds and then ticks of the stream's time base: frame 50 at 25
        // frames per second is 2 seconds, or 50 ticks of 1/25. If that seek fails, a seek to 0 is
        // tried before giving up.
        const double seconds = s.startSeconds + index / s.framesPerSecond;
        const auto target = static_cast<int64_t>(seconds / av_q2d(input.Stream()->time_base));
        if (av_seek_frame(input.format, input.streamIndex, target, AVSEEK_FLAG_BACKWARD) < 0 &&
            av_seek_frame(input.format, input.streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0)
            return false;
        // The decoder still holds frames from the old position; without the flush they could come
        // out after the seek.
        avcodec_flush_buffers(input.codec);
        s.decoded = -1;
    }
    AVFrame* frame = input.frame;
    for (;;) {
        if (input.ReceiveFrame() < 0) {
            // The position is unknown after a failure, and -1 makes the next call seek.
            s.decoded = -1;
            return false;
        }
        const int64_t pts = frame->best_effort_timestamp != AV_NOPTS_VALUE ? frame->best_effort_timestamp : 0;
        const double seconds = static_cast<double>(pts) * av_q2d(input.Stream()->time_base) - s.startSeconds;
        // The position comes from the timestamp, not from counting, so it stays right wherever the
        // seek landed.
        s.decoded = std::llround(seconds * s.framesPerSecond);
        if (s.decoded < index) {
            av_frame_unref(frame);
            continue;
        }
        bool drawn = false;
        // The scaler and m_bitmap were made for the size found in Open; a frame of another size is
        // not drawn.
        if (frame->width == m_width && frame->height == m_height) {
            // Written bottom row first: start at the last row and step upwards.
            uint8_t* const last[4] = {m_bitmap.data() + static_cast<size_t>(m_stride) * (m_height - 1)};
            const ptrdiff_t upwards[4] = {-static_cast<ptrdiff_t>(m_stride)};
            drawn = s.rows.Scale(s.scaler, frame->data, frame->linesize, m_width, m_height, AV_PIX_FMT_BGR24, last,
                                 upwards);
        }
        av_frame_unref(frame);
        return drawn;
    }
}

// Works on its own input, so it needs no open loader and disturbs none. No codec is opened: the
// sizes come from the stream's parameters, and frameCount is 0 when the container gives no usable
// count.
bool AVILoader::GetStreamInfo(const std::string& path, StreamInfo& info) {
    FFmpegStream input;
    if (input.OpenInput(AviLocalPath(path)) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0)
        return false;
    const int index = av_find_best_stream(input.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return false;
    const AVStream* stream = input.format->streams[index];
    info.width = stream->codecpar->width;
    info.height = stream->codecpar->height;
    info.frameCount = stream->nb_frames > 0 && stream->nb_frames <= INT32_MAX ? static_cast<int32_t>(stream->nb_frames) : 0;
    return true;
}

} // namespace core
