#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/module/RenderEngineBase.h"
#include "render/opengl/RenderSettingDefaults.h"

namespace core {

class GLBackend;
class GLContext;
class GLMultisampleTarget;
class GLRenderTarget;
class GLStatisticsOverlay;
class ModuleBase;
class OpenGLPreprocessVisitor;
class OpenGLRenderScene;
class OpenGLRenderVisitor;
class RenderBackend;
class Registry;
class SharedTextureTable;
class TextFontTable;
struct TextureResidency;

// The OpenGL render engine module: owns the context (through the platform layer) and the GL backend, runs
// the frame over the render queue, captures frames offscreen and uploads textures. It never calls GL
// itself; everything it draws goes through the backend.
class OpenGLRenderEngine final : public RenderEngineBase {
public:
    explicit OpenGLRenderEngine(Registry* registry);
    ~OpenGLRenderEngine() override;

    // `window` is an X window id; 0 makes an offscreen surface of width x height, for tests and the
    // snapshot driver, which render through the capture path.
    bool Initialize(uintptr_t window, int width, int height) override;
    bool IsInitialized() override { return m_ready; }
    bool Release() override;
    void ResetCaches() override;
    void ReleasePreprocessState() override;
    void MakeCurrent() override;
    void SwapBuffers() override;
    void Resize(int width, int height) override;
    // Build the render caches the world's nodes lack ahead of drawing, with the cache builder's default
    // settings: the whole current world, or one subtree (a script's preprocess request) without loading.
    void UpdateCaches() override;
    void BuildCaches(NodeBase* node) override;
    void BeginFrame() override;
    void RenderFrame() override;
    void ApplySettings() override;
    int GetTexturesEnabled() override { return m_texturesEnabled ? 1 : 0; }
    void SetTexturesEnabled(int enabled) override { m_texturesEnabled = enabled != 0; }
    void SetCapture(bool on, int width, int height) override;
    const uint8_t* GetCapturedFrame(int& width, int& height) override;
    void SetCaptureFormat(uint32_t format) override { m_captureFormat = format; }
    void SetSeparateSpecularColor(bool on) override { m_separateSpecularColor = on; }
    bool GetSeparateSpecularColor() const { return m_separateSpecularColor; }
    void SetSmallObjectPixelThreshold(int pixels) override;
    int GetSmallObjectPixelThreshold() override;
    void SetSRGBFramebuffer(bool on) override { m_sRGBWanted = on; }
    void SetOcclusionEnabled(int enabled) override { m_occlusionEnabled = enabled; }
    int GetOcclusionEnabled() override { return m_occlusionEnabled; }
    // Free memory in KiB; -1 when the driver does not tell (Mesa has neither vendor query).
    int GetFreeVertexBufferMemory() override;
    int GetFreeTextureMemory() override;
    int GetFreeRenderbufferMemory() override;

    // The render queue. Texture and shadow scenes go to the front so that they are drawn before the
    // scenes that sample them; the main scene goes to the back. Each sets the scene's queued flag.
    void QueueFront(OpenGLRenderScene* scene);
    void QueueBack(OpenGLRenderScene* scene);
    size_t GetQueueLength() const { return m_queue.size(); }
    const std::deque<OpenGLRenderScene*>& GetQueue() const { return m_queue; }
    // Takes the scene queued last off again (a LayerSet replaces the scene its walk started).
    void RemoveLastQueued();
    // Empties the queue without drawing; the walk fills it again.
    void ClearQueue();
    // The per-frame walk that fills the queue.
    OpenGLPreprocessVisitor& GetPreprocessVisitor() { return *m_preprocess; }

    // The door for caches and passes; null before Initialize and after Release.
    RenderBackend* GetBackend();
    // The walk the render scenes draw their objects with; null before Initialize and after Release.
    OpenGLRenderVisitor* GetRenderVisitor() { return m_renderVisitor.get(); }
    GLContext* GetRenderContext() const { return m_context.get(); }
    // The image textures shared by key; null before Initialize and after Release (the names went with the
    // context).
    const std::shared_ptr<SharedTextureTable>& GetTextureTable() const { return m_textureTable; }
    // The fonts every Text of this engine draws with; null before Initialize and after Release.
    TextFontTable* GetFontTable() { return m_fontTable.get(); }

    // Texture upload into the bound texture; see gl/GLTextureUpload.h for the arguments.
    size_t UploadTextureImage(const uint8_t* pixels, int32_t width, int32_t height, int32_t& formatCode,
                              int32_t levels, uint32_t target, int32_t allowedWidth, int32_t allowedHeight,
                              bool compress, bool mipmaps, int32_t requestedCode, int32_t border);
    size_t UploadTextureImage3D(const uint8_t* pixels, int32_t width, int32_t height, int32_t depth,
                                int32_t& formatCode, int32_t levels, int32_t allowedWidth, int32_t allowedHeight,
                                int32_t allowedDepth, bool compress, bool mipmaps, int32_t requestedCode,
                                int32_t border);
    int32_t ClampTextureSize(int32_t size) const;
    // The GL's largest cube-map face; 0 before Initialize.
    int32_t GetMaxCubeMapTextureSize() const;

