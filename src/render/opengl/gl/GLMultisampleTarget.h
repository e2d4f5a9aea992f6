#pragma once

#include <cstdint>
#include <memory>

#include "render/opengl/gl/GLRenderTarget.h"

namespace core {

// An offscreen RGBA target with several samples per pixel and a depth buffer. Each unbind resolves the
// samples into a single-sample texture, which is what the pixels are read from.
class GLMultisampleTarget {
public:
    explicit GLMultisampleTarget(int32_t samples) : m_samples(samples) {}
    ~GLMultisampleTarget();
    GLMultisampleTarget(const GLMultisampleTarget&) = delete;
    GLMultisampleTarget& operator=(const GLMultisampleTarget&) = delete;

    // False when the GL cannot make the target; the size may be clamped to the renderbuffer limit.
    bool Init(int32_t width, int32_t height);
    bool Bind();
    bool Unbind();
    std::unique_ptr<uint8_t[]> ReadPixels(uint32_t pixelFormat) { return m_resolve.ReadPixels(pixelFormat); }

    int32_t GetWidth() const { return m_resolve.GetWidth(); }
    int32_t GetHeight() const { return m_resolve.GetHeight(); }
    int32_t GetSamples() const { return m_samples; }

private:
    int32_t m_samples;
    uint32_t m_framebuffer = 0;
    uint32_t m_color = 0;
    uint32_t m_depth = 0;
    GLRenderTarget m_resolve;
};

} // namespace core
