#include "render/opengl/draw/RenderTextures.h"

#include <GL/glew.h>

#include <algorithm>
#include <new>
#include <string>

#include "core/module/BrowserContext.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/appearance/TextureProperties.h"
#include "render/opengl/RenderTargetFormat.h"
#include "render/opengl/gl/GLRenderTarget.h"

namespace core {

namespace {

bool FramebuffersAvailable() {
    return GLEW_ARB_framebuffer_object == GL_TRUE || GLEW_VERSION_3_0 == GL_TRUE;
}

// A resolve copies depth only between equal formats, so the multisampled buffer takes the texture's.
GLenum SizedDepthFormat(uint8_t format) {
    const GLenum internal = DepthTargetInternalFormat(format);
    return internal == GL_DEPTH_COMPONENT ? GL_DEPTH_COMPONENT24 : internal;
}

void ClearErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

// Storage for the bound renderbuffer with as many samples as the GL takes, at most `samples`; 0 when it
// takes none.
int32_t MultisampleStorage(GLenum internalFormat, int32_t samples, int32_t width, int32_t height) {
    while (samples > 0) {
        ClearErrors();
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, internalFormat, width, height);
        if (glGetError() == GL_NO_ERROR)
            return samples;
        --samples;
    }
    return 0;
}

void SetLevels(GLenum target, bool mipmaps, GLenum minFilter) {
    if (mipmaps) {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glGenerateMipmap(target);
    } else {
        glTexParameteri(target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
        glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void BeginDrawing(int32_t width, int32_t height) {
    glPushAttrib(GL_SCISSOR_BIT | GL_VIEWPORT_BIT);
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

} // namespace

// --- Plain target --------------------------------------------------------------------------------

OpenGLRenderTextureFBO::OpenGLRenderTextureFBO() = default;
OpenGLRenderTextureFBO::~OpenGLRenderTextureFBO() = default;

bool OpenGLRenderTextureFBO::Initialize(int32_t width, int32_t height, uint8_t format, bool mipmaps) {
    if (IsDepthTargetFormat(format))
        return CreateTargets(width, height, format, kTargetNone, 0, mipmaps);
    return CreateTargets(width, height, kTargetNone, format, 1, mipmaps);
}

bool OpenGLRenderTextureFBO::CreateTargets(int32_t width, int32_t height, uint8_t depthFormat, uint8_t colorFormat,
                                           int colorCount, bool mipmaps) {
    if (m_target || !FramebuffersAvailable())
        return false;
    auto target = std::make_unique<GLRenderTarget>();
    if (!target->CreateTargets(width, height, depthFormat, colorFormat, colorCount, mipmaps))
        return false;
    m_target = std::move(target);
    m_width = m_target->GetWidth();
    m_height = m_target->GetHeight();
    m_format = colorCount > 0 ? colorFormat : depthFormat;
    m_mipmaps = mipmaps;
    return true;
}

bool OpenGLRenderTextureFBO::Begin() {
    return m_target && m_target->Bind();
}

bool OpenGLRenderTextureFBO::End() {
    return m_target && m_target->Unbind();
}

void OpenGLRenderTextureFBO::Bind(int32_t index) {
    if (m_target)
        m_target->BindTexture(index);
}

std::unique_ptr<uint8_t[]> OpenGLRenderTextureFBO::ReadPixels(uint32_t pixelFormat) {
    return m_target ? m_target->ReadPixels(pixelFormat) : nullptr;
}

void OpenGLRenderTextureFBO::Abandon() {
    if (m_target)
        m_target->Abandon();
}

bool OpenGLRenderTextureFBO::HasTexture() const {
    return m_target && m_target->GetPrimaryTexture() != 0;
}

// --- Multisampled target -------------------------------------------------------------------------

OpenGLRenderTextureFBOMultisample::~OpenGLRenderTextureFBOMultisample() {
    if (m_depthRenderbuffer)
        glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    if (m_colorRenderbuffer)
        glDeleteRenderbuffers(1, &m_colorRenderbuffer);
    if (m_colorTexture)
        glDeleteTextures(1, &m_colorTexture);
    if (m_depthTexture)
        glDeleteTextures(1, &m_depthTexture);
    if (m_resolveFramebuffer)
        glDeleteFramebuffers(1, &m_resolveFramebuffer);
    if (m_multisampleFramebuffer)
        glDeleteFramebuffers(1, &m_multisampleFramebuffer);
}

void OpenGLRenderTextureFBOMultisample::Abandon() {
    m_colorTexture = m_resolveFramebuffer = m_multisampleFramebuffer = 0;
    m_depthRenderbuffer = m_colorRenderbuffer = m_depthTexture = 0;
}

bool OpenGLRenderTextureFBOMultisample::Initialize(int32_t width, int32_t height, uint8_t format, bool mipmaps) {
    return CreateTargets(width, height, kTargetNone, format, mipmaps);
}

bool OpenGLRenderTextureFBOMultisample::CreateTargets(int32_t width, int32_t height, uint8_t depthFormat,
                                                      uint8_t format, bool mipmaps) {
    if (format != kTargetRgba || !FramebuffersAvailable() || m_multisampleFramebuffer)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    m_width = std::min(std::max(width, 1), maxSize);
    m_height = std::min(std::max(height, 1), maxSize);
    m_format = format;
    m_depthFormat = IsDepthTargetFormat(depthFormat) ? depthFormat : static_cast<uint8_t>(kTargetNone);
    m_mipmaps = mipmaps;

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenRenderbuffers(1, &m_colorRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colorRenderbuffer);
    m_samples = MultisampleStorage(GL_RGBA8, m_samples, m_width, m_height);
    glGenRenderbuffers(1, &m_depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    const int32_t depthSamples =
        m_samples > 0 ? MultisampleStorage(SizedDepthFormat(m_depthFormat), m_samples, m_width, m_height) : 0;
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    // Without samples the plain target serves better; the caller falls back to it.
    if (m_samples == 0 || depthSamples != m_samples)
        return false;

    glGenFramebuffers(1, &m_multisampleFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colorRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
    const bool multisampleComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, m_width, m_height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetLevels(GL_TEXTURE_2D, mipmaps, GL_LINEAR);
    if (m_depthFormat) {
        glGenTextures(1, &m_depthTexture);
        glBindTexture(GL_TEXTURE_2D, m_depthTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(SizedDepthFormat(m_depthFormat)), m_width, m_height, 0,
                     GL_DEPTH_COMPONENT, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        SetLevels(GL_TEXTURE_2D, mipmaps, GL_LINEAR);
    }
    glBindTexture(GL_TEXTURE_2D, 0);

    glGenFramebuffers(1, &m_resolveFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_resolveFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_colorTexture, 0);
    if (m_depthTexture)
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_depthTexture, 0);
    const bool resolveComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return multisampleComplete && resolveComplete;
}

bool OpenGLRenderTextureFBOMultisample::Begin() {
    if (!m_multisampleFramebuffer)
        return false;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_previousDraw);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &m_previousRead);
    glBindFramebuffer(GL_FRAMEBUFFER, m_multisampleFramebuffer);
    BeginDrawing(m_width, m_height);
    return true;
}

bool OpenGLRenderTextureFBOMultisample::End() {
    if (!m_multisampleFramebuffer)
        return false;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolveFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_multisampleFramebuffer);
    // The scissor must not cut the copy.
    glDisable(GL_SCISSOR_TEST);
    const GLbitfield buffers = GL_COLOR_BUFFER_BIT | (m_depthTexture ? GL_DEPTH_BUFFER_BIT : 0);
    glBlitFramebuffer(0, 0, m_width, m_height, 0, 0, m_width, m_height, buffers, GL_NEAREST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(m_previousRead));
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(m_previousDraw));
    glPopAttrib();
    return true;
}

void OpenGLRenderTextureFBOMultisample::Bind(int32_t index) {
    const GLuint texture = m_depthTexture && index == 0 ? m_depthTexture : m_colorTexture;
    glBindTexture(GL_TEXTURE_2D, texture);
    if (m_mipmaps && texture)
        glGenerateMipmap(GL_TEXTURE_2D);
}

std::unique_ptr<uint8_t[]> OpenGLRenderTextureFBOMultisample::ReadPixels(uint32_t pixelFormat) {
    if (!m_colorTexture)
        return nullptr;
    return ReadTexturePixels(m_colorTexture, m_width, m_height, pixelFormat);
}

// --- Cube map target -----------------------------------------------------------------------------

OpenGLRenderCubeMapTextureFBO::~OpenGLRenderCubeMapTextureFBO() {
    if (m_depthRenderbuffer)
        glDeleteRenderbuffers(1, &m_depthRenderbuffer);
    if (m_cubeTexture)
        glDeleteTextures(1, &m_cubeTexture);
    if (m_framebuffer)
        glDeleteFramebuffers(1, &m_framebuffer);
}

void OpenGLRenderCubeMapTextureFBO::Abandon() {
    m_cubeTexture = m_framebuffer = m_depthRenderbuffer = 0;
}

bool OpenGLRenderCubeMapTextureFBO::Initialize(int32_t size) {
    if (!FramebuffersAvailable() || m_framebuffer)
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxSize);
    m_size = std::min(std::max(size, 1), maxSize);
    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGenFramebuffers(1, &m_framebuffer);
    glGenTextures(1, &m_cubeTexture);
    glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    glGenRenderbuffers(1, &m_depthRenderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_depthRenderbuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT, m_size, m_size);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depthRenderbuffer);
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeTexture);
    for (GLenum i = 0; i < 6; ++i)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + i, 0, GL_RGB, m_size, m_size, 0, GL_RGB, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    SetLevels(GL_TEXTURE_CUBE_MAP, false, GL_LINEAR);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_CUBE_MAP_POSITIVE_X, m_cubeTexture, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return complete;
}

