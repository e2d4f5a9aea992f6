#include "platform/gtk/UiFrame.h"
#include "support/GtkWidgetSearch.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

// After the test framework, whose own None the X headers' macro would break.
#include <X11/Xlib.h>

#include <cstdlib>
#include <functional>

namespace {

using testsupport::FindWidget;

int ScreenSaverTimeout(Display* display) {
    int timeout = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &timeout, &interval, &blanking, &exposures);
    return timeout;
}

void SetScreenSaverTimeout(Display* display, int timeout) {
    int ignored = 0, interval = 0, blanking = 0, exposures = 0;
    XGetScreenSaver(display, &ignored, &interval, &blanking, &exposures);
    XSetScreenSaver(display, timeout, interval, blanking, exposures);
    XSync(display, False);
}

// Full screen holds the screen saver off and hides the bars; leaving it, or closing the window in it, gives
// the saver its timing back, and the bars come back as the user last chose them, also a choice made while
// the screen was full.
TEST(UiFrameFullScreen, HoldsTheScreenSaverAndLeavesTheBarsAsChosen) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no X display";
    Display* display = XOpenDisplay(name);
    ASSERT_NE(nullptr, display);
    // A display without a screen saver gets one for the test, so that holding it off shows.
    const int saved = ScreenSaverTimeout(display);
    if (saved == 0)
        SetScreenSaverTimeout(display, 321);

    auto frame = platform::UiFrame::Create("full", -1, -1, 160, 120, {}, {}, true, true, {});
    ASSERT_TRUE(frame);
    auto* top = static_cast<GtkWidget*>(frame->GetNativeWindow());
    GtkWidget* toolbar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_TOOLBAR(w); });
    GtkWidget* indicator =
        FindWidget(top, [](GtkWidget* w) { return g_object_get_data(G_OBJECT(w), "kelvra-indicator") != nullptr; });
    ASSERT_NE(nullptr, toolbar);
    ASSERT_NE(nullptr, indicator);
    GtkWidget* statusBar = gtk_widget_get_parent(indicator);

    // The timing is the display's, shared with every program (other tests' players among them): what comes
    // back is what there was just before.
    frame->ShowToolbar(false);
    int before = ScreenSaverTimeout(display);
    frame->SetFullScreen(true);
    EXPECT_EQ(0, ScreenSaverTimeout(display)) << "no screen saver over a world in full screen";
    EXPECT_FALSE(gtk_widget_get_visible(statusBar));
    frame->SetFullScreen(false);
    EXPECT_EQ(before, ScreenSaverTimeout(display));
    EXPECT_FALSE(gtk_widget_get_visible(toolbar)) << "the hidden toolbar stays hidden";
    EXPECT_TRUE(gtk_widget_get_visible(statusBar));

    frame->SetFullScreen(true);
    frame->ShowToolbar(true);
    frame->ShowStatusBar(false);
    EXPECT_FALSE(gtk_widget_get_visible(toolbar)) << "nothing shows over the full screen";
    frame->SetFullScreen(false);
    EXPECT_TRUE(gtk_widget_get_visible(toolbar));
    EXPECT_FALSE(gtk_widget_get_visible(statusBar));

    before = ScreenSaverTimeout(display);
    frame->SetFullScreen(true);
    frame.reset();
    EXPECT_EQ(before, ScreenSaverTimeout(display)) << "closed in full screen";
    if (saved == 0)
        SetScreenSaverTimeout(display, saved);
    XCloseDisplay(display);
}

// Full screen at a screen size the display offers (its own one included) goes ahead; at one it does not
// offer the window stays as it was, the screen saver's timing given back.
TEST(UiFrameFullScreen, TakesOnlyAScreenSizeTheDisplayOffers) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no X display";
    Display* display = XOpenDisplay(name);
    ASSERT_NE(nullptr, display);
    // A display without a screen saver gets one for the test, so that holding it off shows.
    const int saved = ScreenSaverTimeout(display);
    if (saved == 0)
        SetScreenSaverTimeout(display, 321);
    const int width = DisplayWidth(display, DefaultScreen(display));
    const int height = DisplayHeight(display, DefaultScreen(display));

    auto frame = platform::UiFrame::Create("sizes", -1, -1, 160, 120, {}, {}, true, true, {});
    ASSERT_TRUE(frame);
    auto* top = static_cast<GtkWidget*>(frame->GetNativeWindow());
    GtkWidget* toolbar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_TOOLBAR(w); });
    ASSERT_NE(nullptr, toolbar);
    struct Case {
        int width;
        int height;
        bool taken;
    };
    for (const Case& c : {Case{-1, -1, true}, Case{0, 600, true}, Case{width, height, true},
                          Case{width + 7, height, false}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const int before = ScreenSaverTimeout(display);
        EXPECT_EQ(c.taken, frame->SetFullScreen(true, c.width, c.height));
        EXPECT_EQ(c.taken ? 0 : before, ScreenSaverTimeout(display));
        EXPECT_EQ(c.taken, !gtk_widget_get_visible(toolbar));
        EXPECT_EQ(width, DisplayWidth(display, DefaultScreen(display)));
        EXPECT_TRUE(frame->SetFullScreen(false));
        EXPECT_TRUE(gtk_widget_get_visible(toolbar));
    }
    frame.reset();
    if (saved == 0)
        SetScreenSaverTimeout(display, saved);
    XCloseDisplay(display);
}

} // namespace
