/*
 * Decodes a sound to PCM on demand. Open sets up the demuxer, decoder and resampler; Read then
 * takes bytes from a pending queue, which DecodeMore refills one converted frame at a time. Rewind
 * and Skip build on the same path, and m_position counts the bytes handed out, not those decoded.
 * A null m_state means nothing is open, and reading or seeking then answers false.
 */
#include "media/FFmpegSoundLoader.h"

#include "media/FFmpegStream.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <cstring>

namespace core {

namespace {

// Longer sounds are refused rather than counted past 32 bits.
constexpr double kSoundMostSeconds = 4 * 3600;

} // namespace

struct FFmpegSoundLoader::State {
    FFmpegStream input;
    SwrContext* resampler = nullptr;
    bool drained = false;

    // swr_free accepts a null context, so a State dropped before its resampler was made is
    // destroyed the same way.
    ~State() { swr_free(&resampler); }
};

FFmpegSoundLoader::FFmpegSoundLoader() = default;

FFmpegSoundLoader::~FFmpegSoundLoader() {
    Close();
}

bool FFmpegSoundLoader::Close() {
    m_state.reset();
    m_pending.clear();
    m_pendingStart = 0;
    m_position = 0;
    return true;
}

bool FFmpegSoundLoader::Open(const std::string& path) {
    Close();
    m_openFailure.clear();
    // Built in a local and moved to m_state only near the end: an early return frees all of it and
    // leaves the loader closed.
    auto state = std::make_unique<State>();
    FFmpegStream& input = state->input;
    if (!input.Open(path, AVMEDIA_TYPE_AUDIO)) {
        // A missing file, or one without sound, has no reason worth a line of its own.
        if (input.failure == FFmpegStream::Failure::NoReader)
            m_openFailure = "Could not find DirectShow filter to handle this file!";
        else if (input.failure == FFmpegStream::Failure::NoDecoder)
            m_openFailure = "Cannot play audio. Do you have the right codecs installed?";
        return false;
    }
    const int rate = input.codec->sample_rate;
    const int inChannels = input.codec->ch_layout.nb_channels;
    if (rate <= 0 || rate > 384000 || inChannels <= 0)
        return false;
    const double seconds = input.DurationSeconds();
    // Lengths of 0 are refused before anything divides by them.
    if (!(seconds > 0) || seconds > kSoundMostSeconds)
        return false;
    // Mono stays mono; a wider layout, such as six channels, is mixed down to two by the
    // resampler.
    const int channels = std::min(inChannels, 2);
    AVChannelLayout outLayout;
    av_channel_layout_default(&outLayout, channels);
    if (swr_alloc_set_opts2(&state->resampler, &outLayout, AV_SAMPLE_FMT_S16, rate, &input.codec->ch_layout,
                            input.codec->sample_fmt, rate, 0, nullptr) < 0 ||
        swr_init(state->resampler) < 0)
        return false;
    m_format = WaveFormat{};
    m_format.formatTag = 1;
    m_format.channels = static_cast<uint16_t>(channels);
    m_format.samplesPerSecond = static_cast<uint32_t>(rate);
    m_format.bitsPerSample = 16;
    m_format.blockAlign = static_cast<uint16_t>(channels * 2);
    m_format.averageBytesPerSecond = m_format.samplesPerSecond * m_format.blockAlign;
    // Whole sample frames are counted before bytes, which keeps the size a multiple of blockAlign:
    // 2.5 seconds of stereo at 44100 Hz are 110250 frames of 4 bytes, 441000 bytes.
    m_dataSize = static_cast<uint32_t>(seconds * rate) * m_format.blockAlign;
    m_duration = static_cast<float>(seconds);
    m_state = std::move(state);
    return m_dataSize > 0;
}

bool FFmpegSoundLoader::DecodeMore() {
    State& s = *m_state;
    AVFrame* frame = s.input.frame;
    while (!s.drained) {
        if (s.input.ReceiveFrame() < 0) {
            // The end and a decoding error are treated alike; later calls return false at once
            // until Rewind clears the flag.
            s.drained = true;
            return false;
        }
        // An upper bound that includes samples the resampler still holds. The queue grows by this
        // much, then is cut back to what swr_convert really wrote.
        const int most = swr_get_out_samples(s.resampler, frame->nb_samples);
        if (most <= 0) {
            av_frame_unref(frame);
            continue;
        }
        // The bytes may be dropped only once all are read; otherwise new ones are appended behind
        // them.
        if (m_pendingStart == m_pending.size()) {
            m_pending.clear();
            m_pendingStart = 0;
        }
        const size_t at = m_pending.size();
        m_pending.resize(at + static_cast<size_t>(most) * m_format.blockAlign);
        uint8_t* out[1] = {m_pending.data() + at};
        const int got = swr_convert(s.resampler, out, most, const_cast<const uint8_t**>(frame->extended_data),
                                    frame->nb_samples);
        av_frame_unref(frame);
        m_pending.resize(at + static_cast<size_t>(std::max(got, 0)) * m_format.blockAlign);
        if (got > 0)
            return true;
    }
    return false;
}

bool FFmpegSoundLoader::Read(uint8_t* buffer, uint32_t count, uint32_t& bytesRead) {
    bytesRead = 0;
    if (!m_state || !buffer)
        return false;
    // Running out of sound is no failure: the answer is still true, with bytesRead below count, or
    // 0 at the very end.
    while (bytesRead < count) {
        if (m_pendingStart == m_pending.size() && !DecodeMore())
            break;
        const size_t take = std::min<size_t>(count - bytesRead, m_pending.size() - m_pendingStart);
        std::memcpy(buffer + bytesRead, m_pending.data() + m_pendingStart, take);
        m_pendingStart += take;
        bytesRead += static_cast<uint32_t>(take);
    }
    m_position += bytesRead;
    return true;
}

bool FFmpegSoundLoader::Rewind() {
    if (!m_state)
        return false;
    State& s = *m_state;
    // The stream's own seek to timestamp 0 comes first; if it is refused, the container is asked
    // for a point no later than 0.
    if (av_seek_frame(s.input.format, s.input.streamIndex, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
        avformat_seek_file(s.input.format, -1, INT64_MIN, 0, 0, 0) < 0)
        return false;
    // The decoder and resampler still hold state from the old place, and a decoder that has
    // reached its end takes no packets until flushed.
    avcodec_flush_buffers(s.input.codec);
    swr_init(s.resampler);
    s.drained = false;
    m_pending.clear();
    m_pendingStart = 0;
    m_position = 0;
    return true;
}

bool FFmpegSoundLoader::Skip(int64_t count) {
    if (!m_state)
        return false;
    // The count is relative and may be negative, stopping at the start: from byte 1000, -400 leads
    // to 600 and -5000 to 0.
    uint64_t target = static_cast<uint64_t>(std::max<int64_t>(0, static_cast<int64_t>(m_position) + count));
    // Going back means starting over: from 1000 to 600, the position falls to 0 and 600 bytes are
    // decoded and thrown away.
    if (target < m_position && !Rewind())
        return false;
    uint8_t scratch[4096];
    while (m_position < target) {
        uint32_t got = 0;
        if (!Read(scratch, static_cast<uint32_t>(std::min<uint64_t>(sizeof scratch, target - m_position)), got))
            return false;
        // A target past the end leaves the position at the end and still counts as success.
        if (got == 0)
            break;
    }
    return true;
}

} // namespace core
