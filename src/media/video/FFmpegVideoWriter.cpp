#include "media/video/FFmpegVideoWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdio>

namespace core {

struct FFmpegVideoWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    SwsContext* scaler = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    bool headerWritten = false;
    bool failed = false;
    int32_t width = 0;
    int32_t height = 0;

    ~State() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(scaler);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Hands what the encoder has ready to the muxer; false on a write error.
    bool Drain() {
        for (;;) {
            const int result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                return true;
            if (result < 0)
                return false;
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
    }
};

FFmpegVideoWriter::FFmpegVideoWriter() = default;

FFmpegVideoWriter::~FFmpegVideoWriter() {
    Close();
}

bool FFmpegVideoWriter::HasEncoder(const std::string& name) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    return codec && codec->type == AVMEDIA_TYPE_VIDEO;
}

bool FFmpegVideoWriter::IsOpen() const {
    return m_state && m_state->headerWritten;
}

bool FFmpegVideoWriter::Open(const std::string& path, const Settings& settings, std::string& error) {
    Close();
    m_frames = 0;
    // Sizes and rates of 0 are refused before anything divides by them; odd sizes suit no 4:2:0 encoder.
    if (settings.width <= 0 || settings.height <= 0 || settings.frameRate <= 0 || settings.width > 16384 ||
        settings.height > 16384 || settings.frameRate > 1000) {
        error = "Bad video size or frame rate";
        return false;
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name(settings.codec.c_str());
    if (!encoder || encoder->type != AVMEDIA_TYPE_VIDEO) {
        error = "No encoder " + settings.codec;
        return false;
    }
    auto state = std::make_unique<State>();
    if (avformat_alloc_output_context2(&state->format, nullptr, settings.container.c_str(), path.c_str()) < 0 ||
        !state->format) {
        error = "No container " + settings.container;
        return false;
    }
    state->codec = avcodec_alloc_context3(encoder);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (!state->codec || !state->frame || !state->packet) {
        error = "Out of memory";
        return false;
    }
    AVCodecContext* c = state->codec;
    c->width = settings.width;
    c->height = settings.height;
    c->time_base = AVRational{1, settings.frameRate};
    c->framerate = AVRational{settings.frameRate, 1};
    c->gop_size = std::max(1, settings.frameRate);
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    if (const enum AVPixelFormat* formats = encoder->pix_fmts) {
        c->pix_fmt = formats[0];
        for (; *formats != AV_PIX_FMT_NONE; ++formats)
            if (*formats == AV_PIX_FMT_YUV420P || *formats == AV_PIX_FMT_BGR24)
                c->pix_fmt = *formats;
    }
    if (settings.bitrate > 0) {
        c->bit_rate = settings.bitrate;
    } else {
        // Quality 100 is the finest quantiser, 1 the coarsest.
        const int q = std::clamp(31 - (std::clamp(settings.quality, 1, 100) - 1) * 30 / 99, 1, 31);
        c->flags |= AV_CODEC_FLAG_QSCALE;
        c->global_quality = FF_QP2LAMBDA * q;
    }
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, encoder, nullptr) < 0) {
        error = "The encoder " + settings.codec + " refuses these settings";
        return false;
    }
    state->stream = avformat_new_stream(state->format, nullptr);
    if (!state->stream || avcodec_parameters_from_context(state->stream->codecpar, c) < 0) {
        error = "Cannot create the video stream";
        return false;
    }
    state->stream->time_base = c->time_base;
    state->stream->avg_frame_rate = c->framerate;
    if (!settings.streamTitle.empty())
        av_dict_set(&state->stream->metadata, "title", settings.streamTitle.c_str(), 0);
    if (!(state->format->oformat->flags & AVFMT_NOFILE) &&
        avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "Cannot create " + path;
        return false;
    }
    if (avformat_write_header(state->format, nullptr) < 0) {
        error = "Cannot write the file header of " + path;
        avio_closep(&state->format->pb);
        std::remove(path.c_str());
        return false;
    }
    state->headerWritten = true;
    state->frame->format = c->pix_fmt;
    state->frame->width = c->width;
    state->frame->height = c->height;
    state->scaler = sws_getContext(c->width, c->height, AV_PIX_FMT_BGR24, c->width, c->height, c->pix_fmt,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!state->scaler || av_frame_get_buffer(state->frame, 0) < 0) {
        error = "Out of memory";
        return false;
    }
    state->width = settings.width;
    state->height = settings.height;
    m_state = std::move(state);
    return true;
}

bool FFmpegVideoWriter::WriteFrame(const uint8_t* pixels) {
    if (!IsOpen() || !pixels || m_state->failed)
        return false;
    State& s = *m_state;
    if (av_frame_make_writable(s.frame) < 0)
        return false;
    // Bottom row first: start at the last row and step backwards.
    const int rowBytes = s.width * 3;
    const uint8_t* source[1] = {pixels + static_cast<size_t>(rowBytes) * (s.height - 1)};
    const int strides[1] = {-rowBytes};
    sws_scale(s.scaler, source, strides, 0, s.height, s.frame->data, s.frame->linesize);
    s.frame->pts = m_frames;
    if (avcodec_send_frame(s.codec, s.frame) < 0 || !s.Drain()) {
        s.failed = true;
        return false;
    }
    ++m_frames;
    return true;
}

bool FFmpegVideoWriter::Close() {
    // Nothing open, nothing that can fail: a second close, or one after a failed open, succeeds.
    if (!m_state)
        return true;
    bool ok = !m_state->failed;
    if (m_state->headerWritten) {
        ok = avcodec_send_frame(m_state->codec, nullptr) >= 0 && m_state->Drain() && ok;
        ok = av_write_trailer(m_state->format) == 0 && ok;
        if (m_state->format->pb)
            ok = m_state->format->pb->error == 0 && ok;
        ok = avio_closep(&m_state->format->pb) == 0 && ok;
    }
    m_state.reset();
    return ok;
}

} // namespace core
