#pragma once

namespace core {

// Size of the desktop and its horizontal pixel density, as the system-information text
// reports them.
struct ScreenMetrics {
    unsigned int width = 0;
    unsigned int height = 0;
    int dpi = 96;
};

// Reads the metrics of the default screen of the X display named by DISPLAY. Returns
// false, leaving `metrics` unchanged, when no display can be opened.
bool QueryScreenMetrics(ScreenMetrics& metrics);

} // namespace core
