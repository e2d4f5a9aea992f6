/*
 * Creates OpenGL contexts through GLX on the process's shared X connection, drawing either to a
 * caller's window or to an off-screen pbuffer. Create chooses a framebuffer configuration, records
 * what it really offers, makes the surface and then the context, and returns with that context
 * current on the calling thread. Handles are stored in the object as soon as they exist, so an
 * early return lets the destructor free what was made. Optional GLX features are looked up by
 * extension name at each use, and the connection itself is never closed here.
 */
#include "platform/gl/GLContext.h"

#include "platform/XConnection.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace core {

namespace {

// GLX_ARB_create_context and friends, written out so that older headers still build.
constexpr int kContextMajorVersion = 0x2091;
constexpr int kContextMinorVersion = 0x2092;
constexpr int kContextFlags = 0x2094;
constexpr int kContextProfileMask = 0x9126;
constexpr int kContextDebugBit = 0x0001;
constexpr int kContextForwardBit = 0x0002;
// Same value as the forward bit, but it belongs to the profile mask attribute, not to the flags.
constexpr int kContextCompatibilityBit = 0x0002;

using CreateContextAttribsFn = GLXContext (*)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
using SwapIntervalExtFn = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesaFn = int (*)(unsigned int);
using GetGpuIdsFn = unsigned int (*)(unsigned int, unsigned int*);

// A refused context request raises an X error; without a handler of our own Xlib ends the process.
std::mutex g_glxErrorMutex;
// Cleared just before a context request and read just after it, with the mutex above held
// throughout.
bool g_glxErrorSeen = false;
int RecordGlxError(Display*, XErrorEvent*) {
    g_glxErrorSeen = true;
    return 0;
}

// Matches whole names in the space-separated list. A plain strstr for GLX_EXT_swap_control would
// also hit GLX_EXT_swap_control_tear; there the character after the match is '_', so the search
// moves on to the next hit.
bool HasGlxExtension(Display* display, const char* name) {
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    if (!list)
        return false;
    const size_t length = std::strlen(name);
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool startOk = at == list || at[-1] == ' ';
        const char end = at[length];
        if (startOk && (end == ' ' || end == '\0'))
            return true;
    }
    return false;
}

// Gives 0 when the query fails, which callers read as an absent feature.
int ConfigValue(Display* display, GLXFBConfig config, int attribute) {
    int value = 0;
    glXGetFBConfigAttrib(display, config, attribute, &value);
    return value;
}

// The first config the server ranks best that fits the surface: a window needs its own visual.
GLXFBConfig ChooseConfig(Display* display, const GLContextRequest& request, Window window) {
    // Sizes are minimums, while the double-buffer setting must match exactly. 24 colour bits ask
    // for at least 8 per channel, 16 bits for at least 5, as the division rounds down.
    std::vector<int> attributes = {GLX_X_RENDERABLE, True,
                                   GLX_RENDER_TYPE, GLX_RGBA_BIT,
                                   GLX_DRAWABLE_TYPE, window ? GLX_WINDOW_BIT : GLX_PBUFFER_BIT,
                                   GLX_RED_SIZE, request.colorBits / 3,
                                   GLX_GREEN_SIZE, request.colorBits / 3,
                                   GLX_BLUE_SIZE, request.colorBits / 3,
                                   GLX_ALPHA_SIZE, request.alphaBits,
                                   GLX_DEPTH_SIZE, request.depthBits,
                                   GLX_STENCIL_SIZE, request.stencilBits,
                                   GLX_DOUBLEBUFFER, request.doubleBuffer ? True : False};
    // Asked for only when wanted; a request without samples leaves GLX to prefer configurations
    // that have none.
    if (request.samples > 0) {
        attributes.insert(attributes.end(), {GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, request.samples});
    }
    attributes.push_back(None);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, DefaultScreen(display), attributes.data(), &count);
    if (!configs)
        return nullptr;
    GLXFBConfig chosen = nullptr;
    // 0 means that any visual will do, as for a pbuffer, which has no window to match.
    VisualID wanted = 0;
    if (window) {
        XWindowAttributes windowAttributes;
        if (XGetWindowAttributes(display, window, &windowAttributes) && windowAttributes.visual)
            wanted = XVisualIDFromVisual(windowAttributes.visual);
    }
    // The server ranks deeper colour first; the asked depth wins where it exists.
    GLXFBConfig exact = nullptr;
    // The first fitting entry is kept as a fallback while the search goes on for the exact depth.
    // With 24 bits asked and a 10-bit red listed first, the 10-bit entry becomes chosen, and the
    // first 8-bit one after it replaces it. If no 8-bit entry fits, the 10-bit one is returned.
    for (int i = 0; i < count && !exact; ++i) {
        if (wanted && static_cast<VisualID>(ConfigValue(display, configs[i], GLX_VISUAL_ID)) != wanted)
            continue;
        if (!chosen)
            chosen = configs[i];
        if (ConfigValue(display, configs[i], GLX_RED_SIZE) == request.colorBits / 3)
            exact = configs[i];
    }
    if (exact)
        chosen = exact;
    // Frees only the array; the configuration handles taken from it stay valid.
    XFree(configs);
    return chosen;
}

