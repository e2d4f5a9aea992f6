#include "app/XTestPointer.h"

#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>

namespace apptest {

namespace {

Display* ToolkitDisplay() {
    GdkDisplay* display = gdk_display_get_default();
    return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
}

} // namespace

void MoveScreenPointer(int x, int y) {
    if (Display* display = ToolkitDisplay()) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
    }
}

void PressScreenPointer(unsigned button, bool press) {
    if (Display* display = ToolkitDisplay()) {
        XTestFakeButtonEvent(display, button, press ? True : False, CurrentTime);
        XFlush(display);
    }
}

void LetKeyboardFollowScreenPointer() {
    if (Display* display = ToolkitDisplay()) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XFlush(display);
    }
}

} // namespace apptest
