#include "platform/ScreenMetrics.h"

#include <X11/Xlib.h>

#include <cmath>
#include <cstdlib>

namespace core {

bool QueryScreenMetrics(ScreenMetrics& metrics) {
    // XOpenDisplay(nullptr) would fall back to a default; without DISPLAY there is no desktop.
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        return false;
    Display* display = XOpenDisplay(name);
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    const int widthMm = DisplayWidthMM(display, screen);
    XCloseDisplay(display);
    if (width <= 0 || height <= 0)
        return false;
    metrics.width = static_cast<unsigned int>(width);
    metrics.height = static_cast<unsigned int>(height);
    // A display that reports no physical size keeps the conventional 96.
    if (widthMm > 0)
        metrics.dpi = static_cast<int>(std::lround(width * 25.4 / widthMm));
    return true;
}

} // namespace core