// Tries the attribute-based call first and falls back to the plain one, which cannot carry a
// version, flags or a profile. withAttributes tells the caller which of them made the context.
GLXContext MakeContext(Display* display, GLXFBConfig config, const GLContextRequest& request, GLXContext share,
                       bool& withAttributes) {
    withAttributes = false;
    auto createWithAttributes = reinterpret_cast<CreateContextAttribsFn>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCreateContextAttribsARB")));
    GLXContext context = nullptr;
    // Both tests are needed: glXGetProcAddressARB may return a pointer even for a function the
    // server does not support.
    if (createWithAttributes && HasGlxExtension(display, "GLX_ARB_create_context")) {
        std::vector<int> attributes;
        if (request.explicitVersion) {
            int flags = 0;
            if (request.forwardCompatible)
                flags |= kContextForwardBit;
            if (request.debug)
                flags |= kContextDebugBit;
            attributes = {kContextMajorVersion, request.majorVersion, kContextMinorVersion, request.minorVersion,
                          kContextFlags, flags};
        } else {
            // With no version named, the driver may give any version compatible with OpenGL 1.0,
            // in practice a recent one.
            attributes = {kContextFlags, 0};
        }
        // The profile attribute is defined by a separate extension, and a server without it may
        // reject the whole request.
        if (HasGlxExtension(display, "GLX_ARB_create_context_profile"))
            attributes.insert(attributes.end(), {kContextProfileMask, kContextCompatibilityBit});
        attributes.push_back(None);
        // Xlib has one error handler for the whole process, so two threads swapping it at once
        // could restore the wrong one.
        std::lock_guard<std::mutex> lock(g_glxErrorMutex);
        // Errors arrive late. This delivers those of earlier requests to the handler they belong
        // to, before ours is installed.
        XSync(display, False);
        g_glxErrorSeen = false;
        auto previous = XSetErrorHandler(RecordGlxError);
        context = createWithAttributes(display, config, share, True, attributes.data());
        // Waits until the server has answered the request; without it a refusal could arrive after
        // the old handler is back.
        XSync(display, False);
        XSetErrorHandler(previous);
        // The client side can hand out a context although the server refused it, so a recorded
        // error discards it and leads to the fallback.
        if (g_glxErrorSeen && context) {
            glXDestroyContext(display, context);
            context = nullptr;
        }
        withAttributes = context != nullptr;
    }
    if (!context)
        context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, share, True);
    return context;
}

} // namespace

// Built at the first call, so it can be used even while other statics are being initialised.
std::mutex& OpenGLContextMutex() {
    static std::mutex mutex;
    return mutex;
}

