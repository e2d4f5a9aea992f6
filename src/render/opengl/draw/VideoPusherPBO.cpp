#include "render/opengl/draw/VideoPusherPBO.h"

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <utility>

#include "core/module/BrowserContext.h"
#include "core/module/ImageFormat.h"
#include "platform/gl/GLContext.h"

namespace core {

namespace {

// A decoder thread that made a pusher's context current lets it go when it ends: a context left current
// on a thread that is gone can never be made current anywhere else, nor destroyed.
struct VideoPusherPBOThreadContext {
    bool bound = false;
    ~VideoPusherPBOThreadContext() {
        if (!bound)
            return;
        std::lock_guard<std::mutex> lock(OpenGLContextMutex());
        GLContext::ReleaseCurrent();
    }
};
thread_local VideoPusherPBOThreadContext t_videoPusherPBOContext;

constexpr GLuint64 kVideoPusherPBOFenceWaitNs = 1000000000;
constexpr std::chrono::milliseconds kVideoPusherPBOFrameWait(50);

const char* VideoPusherPBOFailureText(GLContext::Failure failure) {
    switch (failure) {
    case GLContext::Failure::NoDisplay:
        return "no display";
    case GLContext::Failure::NoFormat:
        return "no surface format";
    case GLContext::Failure::NoSurface:
        return "no pbuffer";
    case GLContext::Failure::NoContext:
        return "the context could not be made";
    case GLContext::Failure::NotCurrent:
        return "the context could not be made current";
    case GLContext::Failure::Ok:
        break;
    }
    return "unknown";
}

// Waits until the GL work before the fence is done, then drops the fence.
void VideoPusherPBOClientWait(void*& fence) {
    if (!fence)
        return;
    auto sync = static_cast<GLsync>(fence);
    glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, kVideoPusherPBOFenceWaitNs);
    glDeleteSync(sync);
    fence = nullptr;
}

} // namespace

std::unique_ptr<VideoPusher> MakeVideoPusher(GLContext* renderContext, bool pixelBuffers, BrowserContext* log) {
    if (pixelBuffers) {
        std::string failure;
        if (auto pusher = VideoPusherPBO::Create(renderContext, failure))
            return pusher;
        if (log)
            log->Log("Movie frames go through memory copies: " + failure);
    }
    return std::make_unique<VideoPusher>();
}

std::unique_ptr<VideoPusherPBO> VideoPusherPBO::Create(GLContext* renderContext, std::string& failure) {
    if (!GLEW_ARB_pixel_buffer_object && !GLEW_VERSION_2_1) {
        failure = "no pixel buffer objects";
        return nullptr;
    }
    if (!renderContext) {
        failure = "no render context to share with";
        return nullptr;
    }
    std::unique_ptr<GLContext> decoderContext;
    GLContext::Failure reason = GLContext::Failure::Ok;
    {
        std::lock_guard<std::mutex> lock(OpenGLContextMutex());
        decoderContext = GLContext::CreateSecondary(*renderContext, reason);
        // Making the new context leaves it current here; it belongs to the decoder's thread.
        renderContext->MakeCurrent();
    }
    if (!decoderContext) {
        failure = std::string("no context shared with the render context: ") + VideoPusherPBOFailureText(reason);
        return nullptr;
    }
    return std::unique_ptr<VideoPusherPBO>(new VideoPusherPBO(std::move(decoderContext)));
}

VideoPusherPBO::VideoPusherPBO(std::unique_ptr<GLContext> decoderContext)
    : m_decoderContext(std::move(decoderContext)),
      m_haveSync(GLEW_ARB_sync || GLEW_VERSION_3_2),
      m_haveMapRange(GLEW_ARB_map_buffer_range || GLEW_VERSION_3_0) {}

VideoPusherPBO::~VideoPusherPBO() {
    // The decoder's thread has ended (its owner stops it first), so the render thread holds every slot.
    if (m_texture) {
        for (Slot* slot : {&m_writingSlot, &m_readySlot, &m_uploadingSlot}) {
            if (slot->fence)
                glDeleteSync(static_cast<GLsync>(slot->fence));
            if (slot->buffer) {
                const GLuint name = slot->buffer;
                glDeleteBuffers(1, &name);
            }
        }
    }
    m_decoderContext.reset();
}

void VideoPusherPBO::ForgetTexture() {
    VideoPusher::ForgetTexture();
    m_writingSlot = m_readySlot = m_uploadingSlot = Slot{};
}

