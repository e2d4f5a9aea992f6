#include "platform/gl/GLContext.h"
#include "platform/gtk/UiFrame.h"

#include <gtest/gtest.h>

// After the test framework, whose own None the X headers' macro would break.
#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

// The view's visual is chosen on the GL contexts' connection and found on the toolkit's by its id: the
// view's window must carry exactly the visual GLX picks for a double-buffered view with depth and stencil
// (on a server whose default visual has neither, a lookup that missed would leave GL nothing to draw into),
// and a context made for that window must draw into it.
TEST(UiFrameView, ViewWindowHasTheVisualGlxChoosesAndAContextDrawsIntoIt) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no X display";
    // Room for the menu bar, toolbar and status bar around a view that the pixel below falls in.
    auto frame = platform::UiFrame::Create("view", -1, -1, 160, 120, {}, {}, true, true, {});
    ASSERT_TRUE(frame);
    const auto view = static_cast<Window>(frame->GetRenderWindow());
    ASSERT_NE(0u, view);

    Display* display = XOpenDisplay(name);
    ASSERT_NE(nullptr, display);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
    XVisualInfo* chosen = glXChooseVisual(display, DefaultScreen(display), attributes);
    ASSERT_NE(nullptr, chosen);
    XWindowAttributes windowAttributes;
    ASSERT_TRUE(XGetWindowAttributes(display, view, &windowAttributes));
    EXPECT_EQ(chosen->visualid, XVisualIDFromVisual(windowAttributes.visual));
    XFree(chosen);
    XCloseDisplay(display);

    core::GLContext::Failure failure = core::GLContext::Failure::Ok;
    auto context = core::GLContext::Create(core::GLContextRequest{}, view, 160, 120, nullptr, failure);
    ASSERT_TRUE(context) << static_cast<int>(failure);
    EXPECT_TRUE(context->GetFormat().doubleBuffer);
    EXPECT_GE(context->GetFormat().depthBits, 24);
    EXPECT_GE(context->GetFormat().stencilBits, 8);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadBuffer(GL_BACK);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(0, pixel[0]);
    EXPECT_EQ(255, pixel[1]);
    context.reset();
}

// A view made for a multisampled drawing gets a visual with sample buffers where the server has one, so
// that the render engine's multisampled context can be made for its window (it draws only to the window's
// own visual); a view asked for none keeps a plain one.
TEST(UiFrameView, AViewAskedForSamplesTakesAMultisampledVisual) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no X display";
    Display* display = XOpenDisplay(name);
    ASSERT_NE(nullptr, display);
    int multisampled[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, 1, None};
    XVisualInfo* any = glXChooseVisual(display, DefaultScreen(display), multisampled);
    XCloseDisplay(display);
    if (!any)
        GTEST_SKIP() << "the server has no multisampled visual";
    XFree(any);
    for (const int samples : {3, 0}) {
        SCOPED_TRACE(samples);
        auto frame = platform::UiFrame::Create("samples", -1, -1, 160, 120, {}, {}, true, true, {}, samples);
        ASSERT_TRUE(frame);
        const auto view = static_cast<Window>(frame->GetRenderWindow());
        ASSERT_NE(0u, view);
        core::GLContextRequest request;
        request.samples = samples;
        core::GLContext::Failure failure = core::GLContext::Failure::Ok;
        auto context = core::GLContext::Create(request, view, 160, 120, nullptr, failure);
        ASSERT_TRUE(context) << static_cast<int>(failure);
        if (samples > 0)
            EXPECT_GE(context->GetFormat().samples, samples);
        else
            EXPECT_EQ(context->GetFormat().samples, 0);
        context.reset();
    }
}

} // namespace