bool OpenGLRenderCubeMapTextureFBO::Begin() {
    if (!m_framebuffer || m_face < 0 || m_face > 5)
        return false;
    if (m_face == 0) {
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &m_previousDraw);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                           GL_TEXTURE_CUBE_MAP_POSITIVE_X + static_cast<GLenum>(m_face), m_cubeTexture, 0);
    BeginDrawing(m_size, m_size);
    return true;
}

bool OpenGLRenderCubeMapTextureFBO::End() {
    if (!m_framebuffer)
        return false;
    glPopAttrib();
    if (m_face == 5)
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_previousDraw));
    return true;
}

void OpenGLRenderCubeMapTextureFBO::Bind() {
    glBindTexture(GL_TEXTURE_CUBE_MAP, m_cubeTexture);
}

// --- Creation and formats ------------------------------------------------------------------------

std::unique_ptr<OpenGLRenderTextureBase> CreateRenderTexture(int32_t width, int32_t height, uint8_t format,
                                                             bool mipmaps, int32_t samples) {
    if (samples > 0) {
        auto multisampled = std::make_unique<OpenGLRenderTextureFBOMultisample>(samples);
        if (multisampled->Initialize(width, height, format, mipmaps))
            return multisampled;
    }
    auto plain = std::make_unique<OpenGLRenderTextureFBO>();
    if (plain->Initialize(width, height, format, mipmaps))
        return plain;
    return nullptr;
}

