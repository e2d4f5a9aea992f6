/*
 * Reads the default screen's size in pixels and millimetres from the shared X connection and works
 * out the horizontal density.
 */
#include "platform/ScreenMetrics.h"

#include "platform/XConnection.h"

#include <X11/Xlib.h>

#include <cmath>

namespace core {

bool QueryScreenMetrics(ScreenMetrics& metrics) {
    Display* display = SharedXDisplay();
    if (!display)
        return false;
    const int screen = DefaultScreen(display);
    const int width = DisplayWidth(display, screen);
    const int height = DisplayHeight(display, screen);
    // 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
    const int widthMm = DisplayWidthMM(display, screen);
    // Nothing is written before this test, so a failure leaves the caller's values alone.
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
