#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "render/opengl/RenderBackend.h"

namespace core {

class GLRenderTarget;

// The OpenGL implementation of the render seam, and the one place of the engine that issues GL calls
// (with the target, upload and report helpers beside it in this folder). The engine reaches the frame-level
// operations through this class; caches and passes only through RenderBackend. Every call but Release
// needs the engine's context current.
class GLBackend final : public RenderBackend {
public:
    struct ApiFacts {
        int major = 0;
        int minor = 0;
        bool framebufferObject = false;
        bool vertexArrayObject = false;
    };
    enum class MemoryPool : uint8_t { Buffer, Texture, Renderbuffer };

    GLBackend();
    ~GLBackend() override;
    GLBackend(const GLBackend&) = delete;
    GLBackend& operator=(const GLBackend&) = delete;

    // Loads the entry points for the current context; false (with the loader's words) when that fails.
    bool LoadEntryPoints(std::string& error);
    ApiFacts GetFacts() const;
    bool HasExtension(const char* name) const;

    // Back faces culled, the viewport, a 45 degree perspective and identity modelview, then ResetState.
    void SetInitialState(int32_t width, int32_t height, bool multisample);
    // The engine's resting state: no lights, depth test on, blending and alpha test off, buffers cleared.
    void ResetState();
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height);
    std::array<int32_t, 4> GetViewport() const;
    void Clear(float red, float green, float blue);
    // Returns whether the framebuffer now converts to sRGB; asking for it on a framebuffer that cannot
    // answers false.
    bool SwitchSRGB(bool on);
    void SetSeparateSpecular(bool on);
    // Draws bottom-up pixels stretched over the whole viewport.
    void ShowPixels(const uint8_t* pixels, int32_t width, int32_t height, uint32_t pixelFormat);
    int32_t GetMaxTextureSize() const;
    int32_t GetMaxTextureUnits() const;
    int32_t GetMaxCubeMapTextureSize() const;
    // Free memory of a pool in KiB; -1 when the driver does not tell.
    int32_t GetFreeMemory(MemoryPool pool) const;
    // How many of the textures the GL keeps resident; 0 for none, without asking the GL.
    uint32_t CountResidentTextures(const std::vector<uint32_t>& names) const;
    // The video-memory line of the statistics display; "unknown" values where the driver does not tell.
    std::string DescribeVideoMemory() const;
    // Waits for the GL to finish (tests and read-backs).
    void Finish();

    // The GL pixel format names the engine's capture path uses.
    static uint32_t PixelFormatRgb();
    static uint32_t PixelFormatRgba();

    // RenderBackend
    void BeginFrame() override;
    void EndFrame() override;
    Handle CreateBuffer(const void* data, size_t bytes) override;
    Handle CreateTexture(const TextureImage& image) override;
    Handle CreateProgram(const ProgramSource& source, std::string& messages) override;
    Handle CreateTarget(int32_t width, int32_t height, bool withDepth) override;
    void Submit(const std::vector<DrawCommand>& commands) override;
    bool ReadTargetRgb(Handle target, int32_t& width, int32_t& height, std::vector<uint8_t>& rgb) override;
    void Release(Resource kind, Handle handle) override;
    void ReleaseObject(std::unique_ptr<Object> object) override;

private:
    void FreeReleased();

    std::map<Handle, std::unique_ptr<GLRenderTarget>> m_targets;
    Handle m_nextTarget = 1;
    std::mutex m_releaseMutex;
    std::vector<std::pair<Resource, Handle>> m_released;
    std::vector<std::unique_ptr<Object>> m_releasedObjects;
};

} // namespace core