uint8_t RenderTextureFormatCode(const NodeBase* properties, BrowserContext* context) {
    if (!properties || properties->GetNodeType() != NodeTypeTextureProperties)
        return kTargetRgba;
    const auto& node = static_cast<const TextureProperties&>(*properties);
    const std::string& keyword = node.format.GetValue();
    const int code = node.GetFormatCode();
    if (code == kTargetRgba && !keyword.empty() && keyword != "DEFAULT" && keyword != "RGBA" && context)
        context->LogContent("Unhandeled format in TextureProperties (using default): " + keyword);
    return static_cast<uint8_t>(code);
}

bool GetRenderTextureFormats(const MFGenericNode& list, uint8_t& depthFormat, uint8_t& colorFormat,
                             int& colorTargets, BrowserContext* context) {
    const uint64_t count = list.GetCount();
    if (count == 0) {
        depthFormat = kTargetNone;
        colorFormat = kTargetRgba;
        colorTargets = 1;
        return true;
    }
    depthFormat = kTargetNone;
    colorFormat = kTargetNone;
    colorTargets = 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t code = RenderTextureFormatCode(ResolveProtoInstance(list.GetNode(i)), context);
        if (IsDepthTargetFormat(code)) {
            if (i > 0)
                return false;
            depthFormat = code;
            continue;
        }
        if (colorFormat != kTargetNone && colorFormat != code)
            return false;
        colorFormat = code;
        ++colorTargets;
    }
    return true;
}

} // namespace core