// Also runs on objects that Create abandoned halfway, so each handle is tested. A window passed in
// by the caller is not destroyed; only a pbuffer is owned.
GLContext::~GLContext() {
    Display* display = static_cast<Display*>(m_display);
    if (!display)
        return;
    // GLX puts off destroying a context that is still current, so it is released from this thread
    // first.
    if (m_context && glXGetCurrentContext() == static_cast<GLXContext>(m_context))
        glXMakeContextCurrent(display, None, None, nullptr);
    if (m_context)
        glXDestroyContext(display, static_cast<GLXContext>(m_context));
    if (m_pbuffer)
        glXDestroyPbuffer(display, m_pbuffer);
}

std::unique_ptr<GLContext> GLContext::Create(const GLContextRequest& request, uintptr_t window, int width, int height,
                                             const GLContext* share, Failure& failure) {
    failure = Failure::Ok;
    // The connection stays open for the life of the process: the GL driver keeps per-display state that a
    // close and reopen confuses.
    Display* display = SharedXDisplay();
    if (!display) {
        failure = Failure::NoDisplay;
        return nullptr;
    }
    std::unique_ptr<GLContext> result(new GLContext);
    // Set before anything else is created, because the destructor does nothing without a display.
    result->m_display = display;
    result->m_request = request;
    GLXFBConfig config = ChooseConfig(display, request, static_cast<Window>(window));
    // Comes after ChooseConfig, whose GLX calls load the driver, and before the failure return, so
    // that the driver is kept in that case too.
    KeepGLDriverLoaded();
    if (!config) {
        failure = Failure::NoFormat;
        return nullptr;
    }
    result->m_config = config;
    // Filled from the chosen configuration, not from the request, since it may hold more than was
    // asked.
    GLSurfaceFormat& format = result->m_format;
    // Alpha is counted apart: 8 + 8 + 8 gives 24. The accumulation total below does include its
    // alpha, so four 16-bit channels give 64.
    format.colorBits = ConfigValue(display, config, GLX_RED_SIZE) + ConfigValue(display, config, GLX_GREEN_SIZE) +
                       ConfigValue(display, config, GLX_BLUE_SIZE);
    format.alphaBits = ConfigValue(display, config, GLX_ALPHA_SIZE);
    format.depthBits = ConfigValue(display, config, GLX_DEPTH_SIZE);
    format.stencilBits = ConfigValue(display, config, GLX_STENCIL_SIZE);
    format.accumBits = ConfigValue(display, config, GLX_ACCUM_RED_SIZE) +
                       ConfigValue(display, config, GLX_ACCUM_GREEN_SIZE) +
                       ConfigValue(display, config, GLX_ACCUM_BLUE_SIZE) +
                       ConfigValue(display, config, GLX_ACCUM_ALPHA_SIZE);
    format.auxBuffers = ConfigValue(display, config, GLX_AUX_BUFFERS);
    format.samples = ConfigValue(display, config, GLX_SAMPLE_BUFFERS) ? ConfigValue(display, config, GLX_SAMPLES) : 0;
    format.doubleBuffer = ConfigValue(display, config, GLX_DOUBLEBUFFER) != 0;
    // Only a configuration marked slow counts as unaccelerated; one marked non-conformant still
    // passes.
    format.accelerated = ConfigValue(display, config, GLX_CONFIG_CAVEAT) != GLX_SLOW_CONFIG;

    if (window) {
        result->m_drawable = window;
    } else {
        // Width and height are raised to at least 1, so that zero or negative sizes still give a
        // usable surface. Preserved contents keep the server from discarding the pixels when it
        // runs short of memory.
        const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width > 0 ? width : 1, GLX_PBUFFER_HEIGHT,
                                         height > 0 ? height : 1, GLX_PRESERVED_CONTENTS, True, None};
        result->m_pbuffer = glXCreatePbuffer(display, config, pbufferAttributes);
        if (!result->m_pbuffer) {
            failure = Failure::NoSurface;
            return nullptr;
        }
        result->m_drawable = result->m_pbuffer;
    }
    GLXContext shared = share ? static_cast<GLXContext>(share->m_context) : nullptr;
    result->m_context = MakeContext(display, config, request, shared, result->m_withAttributes);
    if (!result->m_context) {
        failure = Failure::NoContext;
        return nullptr;
    }
    // Replaces whatever context the calling thread had current. If it fails, the result is
    // destroyed on return.
    if (!result->MakeCurrent()) {
        failure = Failure::NotCurrent;
        return nullptr;
    }
    return result;
}

