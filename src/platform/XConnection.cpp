#include "platform/XConnection.h"

#include <X11/Xlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace core {

_XDisplay* SharedXDisplay() {
    static std::mutex mutex;
    static Display* display = nullptr;
    std::lock_guard<std::mutex> lock(mutex);
    if (!display) {
        // XOpenDisplay(nullptr) would fall back to a default; without DISPLAY there is no desktop.
        const char* name = std::getenv("DISPLAY");
        if (!name || !*name)
            return nullptr;
        display = XOpenDisplay(name);
    }
    return display;
}

void KeepGLDriverLoaded() {
    static std::atomic<bool> kept{false};
    if (kept.load())
        return;
    // Mesa's, the GLX driver of these machines; a driver that is not loaded is left alone. The handle is
    // never closed.
    if (dlopen("libGLX_mesa.so.0", RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
        kept = true;
}

} // namespace core
