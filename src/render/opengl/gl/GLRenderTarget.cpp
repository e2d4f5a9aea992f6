/*
 * Creates, binds and reads back an offscreen framebuffer. Init reduces a single format to a depth
 * or colour request, and CreateTargets makes the objects and puts the earlier draw framebuffer
 * back. After that, Bind and Unbind come in pairs around the drawing, sharing the remembered
 * framebuffer and the GL attribute stack, and BindTexture or ReadPixels uses the result. The
 * destructor frees whatever names are still held, so a creation that failed halfway needs no
 * cleanup of its own.
 */
#include "render/opengl/gl/GLRenderTarget.h"

#include <GL/glew.h>

#include <algorithm>
#include <new>

#include "render/opengl/RenderTargetFormat.h"

namespace core {

uint32_t DepthTargetInternalFormat(uint8_t format) {
    switch (format) {
    case kTargetDepth16:
        return GL_DEPTH_COMPONENT16;
    case kTargetDepth24:
        return GL_DEPTH_COMPONENT24;
    case kTargetDepth32:
        return GL_DEPTH_COMPONENT32;
    case kTargetDepthFloat:
        return GL_DEPTH_COMPONENT32F;
    default:
        return GL_DEPTH_COMPONENT;
    }
}

GLRenderTarget::~GLRenderTarget() {
    if (m_depthRenderbuffer)
        glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    if (!m_colorTextures.empty())
        glDeleteTextures(static_cast<GLsizei>(m_colorTextures.size()), m_colorTextures.data());
    if (m_depthTexture)
        glDeleteTextures(1, &m_depthTexture);
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
    m_primaryTexture = 0;
}

// With every name at 0 the destructor makes no GL call. Otherwise it could delete objects of a
// newer context that happen to have the same numbers. Bind and Unbind then return false, and
// ReadPixels returns null.
void GLRenderTarget::Abandon() {
    m_primaryTexture = m_framebuffer = m_depthRenderbuffer = m_depthTexture = 0;
    m_colorTextures.clear();
}

// A depth format asks for no colour textures, which makes the depth texture the primary one; any
// other format asks for one colour texture.
bool GLRenderTarget::Init(int32_t width, int32_t height, uint8_t format, bool mipmaps) {
    if (IsDepthTargetFormat(format))
        return CreateTargets(width, height, format, kTargetNone, 0, mipmaps);
    return CreateTargets(width, height, kTargetNone, format, 1, mipmaps);
}

bool GLRenderTarget::CreateTargets(int32_t width, int32_t height, uint8_t depthFormat, uint8_t colorFormat,
                                   int colorCount, bool mipmaps) {
    if ((colorFormat != kTargetNone && colorFormat != kTargetRgba) || !GLEW_VERSION_3_0)
        return false;
    // A target that is made twice would leak the first set of objects.
    if (m_framebuffer)
        return false;
    // Both sides are held between 1 and the renderbuffer limit: with a limit of 16384, a request
    // of 20000 x 0 becomes 16384 x 1. Callers should read the size back through GetWidth and
    // GetHeight.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    m_mipmaps = mipmaps;
    m_colorFormat = colorFormat;
    m_depthFormat = depthFormat;
    m_width = std::min(std::max(width, 1), maxSize);
    m_height = std::min(std::max(height, 1), maxSize);
    colorCount = std::max(colorCount, 0);

    glGenFramebuffers(1, &m_framebuffer);
    if (depthFormat)
        glGenTextures(1, &m_depthTexture);
    if (colorCount > 0) {
        m_colorTextures.resize(static_cast<size_t>(colorCount));
        glGenTextures(colorCount, m_colorTextures.data());
    }
    // The primary texture is the one ReadPixels returns: the first colour texture, or the depth
    // texture when there is no colour.
    m_primaryTexture = colorCount > 0 ? m_colorTextures[0] : m_depthTexture;

    // Remembered so that making a target in the middle of a frame does not redirect the drawing in
    // progress.
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    if (depthFormat) {
        glBindTexture(GL_TEXTURE_2D, m_depthTexture);
        // The null pointer reserves storage without filling it; the contents are undefined until
        // Bind clears them.
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(DepthTargetInternalFormat(depthFormat)), m_width,
                     m_height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        if (mipmaps)
            glGenerateMipmap(GL_TEXTURE_2D);
        else
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depthTexture, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        // Without a depth texture, a renderbuffer still gives the target a depth test, but it
        // cannot be sampled.
        glGenRenderbuffers(1, &m_depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, m_width, m_height);
        glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    std::vector<GLenum> drawBuffers;
    for (int i = 0; i < colorCount; ++i) {
        glBindTexture(GL_TEXTURE_2D, m_colorTextures[static_cast<size_t>(i)]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        if (mipmaps) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
            // The trilinear filter needs the full chain of levels, so they are created here even
            // though level 0 has no picture yet.
            glGenerateMipmap(GL_TEXTURE_2D);
        } else {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        const GLenum attachment = GL_COLOR_ATTACHMENT0 + static_cast<GLenum>(i);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, attachment, GL_TEXTURE_2D,
                               m_colorTextures[static_cast<size_t>(i)], 0);
        // Texture i sits at attachment i, so with three colour textures a shader's outputs 0 to 2
        // reach them in that order.
        drawBuffers.push_back(attachment);
    }
    // A depth-only target must say that it draws no colour, since a draw buffer that names an
    // empty attachment can make the framebuffer incomplete. The setting is kept by the framebuffer
    // object, so Bind need not repeat it.
    if (drawBuffers.empty())
        glDrawBuffer(GL_NONE);
    else
        glDrawBuffers(static_cast<GLsizei>(drawBuffers.size()), drawBuffers.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // Has to be asked while the new framebuffer is still bound, as it reports on the bound one.
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// There is one slot for the previous framebuffer, so a target must be unbound before it is bound
// again. Different targets can nest if they are unbound in reverse order.
bool GLRenderTarget::Bind() {
    if (!m_framebuffer)
        return false;
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    m_previousFramebuffer = static_cast<uint32_t>(previous);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_framebuffer);
    glPushAttrib(GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, m_width, m_height);
    // The scissor is set before the clear because glClear obeys it; a smaller box left by the
    // caller would leave part of the target uncleared.
    glScissor(0, 0, m_width, m_height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

bool GLRenderTarget::Unbind() {
    if (!m_framebuffer)
        return false;
    // A texture drawn while a capture target is bound hands the drawing back to that target.
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_previousFramebuffer);
    m_previousFramebuffer = 0;
    glPopAttrib();
    return true;
}

// With a depth texture and two colour textures, index 0 is depth and 1 and 2 are the colours;
// without a depth texture, index 0 is the first colour.
void GLRenderTarget::BindTexture(int index) {
    const int colorCount = static_cast<int>(m_colorTextures.size());
    GLuint texture = 0;
    if (!m_depthTexture) {
        if (index >= 0 && index < colorCount)
            texture = m_colorTextures[static_cast<size_t>(index)];
    } else if (index == 0) {
        texture = m_depthTexture;
    } else if (index > 0 && index <= colorCount) {
        texture = m_colorTextures[static_cast<size_t>(index - 1)];
    }
    // The texture bound before stays bound in this case.
    if (!texture)
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Drawing changes level 0 only, so the smaller levels are rebuilt from it at every bind.
    if (m_mipmaps)
        glGenerateMipmap(GL_TEXTURE_2D);
}

// The size must be that of the texture's level 0, because the GL writes the whole level whatever
// the buffer holds. Four bytes per pixel are reserved for any format: 10 x 10 pixels read as RGB
// fill 300 of the 400 bytes.
std::unique_ptr<uint8_t[]> ReadTexturePixels(uint32_t texture, int32_t width, int32_t height, uint32_t pixelFormat) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[bytes]);
    if (!pixels)
        return nullptr;
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // Packs the rows without padding. With an alignment of 4, an RGB row of 5 pixels would take 16
    // bytes instead of 15. The caller's value is put back afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels.get());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, 0);
    return pixels;
}

// Reads the texture itself, so the target need not be bound.
std::unique_ptr<uint8_t[]> GLRenderTarget::ReadPixels(uint32_t pixelFormat) {
    if (!m_primaryTexture)
        return nullptr;
    return ReadTexturePixels(m_primaryTexture, m_width, m_height, pixelFormat);
}

} // namespace core