// Makes a partner that shares objects with the given context and draws to a 1 by 1 pbuffer,
// keeping the version and flags of the original request. It needs neither a back buffer nor
// samples, as its surface is never shown. The new context is current on return, so a caller that
// goes on with the old one must make that current again.
std::unique_ptr<GLContext> GLContext::CreateSecondary(const GLContext& share, Failure& failure) {
    GLContextRequest request = share.m_request;
    request.doubleBuffer = false;
    request.samples = 0;
    return Create(request, 0, 1, 1, &share, failure);
}

bool GLContext::MakeCurrent() {
    return glXMakeContextCurrent(static_cast<Display*>(m_display), m_drawable, m_drawable,
                                 static_cast<GLXContext>(m_context)) == True;
}

// Tells about the calling thread only; a context current on another thread answers false.
bool GLContext::IsCurrent() const {
    return m_context && glXGetCurrentContext() == static_cast<GLXContext>(m_context);
}

bool GLContext::AnyCurrent() {
    return glXGetCurrentContext() != nullptr;
}

// Takes the display from the current context, so a thread without one is left alone.
void GLContext::ReleaseCurrent() {
    if (Display* display = glXGetCurrentDisplay())
        glXMakeContextCurrent(display, None, None, nullptr);
}

void GLContext::SwapBuffers() {
    glXSwapBuffers(static_cast<Display*>(m_display), m_drawable);
}

bool GLContext::HasSwapControl() const {
    Display* display = static_cast<Display*>(m_display);
    return HasGlxExtension(display, "GLX_EXT_swap_control") || HasGlxExtension(display, "GLX_MESA_swap_control");
}

bool GLContext::HasAdaptiveSwap() const {
    return HasGlxExtension(static_cast<Display*>(m_display), "GLX_EXT_swap_control_tear");
}

// Prefers the EXT call, which sets the interval of this drawable. The MESA call names no drawable
// and works on the current context, so this one should be current. False means that neither was
// available or that the MESA call reported an error.
bool GLContext::SetSwapInterval(int interval) {
    Display* display = static_cast<Display*>(m_display);
    if (HasGlxExtension(display, "GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalExtFn>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (set) {
            // A negative interval asks for adaptive swapping, which needs the tear extension;
            // without it, -1 becomes 1, plain synchronisation.
            if (interval < 0 && !HasAdaptiveSwap())
                interval = 1;
            set(display, m_drawable, interval);
            return true;
        }
    }
    if (HasGlxExtension(display, "GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalMesaFn>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        // The MESA form knows no adaptive swap.
        if (set)
            return set(static_cast<unsigned int>(interval < 0 ? 1 : interval)) == 0;
    }
    return false;
}

std::string GLContext::GetPlatformExtensions() const {
    Display* display = static_cast<Display*>(m_display);
    const char* list = glXQueryExtensionsString(display, DefaultScreen(display));
    return list ? list : "";
}

bool GLContext::HasPlatformExtension(const std::string& name) const {
    return HasGlxExtension(static_cast<Display*>(m_display), name.c_str());
}

// No value means the question cannot be asked here, which differs from an answer of 0.
std::optional<int> GLContext::CountAssociatedGpus() const {
    if (!HasGlxExtension(static_cast<Display*>(m_display), "GLX_AMD_gpu_association"))
        return std::nullopt;
    auto getIds = reinterpret_cast<GetGpuIdsFn>(
        glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXGetGPUIDsAMD")));
    if (!getIds)
        return std::nullopt;
    // The array's size is passed along to bound what is written; the ids are dropped and only the
    // returned count is used.
    unsigned int ids[16] = {};
    return static_cast<int>(getIds(16, ids));
}

} // namespace core
