#include "media/FFmpegStream.h"

#include "services/util/DynamicLibrary.h"

extern "C" {
#include <libavdevice/version_major.h>
#include <libavutil/mem.h>
}

#include <mutex>
#include <string>

namespace core {

namespace {

// The device library pulls in 48 more shared objects (filters, speech, console output, capture buses); it
// is opened only when a device is, so start-up and every world without capture go without it. It stays
// open: the formats it registers live in it.
void RegisterCaptureDevices() {
    void* devices = LoadDynamicLibrary("libavdevice.so." + std::to_string(LIBAVDEVICE_VERSION_MAJOR));
    auto registerAll = reinterpret_cast<void (*)()>(GetLibrarySymbol(devices, "avdevice_register_all"));
    if (registerAll)
        registerAll();
}

} // namespace

FFmpegStream::~FFmpegStream() {
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
}

int FFmpegStream::OpenInput(const std::string& path, const AVInputFormat* forced) {
    static std::once_flag capped;
    std::call_once(capped, [] { av_max_alloc(kMaxAllocation); });
    return avformat_open_input(&format, path.c_str(), forced, nullptr);
}

bool FFmpegStream::Open(const std::string& path, AVMediaType kind, const char* inputFormat) {
    failure = Failure::NoReader;
    const AVInputFormat* forced = nullptr;
    if (inputFormat) {
        static std::once_flag devicesRegistered;
        std::call_once(devicesRegistered, RegisterCaptureDevices);
        forced = av_find_input_format(inputFormat);
        if (!forced)
            return false;
    }
    if (const int opened = OpenInput(path, forced); opened < 0) {
        if (opened == AVERROR(ENOENT))
            failure = Failure::FileNotFound;
        return false;
    }
    if (avformat_find_stream_info(format, nullptr) < 0)
        return false;
    const AVCodec* decoder = nullptr;
    streamIndex = av_find_best_stream(format, kind, -1, -1, &decoder, 0);
    failure = streamIndex == AVERROR_STREAM_NOT_FOUND ? Failure::NoStream : Failure::NoDecoder;
    if (streamIndex < 0 || !decoder)
        return false;
    codec = avcodec_alloc_context3(decoder);
    frame = av_frame_alloc();
    packet = av_packet_alloc();
    if (!codec || !frame || !packet || avcodec_parameters_to_context(codec, Stream()->codecpar) < 0 ||
        avcodec_open2(codec, decoder, nullptr) < 0)
        return false;
    failure = Failure::None;
    return true;
}

double FFmpegStream::DurationSeconds() const {
    const AVStream* stream = Stream();
    if (stream->duration > 0 && stream->time_base.den > 0)
        return stream->duration * av_q2d(stream->time_base);
    if (format->duration > 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    return 0;
}

int FFmpegStream::ReceiveFrame() {
    for (;;) {
        const int result = avcodec_receive_frame(codec, frame);
        if (result != AVERROR(EAGAIN))
            return result;
        // At the end of the file the decoder is flushed; it then hands out what it holds and ends.
        if (av_read_frame(format, packet) < 0) {
            avcodec_send_packet(codec, nullptr);
            continue;
        }
        if (packet->stream_index == streamIndex)
            avcodec_send_packet(codec, packet);
        av_packet_unref(packet);
    }
}

} // namespace core
