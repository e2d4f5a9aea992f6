#pragma once

namespace core {

// The main window's stored place and size (negative, as kUseDefault, where none is given) fitted to the screen as a
// window manager fits a window: no wider or taller than the screen, and a given corner moved so that the
// window lies on it. A size of billions of pixels would otherwise be asked of the X server and the GL
// driver as it stands.
struct WindowPlacement {
    int x;
    int y;
    int width;
    int height;

    void FitToScreen(int screenWidth, int screenHeight);
};

} // namespace core
