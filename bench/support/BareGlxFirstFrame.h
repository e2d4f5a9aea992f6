#pragma once

// The least a program does to show a box: display opened, window and context made, one box drawn and
// finished, everything closed again. The start-up benchmarks' floor, in their own process and (as the
// program kelvra_bare_glx) in a process of its own.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace benchsupport {

// False when the display or GLX refuses.
inline bool BareGlxFirstFrame() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, None};
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
    bool drawn = false;
    if (visual) {
        const Window rootWindow = RootWindow(display, visual->screen);
        XSetWindowAttributes windowAttributes{};
        windowAttributes.colormap = XCreateColormap(display, rootWindow, visual->visual, AllocNone);
        const Window window = XCreateWindow(display, rootWindow, 0, 0, 640, 480, 0, visual->depth,
                                            InputOutput, visual->visual, CWColormap, &windowAttributes);
        XMapWindow(display, window);
        GLXContext context = glXCreateContext(display, visual, nullptr, True);
        if (context && glXMakeCurrent(display, window, context)) {
            glViewport(0, 0, 640, 480);
            glEnable(GL_DEPTH_TEST);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glFrustum(-0.1, 0.1, -0.075, 0.075, 0.1, 100);
            glMatrixMode(GL_MODELVIEW);
            glTranslatef(0, 0, -8);
            glBegin(GL_QUADS);
            for (int face = 0; face < 6; ++face) {
                const float s = face % 2 ? 1.0f : -1.0f;
                const int axis = face / 2;
                for (int corner = 0; corner < 4; ++corner) {
                    float p[3];
                    p[axis] = s;
                    p[(axis + 1) % 3] = corner < 2 ? -1.0f : 1.0f;
                    p[(axis + 2) % 3] = corner == 0 || corner == 3 ? -1.0f : 1.0f;
                    glVertex3fv(p);
                }
            }
            glEnd();
            glXSwapBuffers(display, window);
            glFinish();
            drawn = true;
            glXMakeCurrent(display, None, nullptr);
        }
        if (context)
            glXDestroyContext(display, context);
        XDestroyWindow(display, window);
        XFreeColormap(display, windowAttributes.colormap);
        XFree(visual);
    }
    XCloseDisplay(display);
    return drawn;
}

} // namespace benchsupport
