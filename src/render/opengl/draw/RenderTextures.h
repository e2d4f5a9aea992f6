#pragma once

#include <cstdint>
#include <memory>

#include "render/opengl/RenderBackend.h"

namespace core {

class BrowserContext;
class GLRenderTarget;
class MFGenericNode;
class NodeBase;

// An offscreen target a scene draws into between Begin and End, whose result is then a texture or
// pixels. Formats are the RenderTargetFormat codes. Every call needs the context that made it current.
class OpenGLRenderTextureBase : public RenderBackend::Object {
public:
    ~OpenGLRenderTextureBase() override = default;

    virtual bool Initialize(int32_t width, int32_t height, uint8_t format, bool mipmaps) = 0;
    // Draws go to the target, cleared to transparent black, with its size as viewport and scissor.
    virtual bool Begin() = 0;
    // Draws go where they went before Begin.
    virtual bool End() = 0;
    bool Finish() { return End(); }
    // Binds one texture on the active unit: index 0 is the depth texture where there is one, else the
    // first colour texture; higher indices select colour textures.
    virtual void Bind(int32_t index) = 0;
    virtual bool IsFramebuffer() const { return true; }
    virtual bool IsMultisampled() const { return false; }
    // Level 0 of the colour texture, rows bottom-up, width x height x 4 bytes allocated; null without one.
    virtual std::unique_ptr<uint8_t[]> ReadPixels(uint32_t pixelFormat) = 0;
    // Whether there is a texture to sample.
    virtual bool HasTexture() const = 0;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    uint8_t GetFormat() const { return m_format; }

protected:
    int32_t m_width = 0;
    int32_t m_height = 0;
    uint8_t m_format = 2;
    bool m_mipmaps = false;
};

// The plain framebuffer target: colour textures and an optional depth texture.
class OpenGLRenderTextureFBO final : public OpenGLRenderTextureBase {
public:
    OpenGLRenderTextureFBO();
    ~OpenGLRenderTextureFBO() override;

    bool Initialize(int32_t width, int32_t height, uint8_t format, bool mipmaps) override;
    bool CreateTargets(int32_t width, int32_t height, uint8_t depthFormat, uint8_t colorFormat, int colorCount,
                       bool mipmaps);
    bool Begin() override;
    bool End() override;
    void Bind(int32_t index) override;
    std::unique_ptr<uint8_t[]> ReadPixels(uint32_t pixelFormat) override;
    bool HasTexture() const override;
    void Abandon() override;

private:
    std::unique_ptr<GLRenderTarget> m_target;
};

// A multisampled framebuffer resolved at End into one RGBA texture (and a depth texture when asked).
class OpenGLRenderTextureFBOMultisample final : public OpenGLRenderTextureBase {
public:
    explicit OpenGLRenderTextureFBOMultisample(int32_t samples) : m_samples(samples) {}
    ~OpenGLRenderTextureFBOMultisample() override;

    // Only RGBA (format 2) is taken.
    bool Initialize(int32_t width, int32_t height, uint8_t format, bool mipmaps) override;
    // A sample count the GL refuses is lowered one at a time; none left refuses the target.
    bool CreateTargets(int32_t width, int32_t height, uint8_t depthFormat, uint8_t format, bool mipmaps);
    bool Begin() override;
    bool End() override;
    void Bind(int32_t index) override;
    bool IsMultisampled() const override { return true; }
    std::unique_ptr<uint8_t[]> ReadPixels(uint32_t pixelFormat) override;
    bool HasTexture() const override { return m_colorTexture != 0; }
    void Abandon() override;

    int32_t GetSamples() const { return m_samples; }
    uint32_t GetColorTexture() const { return m_colorTexture; }
    uint32_t GetDepthTexture() const { return m_depthTexture; }

private:
    int32_t m_samples;
    uint32_t m_colorTexture = 0;
    uint32_t m_resolveFramebuffer = 0;
    uint32_t m_multisampleFramebuffer = 0;
    uint32_t m_depthRenderbuffer = 0;
    uint32_t m_colorRenderbuffer = 0;
    uint8_t m_depthFormat = 0;
    uint32_t m_depthTexture = 0;
    int32_t m_previousDraw = 0;
    int32_t m_previousRead = 0;
};

// A cube map drawn face by face, faces 0 to 5 (+X, -X, +Y, -Y, +Z, -Z) in order within one frame.
class OpenGLRenderCubeMapTextureFBO : public RenderBackend::Object {
public:
    OpenGLRenderCubeMapTextureFBO() = default;
    ~OpenGLRenderCubeMapTextureFBO() override;
    OpenGLRenderCubeMapTextureFBO(const OpenGLRenderCubeMapTextureFBO&) = delete;
    OpenGLRenderCubeMapTextureFBO& operator=(const OpenGLRenderCubeMapTextureFBO&) = delete;

    bool Initialize(int32_t size);
    void SetFace(int32_t face) { m_face = face; }
    int32_t GetFace() const { return m_face; }
    bool Begin();
    bool End();
    void Bind();
    void Abandon() override;

    int32_t GetSize() const { return m_size; }
    uint32_t GetCubeTexture() const { return m_cubeTexture; }

private:
    uint32_t m_cubeTexture = 0;
    int32_t m_size = 0;
    int32_t m_face = 0;
    uint32_t m_framebuffer = 0;
    uint32_t m_depthRenderbuffer = 0;
    int32_t m_previousDraw = 0;
};

// A multisampled target when samples > 0 and the GL makes one, else a plain one; null when neither can be
// made.
std::unique_ptr<OpenGLRenderTextureBase> CreateRenderTexture(int32_t width, int32_t height, uint8_t format,
                                                             bool mipmaps, int32_t samples);

// The target format of a TextureProperties node's format keyword; an unknown keyword is reported and gives
// RGBA. Any other node gives RGBA.
uint8_t RenderTextureFormatCode(const NodeBase* properties, BrowserContext* context);

// The targets a generated texture's textureProperties list asks for: an empty list one RGBA colour target;
// a depth entry first a depth texture; every colour entry one colour target of the one colour format. False
// for mixed colour formats or a depth entry after the first; the results then hold what the entries before
// the offending one set.
bool GetRenderTextureFormats(const MFGenericNode& list, uint8_t& depthFormat, uint8_t& colorFormat,
                             int& colorTargets, BrowserContext* context);

} // namespace core
