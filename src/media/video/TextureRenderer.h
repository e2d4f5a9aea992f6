#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace core {

class VideoSourceBase;

// What a decoder offers the renderer at the end of a movie's picture chain: the stream's kind and, for
// pictures, FFmpeg's pixel format and the frame's size. A negative height marks rows that run top first.
struct MovieMediaType {
    bool video = false;
    // The offer describes a picture layout at all (size and pixel format are meaningful).
    bool hasPictureFormat = false;
    int32_t pixelFormat = -1;
    int32_t width = 0;
    int32_t height = 0;
    // The visible part of the frame; 0 takes the whole frame.
    int32_t visibleWidth = 0;
    int32_t visibleHeight = 0;
};

// The end of a movie's picture chain: it accepts exactly one pixel layout, the one that belongs to the
// image format code the movie texture asked for, so the decoder converts to it; it records the frame size
// and row order, and hands every presented sample to the frame sink unchanged.
class TextureRenderer {
public:
    enum class Result { Ok, NoType, NotPicture, Refused };

    TextureRenderer(VideoSourceBase* frameSink, int32_t requestedFormat);

    // The FFmpeg pixel format the renderer takes for a requested image format code, and the code it then
    // reports as accepted.
    static void LayoutFor(int32_t requestedFormat, int32_t& pixelFormat, int32_t& acceptedFormat);

    Result CheckMediaType(const MovieMediaType* type);
    Result SetMediaType(const MovieMediaType& type);
    // Streaming thread: hands the sample's pixels to the frame sink and keeps it for a repaint.
    Result RenderSample(std::shared_ptr<const std::vector<uint8_t>> sample);
    // Hands the last presented sample over again (after a seek of a paused movie); nothing without one.
    void RepaintCurrentSample();

    int32_t GetFrameWidth() const { return m_frameWidth; }
    int32_t GetFrameHeight() const { return m_frameHeight; }
    int32_t GetAcceptedFormat() const { return m_acceptedFormat; }
    int32_t GetRequestedPixelFormat() const;
    bool WasVideoFormatOffered() const { return m_videoFormatOffered; }
    bool IsTopDown() const { return m_topDown; }

private:
    Result Deliver(const std::shared_ptr<const std::vector<uint8_t>>& sample);

    VideoSourceBase* m_frameSink;
    int32_t m_requestedFormat;
    int32_t m_frameWidth = 0;
    int32_t m_frameHeight = 0;
    int32_t m_acceptedFormat = 0;
    bool m_videoFormatOffered = false;
    bool m_topDown = false;
    std::mutex m_lock;
    std::shared_ptr<const std::vector<uint8_t>> m_currentSample;
};

} // namespace core
