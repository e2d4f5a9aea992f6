#include "media/FFmpegPictureDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <memory>

namespace core {

namespace {

struct CodecFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct FrameFree {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

} // namespace

bool DecodeFirstGifPicture(const uint8_t* bytes, size_t size, int64_t mostPixels, std::vector<uint8_t>& rgba,
                           int32_t& width, int32_t& height, std::string& reason) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_GIF);
    if (!codec) {
        reason = "FFmpeg has no GIF decoder";
        return false;
    }
    if (size == 0 || size > static_cast<size_t>(INT32_MAX - AV_INPUT_BUFFER_PADDING_SIZE)) {
        reason = "the file is empty or too large";
        return false;
    }
    std::unique_ptr<AVCodecContext, CodecFree> context(avcodec_alloc_context3(codec));
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    if (!context || !packet || !frame || avcodec_open2(context.get(), codec, nullptr) < 0 ||
        av_new_packet(packet.get(), static_cast<int>(size)) < 0) {
        reason = "the decoder could not be set up";
        return false;
    }
    // The whole file is one packet: the decoder reads the header and stops after the first picture.
    std::memcpy(packet->data, bytes, size);
    int result = avcodec_send_packet(context.get(), packet.get());
    if (result >= 0)
        result = avcodec_receive_frame(context.get(), frame.get());
    if (result == AVERROR(EAGAIN)) {
        avcodec_send_packet(context.get(), nullptr);
        result = avcodec_receive_frame(context.get(), frame.get());
    }
    if (result < 0) {
        reason = ErrorText(result);
        return false;
    }
    if (frame->width <= 0 || frame->height <= 0 ||
        static_cast<int64_t>(frame->width) * frame->height > mostPixels) {
        reason = "the picture's size is out of bounds";
        return false;
    }
    std::unique_ptr<SwsContext, ScalerFree> scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr));
    if (!scaler) {
        reason = "its pixels cannot be converted";
        return false;
    }
    rgba.assign(static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height) * 4, 0);
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    int strides[4] = {frame->width * 4, 0, 0, 0};
    if (sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) !=
        frame->height) {
        reason = "its pixels cannot be converted";
        return false;
    }
    width = frame->width;
    height = frame->height;
    return true;
}

} // namespace core
