#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <string>

#include "render/opengl/draw/VideoPusher.h"

namespace core {

class BrowserContext;
class GLContext;

// A video pusher whose frames the decoder's thread writes straight into pixel buffer objects through a
// context of its own shared with the render context, so that the render thread's upload is a copy inside
// the GL. Three buffers change hands as the plain pusher's staging buffers do; each carries a fence of its
// last use, which the other thread waits on before it touches the buffer, so a buffer goes back to the
// decoder only once the GL has read it. While the movie plays, an upload with no new frame waits up to
// 50 ms for one, so drawing keeps pace with the movie.
class VideoPusherPBO final : public VideoPusher {
public:
    ~VideoPusherPBO() override;

    // Made when a new context for the decoder can share with the render context (current on the calling
    // thread, and current again on return); otherwise null with the reason in `failure`.
    static std::unique_ptr<VideoPusherPBO> Create(GLContext* renderContext, std::string& failure);

    bool Initialize(int32_t format, int32_t width, int32_t height) override;
    // Decoder thread: makes the pusher's own context current there the first time (it is let go when the
    // thread ends). A frame of another width is sampled when the texture is at most 256 pixels wide, and
    // cut to its middle when it is wider.
    bool CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) override;
    bool UploadFrame() override;
    void ForgetTexture() override;

    static constexpr int32_t kLargestSampledWidth = 256;

private:
    explicit VideoPusherPBO(std::unique_ptr<GLContext> decoderContext);
    bool MakeDecoderContextCurrent();
    void FillCentredCrop(uint8_t* destination, const uint8_t* pixels, int32_t width, int32_t height) const;

    struct Slot {
        uint32_t buffer = 0;
        // A GLsync of the slot's last use, set by the thread that used it; null when none is outstanding.
        void* fence = nullptr;
    };
    std::unique_ptr<GLContext> m_decoderContext;
    size_t m_frameBytes = 0;
    bool m_haveSync = false;
    bool m_haveMapRange = false;
    // Signalled with m_frameMutex when a frame becomes pending.
    std::condition_variable m_frameArrived;
    // m_writingSlot belongs to the decoder thread and m_uploadingSlot to the render thread; the ready
    // slot changes hands under m_frameMutex.
    Slot m_writingSlot;
    Slot m_readySlot;
    Slot m_uploadingSlot;
};

// The video source for a pushing decoder: a pixel-buffer pusher when `pixelBuffers` is set and a context
// can be shared with `renderContext` (current on the calling thread), else the plain pusher, with the
// reason the pixel buffers could not be had logged.
std::unique_ptr<VideoPusher> MakeVideoPusher(GLContext* renderContext, bool pixelBuffers, BrowserContext* log);

} // namespace core
