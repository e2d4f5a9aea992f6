#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "core/module/VideoSourceBase.h"

namespace core {

// The hand-over of a pushing movie decoder's frames to the texture that shows them. The decoder's thread
// copies each frame into a staging buffer of its own (it makes no GL calls) and then swaps it with the
// ready one; the render thread takes the ready one in exchange for the one it uploaded last and uploads
// it outside the lock, so neither waits for the other's copy. Frames that arrive between two uploads
// replace each other. The decoder copies from one thread at a time, and frames it hands over before
// Initialize (made once, on the render thread) are dropped.
class VideoPusher : public VideoSourceBase {
public:
    // Makes the texture object: the render context must be current.
    VideoPusher();
    ~VideoPusher() override;
    VideoPusher(const VideoPusher&) = delete;
    VideoPusher& operator=(const VideoPusher&) = delete;

    // Sizes the texture for frames of the format code; an NV12 texture holds the luminance plane with the
    // interleaved chroma plane below it (1.5 times the frame's height). False for a size or format that
    // cannot be uploaded, and for a second call: the decoder thread may already be reading the layout.
    virtual bool Initialize(int32_t format, int32_t width, int32_t height);
    // Decoder thread. A frame of another size is sampled to the texture's size by nearest neighbour;
    // only the rows of the frame it was handed are read.
    bool CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) override;
    // Render thread: binds the texture and uploads the frame copied since the last upload, if any.
    // True when a new frame went up.
    virtual bool UploadFrame();

    uint32_t GetTexture() const { return m_texture; }
    // The texture went with its context: the destructor leaves its GL objects alone.
    virtual void ForgetTexture() { m_texture = 0; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    // Set while the movie plays; a stopped movie never waits for frames.
    void SetWaitForFrames(bool wait) { m_waitForFrames = wait; }
    bool GetWaitForFrames() const { return m_waitForFrames; }

protected:
    // Sizes and defines the texture; the frame layout fields are set when it returns true.
    bool DefineTexture(int32_t format, int32_t width, int32_t height);
    // Fills `destination`, laid out as the texture, from a frame of another size by nearest neighbour,
    // reading only the frame's own rows. False for an NV12 frame that does not fit the texture exactly.
    bool SampleFrame(uint8_t* destination, const uint8_t* pixels, int32_t width, int32_t height) const;
    bool IsReady() const { return m_ready.load(std::memory_order_acquire); }
    void SetReady() { m_ready.store(true, std::memory_order_release); }

    uint32_t m_texture = 0;
    int32_t m_format = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_bytesPerPixel = 0;
    uint32_t m_pixelFormat = 0;
    uint32_t m_pixelType = 0;
    bool m_waitForFrames = false;
    // Guards the exchange of the buffers and m_pending; each thread then works on its own buffer.
    std::mutex m_frameMutex;
    bool m_pending = false;

private:
    // Set once Initialize has laid out the frames: the decoder thread reads the layout only after it.
    std::atomic<bool> m_ready{false};
    std::vector<uint8_t> m_writingBuffer;
    std::vector<uint8_t> m_readyBuffer;
    std::vector<uint8_t> m_uploadingBuffer;
};

} // namespace core
