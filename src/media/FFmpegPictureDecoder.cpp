/*
 * Decodes the first picture of a GIF held in memory with FFmpeg and writes it as RGB or RGBA rows
 * into memory supplied by the caller. The file goes to the decoder as one packet, and the
 * resulting frame is checked against the size limit and scanned for transparency. Only then is the
 * rows callback asked for a buffer, since its layout depends on the size and opacity found. A
 * failure returns false with the cause in reason, and the FFmpeg objects are released on every
 * path by the unique_ptr deleters.
 */
#include "media/FFmpegPictureDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <climits>
#include <cstring>
#include <memory>

namespace core {

namespace {

struct CodecFree {
    // FFmpeg's free functions for contexts, packets and frames take the address of the pointer in
    // order to null it; here that clears only the local parameter.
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

// Read from the decoder's own layout, before anything is converted: a paletted picture by the palette's
// entries, packed bytes by their alpha byte.
bool EveryPixelOpaque(const AVFrame& frame) {
    const auto format = static_cast<AVPixelFormat>(frame.format);
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    if (!layout)
        return false;
    if (layout->flags & AV_PIX_FMT_FLAG_PAL) {
        // Marks palette entries whose alpha is below 0xFF, partly transparent ones included.
        // Entries are 32-bit words with alpha in the top byte.
        bool clear[256] = {};
        bool anyClear = false;
        const auto* palette = reinterpret_cast<const uint32_t*>(frame.data[1]);
        for (int i = 0; i < 256; ++i)
            anyClear |= clear[i] = (palette[i] >> 24) != 0xFF;
        // If no entry is transparent, the pixels need not be read at all. Otherwise a transparent
        // entry counts only if some pixel uses it.
        if (!anyClear)
            return true;
        for (int y = 0; y < frame.height; ++y) {
            // The offset is computed as signed because FFmpeg allows a negative linesize for
            // pictures stored bottom up.
            const uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
            for (int x = 0; x < frame.width; ++x)
                if (clear[row[x]])
                    return false;
        }
        return true;
    }
    if (!(layout->flags & AV_PIX_FMT_FLAG_ALPHA))
        return true;
    const AVComponentDescriptor& alpha = layout->comp[3];
    // The scan below assumes four packed bytes per pixel with a whole byte of alpha; other layouts
    // are reported as not opaque.
    if (layout->nb_components != 4 || (layout->flags & AV_PIX_FMT_FLAG_PLANAR) || alpha.step != 4 ||
        alpha.depth != 8 || alpha.shift != 0)
        return false;
    // Building the mask from bytes makes it right for either byte order. With alpha at offset 3,
    // bytes 3 and 7 are 0xFF, covering two pixels per 64-bit word.
    uint8_t twoPixels[8] = {};
    twoPixels[alpha.offset] = twoPixels[alpha.offset + 4] = 0xFF;
    uint64_t mask = 0;
    std::memcpy(&mask, twoPixels, sizeof mask);
    // A row's words are and-ed together and tested once: a picture of a hundred million pixels is read at
    // memory speed, with one test per row.
    const size_t pairs = static_cast<size_t>(frame.width) / 2;
    for (int y = 0; y < frame.height; ++y) {
        const uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
        uint64_t all = ~uint64_t{0};
        size_t pair = 0;
        // Takes 8 words, or 16 pixels, at a time; the next loop takes the pairs left over. A row
        // of 37 pixels has 18 pairs: 16 here, 2 there, and the last pixel is tested by itself.
        for (; pair + 8 <= pairs; pair += 8) {
            uint64_t words[8];
            std::memcpy(words, row + pair * 8, sizeof words);
            all &= words[0] & words[1] & words[2] & words[3] & words[4] & words[5] & words[6] & words[7];
        }
        for (; pair < pairs; ++pair) {
            uint64_t word = 0;
            std::memcpy(&word, row + pair * 8, sizeof word);
            all &= word;
        }
        if ((all & mask) != mask)
            return false;
        if (frame.width % 2 && row[pairs * 8 + static_cast<size_t>(alpha.offset)] != 0xFF)
            return false;
    }
    return true;
}

} // namespace

bool DecodeFirstGifPicture(const uint8_t* bytes, size_t size, int64_t mostPixels, PictureRows rows, void* owner,
                           std::string& reason) {
    const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_GIF);
    if (!codec) {
        reason = "FFmpeg has no GIF decoder";
        return false;
    }
    // av_new_packet takes an int and adds the padding to it, so the size must leave room for that.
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
    // The decoder wants more input before it gives a picture. A null packet tells it that the
    // input has ended, so it hands over what it holds.
    if (result == AVERROR(EAGAIN)) {
        avcodec_send_packet(context.get(), nullptr);
        result = avcodec_receive_frame(context.get(), frame.get());
    }
    if (result < 0) {
        reason = ErrorText(result);
        return false;
    }
    // Multiplied in 64 bits, and checked before the caller is asked for memory.
    if (frame->width <= 0 || frame->height <= 0 ||
        static_cast<int64_t>(frame->width) * frame->height > mostPixels) {
        reason = "the picture's size is out of bounds";
        return false;
    }
    // The decoder's picture is converted once, straight into the caller's rows: the caller's picture and the
    // decoder's are the only two copies held.
    const bool opaque = EveryPixelOpaque(*frame);
    size_t stride = 0;
    // The callback supplies the memory and sets stride, in bytes per row. The conversion can still
    // fail after this, so on false the caller must not rely on the buffer's contents.
    uint8_t* out = rows(owner, frame->width, frame->height, opaque, stride);
    if (!out) {
        reason = "the picture cannot be held";
        return false;
    }
    // Source and target sizes are equal, so only the pixel format changes. Opaque pictures take 3
    // bytes per pixel, others 4.
    std::unique_ptr<SwsContext, ScalerFree> scaler(
        sws_getContext(frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), frame->width,
                       frame->height, opaque ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr,
                       nullptr));
    uint8_t* planes[4] = {out, nullptr, nullptr, nullptr};
    // swscale takes int strides; one that does not fit becomes 0, which is refused below together
    // with a stride the callback left at 0.
    const int strides[4] = {stride <= INT_MAX ? static_cast<int>(stride) : 0, 0, 0, 0};
    if (!scaler || strides[0] == 0 ||
        sws_scale(scaler.get(), frame->data, frame->linesize, 0, frame->height, planes, strides) != frame->height) {
        reason = "its pixels cannot be converted";
        return false;
    }
    return true;
}

} // namespace core
