#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace core {

// An offscreen target of one framebuffer object: colour textures with a depth renderbuffer, or a
// depth texture alone. Part of the GL backend; every call needs the context that made it current.
// The RGBA bytes (4 per pixel, rows packed) of level 0 of a 2D texture of the given size; null when the
// buffer cannot be had. Leaves no texture bound.
std::unique_ptr<uint8_t[]> ReadTexturePixels(uint32_t texture, int32_t width, int32_t height, uint32_t pixelFormat);

// The GL internal format (a GLenum) of a depth target format; the unsized depth format for any other.
uint32_t DepthTargetInternalFormat(uint8_t format);

class GLRenderTarget {
public:
    GLRenderTarget() = default;
    ~GLRenderTarget();
    GLRenderTarget(const GLRenderTarget&) = delete;
    GLRenderTarget& operator=(const GLRenderTarget&) = delete;

    // A depth format makes a depth-only target; RGBA (or none) one colour texture and a depth
    // renderbuffer. False when the framebuffer is incomplete or the format is refused; the caller then
    // drops the target.
    bool Init(int32_t width, int32_t height, uint8_t format, bool mipmaps);
    bool CreateTargets(int32_t width, int32_t height, uint8_t depthFormat, uint8_t colorFormat, int colorCount,
                       bool mipmaps);

    // Draws go to the target, whose viewport and scissor are its size, cleared to transparent black.
    bool Bind();
    // Draws go where they went before Bind, with the viewport and scissor that were in force then.
    bool Unbind();
    // Index 0 is the depth texture when there is one, then the colour textures; out of range binds nothing.
    void BindTexture(int index);
    // Level 0 of the primary texture, rows bottom-up, width x height x 4 bytes allocated; empty when the
    // target has no texture.
    std::unique_ptr<uint8_t[]> ReadPixels(uint32_t pixelFormat);
    // Forgets the names without freeing them: their context is gone.
    void Abandon();

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint32_t GetFramebuffer() const { return m_framebuffer; }
    uint32_t GetPrimaryTexture() const { return m_primaryTexture; }
    uint32_t GetDepthTexture() const { return m_depthTexture; }
    uint32_t GetDepthRenderbuffer() const { return m_depthRenderbuffer; }
    const std::vector<uint32_t>& GetColorTextures() const { return m_colorTextures; }

private:
    uint32_t m_primaryTexture = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_colorFormat = 0;
    bool m_mipmaps = false;
    uint32_t m_framebuffer = 0;
    uint32_t m_previousFramebuffer = 0;
    uint32_t m_depthRenderbuffer = 0;
    uint8_t m_depthFormat = 0;
    uint32_t m_depthTexture = 0;
    std::vector<uint32_t> m_colorTextures;
};

} // namespace core
