#pragma once

#include <cstdint>

#include "core/module/ModuleBase.h"
#include "core/module/RenderStatistics.h"

namespace core {

class AudioEngineBase;
class BrowserContext;
class ModuleHost;
class NodeBase;
class RootContext;

// The rendering module, owned by the browser context. It also owns the audio engine, which it
// creates on first use.
class RenderEngineBase : public ModuleBase {
public:
    explicit RenderEngineBase(BrowserContext* browser);
    ~RenderEngineBase() override;
    RenderEngineBase(const RenderEngineBase&) = delete;
    RenderEngineBase& operator=(const RenderEngineBase&) = delete;

    // Drops the per-scene render state and resets the audio engine, if any.
    virtual void ResetCaches() = 0;
    virtual bool Initialize(uintptr_t window, int width, int height) = 0;
    virtual bool IsInitialized() = 0;
    // Destroys the rendering context.
    virtual bool Release() = 0;
    virtual void ReleasePreprocessState() = 0;
    virtual void MakeCurrent() = 0;
    virtual void SwapBuffers() = 0;
    virtual void Resize(int width, int height) = 0;
    virtual void UpdateCaches() = 0;
    virtual void BeginFrame() = 0;
    virtual void RenderFrame() = 0;
    virtual void ApplySettings() = 0;
    virtual int GetTexturesEnabled() = 0;
    virtual void SetTexturesEnabled(int enabled) = 0;
    virtual void SetCapture(bool on, int width, int height) = 0;
    virtual const uint8_t* GetCapturedFrame(int& width, int& height) = 0;
    // An OpenGL pixel format constant.
    virtual void SetCaptureFormat(uint32_t format) = 0;
    virtual void SetSeparateSpecularColor(bool on) = 0;
    // The smallest size in pixels an object is drawn at; engines without culling ignore it.
    virtual void SetSmallObjectPixelThreshold(int pixels) { (void)pixels; }
    virtual int GetSmallObjectPixelThreshold() { return 0; }
    virtual void SetSRGBFramebuffer(bool on) = 0;
    virtual void SetOcclusionEnabled(int enabled) = 0;
    virtual int GetOcclusionEnabled() = 0;
    // Builds the render caches of the subtree at once.
    virtual void BuildCaches(NodeBase* node) = 0;
    virtual int GetFreeVertexBufferMemory() = 0;
    virtual int GetFreeTextureMemory() = 0;
    virtual int GetFreeRenderbufferMemory() = 0;

    // Asks for the audio engine once; a failure is warned about once and not retried.
    AudioEngineBase* GetAudioEngine();
    // The audio engine only when it was made already; never asks for one.
    AudioEngineBase* GetExistingAudioEngine() const { return m_audioEngine; }
    // Builds the caches of every node that scripts queued for preprocessing, emptying the queue.
    bool BuildQueuedCaches(RootContext* root);

    BrowserContext* GetBrowserContext() const { return m_browser; }
    RenderStatistics& GetStatistics() { return *m_statistics; }
    const RenderStatistics& GetStatistics() const { return *m_statistics; }
    // Where the audio engine is requested and the warning logged, the browser context unless
    // replaced; not owned. Without either there is no audio engine.
    void SetModuleHost(ModuleHost* host) { m_host = host; }

private:
    BrowserContext* m_browser = nullptr;
    ModuleHost* m_host = nullptr;
    AudioEngineBase* m_audioEngine = nullptr;
    bool m_audioEngineRequested = false;
    RenderStatistics* m_statistics = nullptr;
};

} // namespace core