    // Settings as read, for the caches and tests.
    bool GetAntiAliasing() const { return m_antiAliasing; }
    int32_t GetSamplesPerPixel() const { return m_samplesPerPixel; }
    int32_t GetMaxTextureSize() const { return m_maxTextureSize; }
    int32_t GetMaxTextureUnits() const { return m_maxTextureUnits; }
    int32_t GetMaxCombinedTextureImageUnits() const { return m_maxCombinedTextureImageUnits; }
    int32_t GetMaxTextureCoords() const { return m_maxTextureCoords; }
    uint32_t GetTexMinFilter() const { return m_texMinFilter; }
    bool GetTextureCompression() const { return m_textureCompression; }
    bool GetHardwareMipmapGeneration() const { return m_hardwareMipmapGeneration; }
    int32_t GetAnisotropicFiltering() const { return m_anisotropicFiltering; }
    int32_t GetTextResolution() const { return m_textResolution; }
    bool GetVSync() const { return m_vSync; }
    bool IsSRGBActive() const { return m_sRGBActive; }
    bool IsCapturing() const { return m_capturing; }
    // Whether frames are captured through a target with several samples per pixel.
    bool IsCaptureMultisampled() const { return m_captureMultisample != nullptr; }
    // The capture target's size once a frame was captured (it may be clamped to the GL's limit).
    void GetCaptureSize(int& width, int& height) const;
    // The frame rate the statistics display showed last: the main window's when it measures one.
    float GetShownFrameRate() const { return m_statisticsRate; }
    // The video-memory line of the statistics display.
    std::string DescribeVideoMemory() const;
    // How many of the engine's textures, and of those bound this frame, the GL keeps resident, and how often
    // textures were bound; all 0 before Initialize.
    TextureResidency GetTextureResidency() const;

private:
    Registry* GetRegistry() const { return m_registry; }
    bool CreateContext(uintptr_t window, int width, int height);
    bool CheckDriver();
    void ReportOpenGLInfo();
    void ApplySwapInterval();
    template <class Target> void DrawQueue(Target* target);
    // Counts an upload of `bytes` (0 for a failed one) in the statistics; returns `bytes`.
    size_t CountUpload(size_t bytes);
    // The statistics display over the finished frame; switches statistics off when no font loads.
    void DrawStatistics();

    Registry* m_registry = nullptr;
    bool m_ready = false;
    bool m_antiAliasing = true;
    int32_t m_samplesPerPixel = 3;
    int32_t m_anisotropicFiltering = 1;
    bool m_separateSpecularColor = true;
    bool m_sRGBWanted = false;
    bool m_sRGBActive = false;
    bool m_texturesEnabled = true;
    int m_occlusionEnabled = 1;
    uint32_t m_texMinFilter;
    bool m_textureCompression = true;
    int32_t m_captureWidth = 0;
    int32_t m_captureHeight = 0;
    std::deque<OpenGLRenderScene*> m_queue;
    std::vector<OpenGLRenderScene*> m_drawn;
    int32_t m_maxTextureSize = -1;
    int32_t m_textResolution = render_defaults::kTextResolution;
    int32_t m_maxTextureUnits = -1;
    int32_t m_maxCombinedTextureImageUnits = -1;
    int32_t m_maxTextureCoords = -1;
    bool m_hardwareMipmapGeneration = true;
    bool m_vSync = false;
    bool m_capturing = false;
    std::unique_ptr<uint8_t[]> m_capturedPixels;
    uint32_t m_captureFormat;
    std::unique_ptr<GLRenderTarget> m_captureTarget;
    std::unique_ptr<GLMultisampleTarget> m_captureMultisample;
    std::unique_ptr<GLStatisticsOverlay> m_overlay;
    // The display's frame rate: frames over at least a second, as the status bar counts them.
    float m_statisticsInterval = 0.0f;
    int m_statisticsFrames = 0;
    float m_statisticsRate = 0.0f;
    bool m_hideDriverWarnings = false;
    std::unique_ptr<GLContext> m_context;
    std::unique_ptr<GLBackend> m_backend;
    std::shared_ptr<SharedTextureTable> m_textureTable;
    std::unique_ptr<TextFontTable> m_fontTable;
    std::unique_ptr<OpenGLPreprocessVisitor> m_preprocess;
    std::unique_ptr<OpenGLRenderVisitor> m_renderVisitor;
};

// The module factory registered under the render engine's kind.
ModuleBase* CreateRenderEngine(Registry* registry);

} // namespace core
