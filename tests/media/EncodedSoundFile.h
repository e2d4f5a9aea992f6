#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace core::test {

// A mono sine of the given length encoded by the named FFmpeg encoder into a file whose container the
// name's extension chooses; false when this FFmpeg has no such encoder or the file cannot be written.
inline bool WriteEncodedTone(const std::string& path, const char* encoderName, double frequency, double seconds,
                             int rate = 44100) {
    const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
    if (!codec)
        return false;
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0)
        return false;
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* context = avcodec_alloc_context3(codec);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    context->sample_rate = rate;
    context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    av_channel_layout_default(&context->ch_layout, 1);
    context->bit_rate = 96000;
    context->time_base = AVRational{1, rate};
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    bool ok = stream && avcodec_open2(context, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, context) >= 0;
    if (ok) {
        stream->time_base = context->time_base;
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    }
    const auto drain = [&]() {
        while (avcodec_receive_packet(context, packet) == 0) {
            av_packet_rescale_ts(packet, context->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    const int frameSize = context->frame_size > 0 ? context->frame_size : 1024;
    const auto total = static_cast<int64_t>(rate * seconds);
    for (int64_t at = 0; ok && at < total; at += frameSize) {
        frame->nb_samples = frameSize;
        frame->format = context->sample_fmt;
        frame->sample_rate = rate;
        av_channel_layout_copy(&frame->ch_layout, &context->ch_layout);
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        auto* samples = reinterpret_cast<float*>(frame->data[0]);
        for (int i = 0; i < frameSize; ++i)
            samples[i] = at + i < total ? static_cast<float>(0.8 * std::sin(2 * M_PI * frequency * double(at + i) / rate))
                                        : 0.0f;
        frame->pts = at;
        ok = avcodec_send_frame(context, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    if (ok) {
        avcodec_send_frame(context, nullptr);
        drain();
        ok = av_write_trailer(format) >= 0;
    }
    if (format->pb)
        avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&context);
    avformat_free_context(format);
    return ok;
}

} // namespace core::test
