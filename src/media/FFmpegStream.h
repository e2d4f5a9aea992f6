#pragma once

// Included only by the FFmpeg-backed readers: it brings the FFmpeg headers with it.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <string>

namespace core {

// One decoded stream of a media file: the demuxer, the stream's decoder and the packet and frame they
// pass between them. Everything is freed with the object, whatever state opening left it in.
class FFmpegStream {
public:
    FFmpegStream() = default;
    FFmpegStream(const FFmpegStream&) = delete;
    FFmpegStream& operator=(const FFmpegStream&) = delete;
    ~FFmpegStream();

    // Opens the file's demuxer into `format` (a forced input format opens a device of that kind); FFmpeg's
    // answer code. From the first call on, no single FFmpeg allocation may exceed kMaxAllocation: a chunk
    // size in a file's headers (an AVI stream name, say) is otherwise reserved as written, gigabytes for a
    // file of a few hundred bytes.
    int OpenInput(const std::string& path, const AVInputFormat* forced = nullptr);
    // Several frames of the largest video the player shows.
    static constexpr size_t kMaxAllocation = size_t{512} << 20;

    // Why an Open failed, from the first step that did.
    enum class Failure { None, FileNotFound, NoReader, NoStream, NoDecoder };

    // Opens the file's best stream of the kind with a decoder for it; false on any failure, whose step
    // `failure` then tells. An input format name ("video4linux2", "alsa", ...) opens a device of that
    // kind instead of probing a file.
    bool Open(const std::string& path, AVMediaType kind, const char* inputFormat = nullptr);
    Failure failure = Failure::None;

    AVStream* Stream() const { return format->streams[streamIndex]; }
    // Seconds by the stream's own duration, else the container's; 0 when neither says.
    double DurationSeconds() const;
    // Decodes the next frame of the stream into `frame`, reading packets as the decoder asks. Answers 0,
    // or a negative code once the stream is drained or broken.
    int ReceiveFrame();

    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int streamIndex = -1;
};

} // namespace core
