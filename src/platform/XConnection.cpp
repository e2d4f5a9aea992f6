#include "platform/XConnection.h"

#include <X11/Xlib.h>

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

} // namespace core
