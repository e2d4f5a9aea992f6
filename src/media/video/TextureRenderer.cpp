/*
 * Ends the picture chain by agreeing on one pixel layout and passing samples on to the frame sink.
 * CheckMediaType has to accept an offer before SetMediaType takes its size, because the row order
 * depends on the accepted format; RenderSample then delivers samples and keeps the last for
 * RepaintCurrentSample. These four methods share one lock, so size, format and kept sample do not
 * change during a delivery.
 */
#include "media/video/TextureRenderer.h"

#include <cstdlib>
#include <utility>

#include "core/module/ImageFormat.h"
#include "core/module/VideoSourceBase.h"

extern "C" {
#include <libavutil/pixfmt.h>
}

namespace core {

TextureRenderer::TextureRenderer(VideoSourceBase* frameSink, int32_t requestedFormat)
    : m_frameSink(frameSink), m_requestedFormat(requestedFormat) {}

void TextureRenderer::LayoutFor(int32_t requestedFormat, int32_t& pixelFormat, int32_t& acceptedFormat) {
    struct Layout {
        int32_t code;
        AVPixelFormat pixelFormat;
        int32_t accepted;
    };
    // The accepted code can differ from the requested one: kImageFormatYUY2 takes
    // AV_PIX_FMT_YUYV422 and is reported as kImageFormatLA. Codes may also share a pixel format,
    // as the two 5-5-5 rows do.
    static constexpr Layout kLayouts[] = {
        {kImageFormatLA, AV_PIX_FMT_YUYV422, kImageFormatLA},
        {kImageFormatYUY2, AV_PIX_FMT_YUYV422, kImageFormatLA},
        {kImageFormatBGR, AV_PIX_FMT_BGR24, kImageFormatBGR},
        {kImageFormatR5G6B5, AV_PIX_FMT_RGB565LE, kImageFormatR5G6B5},
        {kImageFormatX1R5G5B5, AV_PIX_FMT_RGB555LE, kImageFormatX1R5G5B5},
        {kImageFormatXBGR, AV_PIX_FMT_BGR0, kImageFormatXBGR},
        {kImageFormatARGB, AV_PIX_FMT_BGRA, kImageFormatARGB},
        {kImageFormatA1R5G5B5, AV_PIX_FMT_RGB555LE, kImageFormatA1R5G5B5},
        {kImageFormatA4R4G4B4, AV_PIX_FMT_RGB444LE, kImageFormatA4R4G4B4},
        {kImageFormatA2R10G10B10, AV_PIX_FMT_X2RGB10LE, kImageFormatA2R10G10B10},
        {kImageFormatA2B10G10R10, AV_PIX_FMT_X2BGR10LE, kImageFormatA2B10G10R10},
        {kImageFormatNV12, AV_PIX_FMT_NV12, kImageFormatNV12},
    };
    for (const Layout& layout : kLayouts) {
        if (layout.code == requestedFormat) {
            pixelFormat = layout.pixelFormat;
            acceptedFormat = layout.accepted;
            return;
        }
    }
    // Everything else, no request included, is 32-bit blue-green-red.
    pixelFormat = AV_PIX_FMT_BGR0;
    acceptedFormat = kImageFormatBGRX;
}

int32_t TextureRenderer::GetRequestedPixelFormat() const {
    int32_t pixelFormat = 0;
    int32_t accepted = 0;
    LayoutFor(m_requestedFormat, pixelFormat, accepted);
    return pixelFormat;
}

TextureRenderer::Result TextureRenderer::CheckMediaType(const MovieMediaType* type) {
    std::lock_guard<std::mutex> lock(m_lock);
    if (!type)
        return Result::NoType;
    if (!type->hasPictureFormat)
        return Result::NotPicture;
    // Set before the offer is judged, so it stays true even when the layout is refused.
    m_videoFormatOffered = true;
    if (!type->video)
        return Result::Refused;
    int32_t pixelFormat = 0;
    int32_t accepted = 0;
    LayoutFor(m_requestedFormat, pixelFormat, accepted);
    if (type->pixelFormat != pixelFormat)
        return Result::Refused;
    // Stored only on an exact match; a refused offer leaves the earlier value.
    m_acceptedFormat = accepted;
    return Result::Ok;
}

TextureRenderer::Result TextureRenderer::SetMediaType(const MovieMediaType& type) {
    if (!type.hasPictureFormat)
        return Result::NotPicture;
    std::lock_guard<std::mutex> lock(m_lock);
    m_frameWidth = type.visibleWidth;
    m_frameHeight = type.visibleHeight;
    // If either visible dimension is 0, both come from the whole frame. A 1920 x -1080 type with
    // no visible size gives 1920 x 1080 and top-down rows.
    if (m_frameWidth == 0 || m_frameHeight == 0) {
        m_frameWidth = std::abs(type.width);
        m_frameHeight = std::abs(type.height);
    }
    m_frameWidth = std::abs(m_frameWidth);
    m_frameHeight = std::abs(m_frameHeight);
    // The sign is read from the type, since m_frameHeight has already been made positive.
    m_topDown = type.height < 0;
    // Packed YUV arrives top row first whatever the header says.
    if (m_acceptedFormat == kImageFormatLA)
        m_topDown = true;
    return Result::Ok;
}

// The caller must hold m_lock. A missing sink still counts as delivered.
TextureRenderer::Result TextureRenderer::Deliver(const std::shared_ptr<const std::vector<uint8_t>>& sample) {
    if (!sample)
        return Result::NoType;
    if (m_frameSink)
        m_frameSink->CopyVideoFrame(sample->data(), m_frameWidth, m_frameHeight);
    return Result::Ok;
}

// The sink runs while m_lock is held, and the mutex is not recursive, so it must not call back
// into a method that locks.
TextureRenderer::Result TextureRenderer::RenderSample(std::shared_ptr<const std::vector<uint8_t>> sample) {
    std::lock_guard<std::mutex> lock(m_lock);
    const Result result = Deliver(sample);
    // Keeping the shared pointer holds the pixels alive without copying them; a null sample leaves
    // the previous one in place.
    if (result == Result::Ok)
        m_currentSample = std::move(sample);
    return result;
}

void TextureRenderer::RepaintCurrentSample() {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_currentSample)
        Deliver(m_currentSample);
}

} // namespace core