bool VideoPusherPBO::Initialize(int32_t format, int32_t width, int32_t height) {
    if (!DefineTexture(format, width, height))
        return false;
    m_frameBytes = static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * static_cast<size_t>(m_bytesPerPixel);
    for (Slot* slot : {&m_writingSlot, &m_readySlot, &m_uploadingSlot}) {
        GLuint name = 0;
        glGenBuffers(1, &name);
        slot->buffer = name;
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, name);
        glBufferData(GL_PIXEL_UNPACK_BUFFER, static_cast<GLsizeiptr>(m_frameBytes), nullptr, GL_STREAM_DRAW);
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR)
        return false;
    // The decoder's context sees the buffers only once the render context has sent them on.
    glFlush();
    SetReady();
    return true;
}

bool VideoPusherPBO::MakeDecoderContextCurrent() {
    // A thread with a context of its own (the render thread, for a repaint) writes through that one.
    if (m_decoderContext->IsCurrent() || GLContext::AnyCurrent())
        return true;
    std::lock_guard<std::mutex> lock(OpenGLContextMutex());
    if (!m_decoderContext->MakeCurrent())
        return false;
    t_videoPusherPBOContext.bound = true;
    return true;
}

void VideoPusherPBO::FillCentredCrop(uint8_t* destination, const uint8_t* pixels, int32_t width,
                                     int32_t height) const {
    const size_t pixel = static_cast<size_t>(m_bytesPerPixel);
    const size_t destinationRow = static_cast<size_t>(m_width) * pixel;
    const size_t sourceRow = static_cast<size_t>(width) * pixel;
    // Mapped storage starts undefined: what the frame does not cover is black.
    if (width < m_width || height < m_height)
        std::memset(destination, 0, m_frameBytes);
    const int32_t rows = std::min(height, m_height);
    const size_t columns = static_cast<size_t>(std::min(width, m_width)) * pixel;
    const size_t firstRow = height > m_height ? static_cast<size_t>((height - m_height) / 2) : 0;
    const size_t firstColumn = width > m_width ? static_cast<size_t>((width - m_width) / 2) * pixel : 0;
    for (int32_t row = 0; row < rows; ++row)
        std::memcpy(destination + static_cast<size_t>(row) * destinationRow,
                    pixels + (firstRow + static_cast<size_t>(row)) * sourceRow + firstColumn, columns);
}

bool VideoPusherPBO::CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) {
    if (!pixels || width <= 0 || height <= 0 || !IsReady())
        return false;
    if (m_format == kImageFormatNV12 && (width != m_width || height + height / 2 != m_height))
        return false;
    if (!MakeDecoderContextCurrent())
        return false;
    // The render thread's upload from this buffer is done before it is written again (its fence, or the
    // glFinish after the upload without fences), so the mapping need not wait for the GL nor give the
    // buffer new storage; a new storage per frame costs some drivers more than the copy.
    VideoPusherPBOClientWait(m_writingSlot.fence);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_writingSlot.buffer);
    auto* target = static_cast<uint8_t*>(
        m_haveMapRange ? glMapBufferRange(GL_PIXEL_UNPACK_BUFFER, 0, static_cast<GLsizeiptr>(m_frameBytes),
                                          GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT)
                       : glMapBuffer(GL_PIXEL_UNPACK_BUFFER, GL_WRITE_ONLY));
    if (!target) {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        return false;
    }
    if (width != m_width && m_width > kLargestSampledWidth && m_format != kImageFormatNV12)
        FillCentredCrop(target, pixels, width, height);
    else
        SampleFrame(target, pixels, width, height);
    const bool unmapped = glUnmapBuffer(GL_PIXEL_UNPACK_BUFFER) == GL_TRUE;
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    if (!unmapped)
        return false;
    if (m_haveSync) {
        m_writingSlot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    } else {
        glFinish();
    }
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        std::swap(m_writingSlot, m_readySlot);
        m_pending = true;
    }
    m_frameArrived.notify_one();
    return true;
}

bool VideoPusherPBO::UploadFrame() {
    glBindTexture(GL_TEXTURE_2D, m_texture);
    {
        std::unique_lock<std::mutex> lock(m_frameMutex);
        if (!m_pending && m_waitForFrames)
            m_frameArrived.wait_for(lock, kVideoPusherPBOFrameWait, [this] { return m_pending; });
        if (!m_pending)
            return false;
        std::swap(m_uploadingSlot, m_readySlot);
        m_pending = false;
    }
    if (m_uploadingSlot.fence) {
        auto sync = static_cast<GLsync>(m_uploadingSlot.fence);
        glWaitSync(sync, 0, GL_TIMEOUT_IGNORED);
        glDeleteSync(sync);
        m_uploadingSlot.fence = nullptr;
    }
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, m_uploadingSlot.buffer);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, m_width, m_height, m_pixelFormat, m_pixelType, nullptr);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // The buffer goes back to the decoder only once the GL has read it.
    if (m_haveSync) {
        m_uploadingSlot.fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    } else {
        glFinish();
    }
    return true;
}

} // namespace core
