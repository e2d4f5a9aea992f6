/*
 * Draws go into multisampled renderbuffers, which cannot be read as a texture, so a plain
 * GLRenderTarget is held beside them to take the resolved colours. The order is Init once, then
 * Bind, draw, Unbind, and only then ReadPixels, which sees the result of the last Unbind.
 */
#include "render/opengl/gl/GLMultisampleTarget.h"

#include <GL/glew.h>

#include <algorithm>

#include "render/opengl/RenderTargetFormat.h"

namespace core {

// Also cleans up after an Init that failed halfway, since names still 0 are skipped. The resolve
// target frees its own objects.
GLMultisampleTarget::~GLMultisampleTarget() {
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    if (m_color)
        glDeleteRenderbuffers(1, &m_color);
    if (m_depth)
        glDeleteRenderbuffers(1, &m_depth);
}

bool GLMultisampleTarget::Init(int32_t width, int32_t height) {
    if (m_framebuffer || m_samples < 2 || !GLEW_VERSION_3_0)
        return false;
    if (!m_resolve.Init(width, height, kTargetRgba, false))
        return false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asking for 16 samples where the GL allows 8 gives 8; a limit below 2 makes Init fail.
    m_samples = std::min(m_samples, static_cast<int32_t>(maxSamples));
    if (m_samples < 2)
        return false;
    // Taken from the resolve target, which may have clamped the size: a multisample blit needs
    // source and destination rectangles of equal size.
    const GLsizei w = m_resolve.GetWidth();
    const GLsizei h = m_resolve.GetHeight();
    glGenRenderbuffers(1, &m_color);
    glBindRenderbuffer(GL_RENDERBUFFER, m_color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &m_depth);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, m_samples, GL_DEPTH_COMPONENT24, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &m_framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The error check also catches a failed storage allocation.
    return complete && glGetError() == GL_NO_ERROR;
}

bool GLMultisampleTarget::Bind() {
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    glPushAttrib(GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, GetWidth(), GetHeight());
    glScissor(0, 0, GetWidth(), GetHeight());
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

bool GLMultisampleTarget::Unbind() {
    glPopAttrib();
    // The samples are resolved into the single-sample target, whose texture the read-back uses.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolve.GetFramebuffer());
    // Only colour is resolved; the depth samples stay behind.
    glBlitFramebuffer(0, 0, GetWidth(), GetHeight(), 0, 0, GetWidth(), GetHeight(), GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    return true;
}

} // namespace core
