#include "platform/gtk/UiFrame.h"

#include <gtest/gtest.h>

// After the test framework, whose own None the X headers' macro would break.
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

// A frame left to the process exit keeps its window on the screen, and what it is sent afterwards
// reaches none of the handlers, whose owner is gone by then.
TEST(UiFrameExit, AFrameLeftToTheExitKeepsItsWindowAndCallsNoHandler) {
    const char* name = std::getenv("DISPLAY");
    if (!name || !*name)
        GTEST_SKIP() << "no X display";
    int drops = 0;
    platform::UiFrame::Handlers handlers;
    handlers.filesDropped = [&drops](const std::vector<std::string>&, int, int) { ++drops; };
    auto frame = platform::UiFrame::Create("left", -1, -1, 64, 48, {}, {}, true, true, handlers);
    ASSERT_TRUE(frame);
    platform::UiFrame* left = frame.get();
    left->DropUris({"file:///tmp/a.wrl"}, 1, 1);
    ASSERT_EQ(1, drops);

    platform::UiFrame::LeaveToProcessExit(std::move(frame));
    left->DropUris({"file:///tmp/a.wrl"}, 1, 1);
    platform::DispatchAllUiEvents();
    EXPECT_EQ(1, drops);
    Display* display = XOpenDisplay(name);
    ASSERT_NE(nullptr, display);
    XWindowAttributes attributes;
    EXPECT_TRUE(XGetWindowAttributes(display, static_cast<Window>(left->GetRenderWindow()), &attributes));
    EXPECT_EQ(IsViewable, attributes.map_state);
    XCloseDisplay(display);
}

} // namespace
