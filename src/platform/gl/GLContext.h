#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace core {

// What the render engine asks of a drawing surface and its OpenGL context.
struct GLContextRequest {
    int colorBits = 24;
    int alphaBits = 0;
    int depthBits = 24;
    int stencilBits = 8;
    bool doubleBuffer = true;
    // Multisample samples per pixel; 0 asks for a single-sample surface.
    int samples = 0;
    // With explicitVersion off a plain compatibility context without flags is asked for.
    bool explicitVersion = false;
    int majorVersion = 0;
    int minorVersion = 0;
    bool debug = false;
    bool forwardCompatible = false;
};

// The surface format a context ended up with.
struct GLSurfaceFormat {
    int colorBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int accumBits = 0;
    int auxBuffers = 0;
    int samples = 0;
    bool doubleBuffer = false;
    // False for a format the server marks as slow (software caveat).
    bool accelerated = true;
};

// An OpenGL context with the surface it draws to: an X window given by its id, or an offscreen
// pbuffer. Contexts made with a share partner share textures, buffers and lists with it.
class GLContext {
public:
    enum class Failure : uint8_t { Ok, NoDisplay, NoFormat, NoSurface, NoContext, NotCurrent };

    ~GLContext();
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    // `window` 0 makes a pbuffer of width x height (1 x 1 for a secondary context). Null on failure,
    // with the reason in `failure`.
    static std::unique_ptr<GLContext> Create(const GLContextRequest& request, uintptr_t window, int width,
                                             int height, const GLContext* share, Failure& failure);
    // A context on its own 1 x 1 pbuffer, sharing with `share`, for work off the main surface.
    static std::unique_ptr<GLContext> CreateSecondary(const GLContext& share, Failure& failure);

    bool MakeCurrent();
    // Whether this context is the calling thread's current one.
    bool IsCurrent() const;
    // Whether the calling thread has any context current.
    static bool AnyCurrent();
    // Leaves no context current on the calling thread.
    static void ReleaseCurrent();
    void SwapBuffers();
    // 0 off, 1 every retrace, -1 adaptive where the server offers it; false when no swap control exists.
    bool SetSwapInterval(int interval);
    bool HasSwapControl() const;
    bool HasAdaptiveSwap() const;
    // The GLX extension string of the display.
    std::string GetPlatformExtensions() const;
    bool HasPlatformExtension(const std::string& name) const;
    // The number of GPUs GLX_AMD_gpu_association lists (at most 16); empty without the extension.
    std::optional<int> CountAssociatedGpus() const;

    const GLSurfaceFormat& GetFormat() const { return m_format; }
    bool IsOffscreen() const { return m_pbuffer != 0; }
    // True when the context was made through the context-attribute extension.
    bool MadeWithAttributes() const { return m_withAttributes; }

private:
    GLContext() = default;

    void* m_display = nullptr;
    void* m_context = nullptr;
    void* m_config = nullptr;
    unsigned long m_drawable = 0;
    unsigned long m_pbuffer = 0;
    GLSurfaceFormat m_format;
    GLContextRequest m_request;
    bool m_withAttributes = false;
};

// Held by whoever makes an engine context current or swaps its buffers, so that the main surface,
// the cache builder and the video upload never race in the driver.
std::mutex& OpenGLContextMutex();

} // namespace core
