#include "app/SilentClipboardOwner.h"

#include <X11/Xlib.h>

namespace apptest {

SilentClipboardOwner::SilentClipboardOwner() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_display = display;
    const Window owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    XSync(display, False);
    m_owns = XGetSelectionOwner(display, clipboard) == owner;
}

void SilentClipboardOwner::RefuseWaitingRequests() {
    auto* display = static_cast<Display*>(m_display);
    if (!display)
        return;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest)
            continue;
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent refusal{};
        refusal.xselection.type = SelectionNotify;
        refusal.xselection.requestor = request.requestor;
        refusal.xselection.selection = request.selection;
        refusal.xselection.target = request.target;
        refusal.xselection.property = None;
        refusal.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, NoEventMask, &refusal);
    }
    XFlush(display);
}

SilentClipboardOwner::~SilentClipboardOwner() {
    if (m_display)
        XCloseDisplay(static_cast<Display*>(m_display));
}

} // namespace apptest
