#include "platform/gtk/UiFrame.h"

#include <gtest/gtest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <vector>

namespace {

// A touch event of the view, as the toolkit reads it from the X input extension.
void SendTouch(GtkWidget* view, GdkEventType type, double x, double y, bool emulatingPointer, int sequence) {
    GdkEvent* event = gdk_event_new(type);
    event->touch.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    event->touch.x = x;
    event->touch.y = y;
    event->touch.emulating_pointer = emulatingPointer;
    event->touch.sequence = reinterpret_cast<GdkEventSequence*>(static_cast<intptr_t>(sequence));
    event->touch.time = 1000;
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(view));
    gdk_event_set_device(event, gdk_seat_get_pointer(seat));
    gtk_widget_event(view, event);
    gdk_event_free(event);
}

// The first finger on the view is also the left mouse button, as the desktop's pointer emulation makes
// it; a second finger is a touch only. Every contact still reaches the touch handler.
TEST(UiFrameTouch, ThePointerEmulatingFingerAlsoPressesTheLeftButton) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    std::vector<uint32_t> messages;
    size_t batches = 0;
    platform::UiFrame::Handlers handlers;
    handlers.input = [&](const platform::UiMessage& message) { messages.push_back(message.message); };
    handlers.touch = [&](const std::vector<platform::UiTouchPoint>&, uint32_t) { ++batches; };
    auto frame = platform::UiFrame::Create("touch", -1, -1, 200, 150, {}, {}, true, true, handlers);
    ASSERT_TRUE(frame);
    GdkWindow* window = gdk_x11_window_lookup_for_display(gdk_display_get_default(),
                                                          static_cast<Window>(frame->GetRenderWindow()));
    ASSERT_NE(window, nullptr);
    gpointer data = nullptr;
    gdk_window_get_user_data(window, &data);
    GtkWidget* view = GTK_WIDGET(data);
    ASSERT_NE(view, nullptr);

    SendTouch(view, GDK_TOUCH_BEGIN, 20, 30, true, 1);
    SendTouch(view, GDK_TOUCH_BEGIN, 60, 30, false, 2);
    SendTouch(view, GDK_TOUCH_UPDATE, 25, 30, true, 1);
    SendTouch(view, GDK_TOUCH_END, 60, 30, false, 2);
    SendTouch(view, GDK_TOUCH_END, 25, 30, true, 1);
    EXPECT_EQ(batches, 5u);
    std::vector<uint32_t> buttons;
    for (uint32_t message : messages)
        if (message == 0x0201 || message == 0x0202)
            buttons.push_back(message);
    EXPECT_EQ(buttons, (std::vector<uint32_t>{0x0201, 0x0202})); // left down, left up: the first finger's
    size_t moves = 0;
    for (uint32_t message : messages)
        moves += message == 0x0200 ? 1 : 0;
    EXPECT_GE(moves, 1u);
}

} // namespace
