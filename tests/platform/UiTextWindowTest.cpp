#include "platform/gtk/UiTextWindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>
#include <utility>

namespace {

GtkTextView* FindTextView(GtkWidget* widget) {
    if (GTK_IS_TEXT_VIEW(widget))
        return GTK_TEXT_VIEW(widget);
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkTextView* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child && !found; child = child->next)
        found = FindTextView(GTK_WIDGET(child->data));
    g_list_free(children);
    return found;
}

// A line far longer than the window is wrapped at its edge: the text needs no wider view than the window.
TEST(UiTextWindow, ALongLineWrapsAtTheWindowsEdge) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    auto window = platform::UiTextWindow::Create("Console", {"edit-copy"}, [](int) {});
    ASSERT_TRUE(window);
    window->SetText(std::string(2000, 'x') + "\n");
    window->Show(nullptr);
    while (gtk_events_pending())
        gtk_main_iteration();
    GtkTextView* view = FindTextView(static_cast<GtkWidget*>(window->GetNativeWindow()));
    ASSERT_NE(view, nullptr);
    EXPECT_NE(gtk_text_view_get_wrap_mode(view), GTK_WRAP_NONE);
    int windowWidth = 0, windowHeight = 0;
    gtk_window_get_size(GTK_WINDOW(window->GetNativeWindow()), &windowWidth, &windowHeight);
    GtkRequisition natural;
    gtk_widget_get_preferred_size(GTK_WIDGET(view), nullptr, &natural);
    EXPECT_LE(natural.width, windowWidth);
    window->Hide();
}

// Shown, and again when it comes back to the front, the window lets no button hold the keyboard (a key
// pressed in it would press that button) and no text stays selected.
TEST(UiTextWindow, NoButtonHoldsTheKeyboardWhenTheWindowComesUp) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    auto window = platform::UiTextWindow::Create("Console", {"edit-copy", "edit-clear"}, [](int) {});
    ASSERT_TRUE(window);
    auto* toplevel = static_cast<GtkWidget*>(window->GetNativeWindow());
    window->SetText("one\ntwo\n");
    window->Show(nullptr);
    while (gtk_events_pending())
        gtk_main_iteration();
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(toplevel)), nullptr);
    GtkTextView* view = FindTextView(toplevel);
    ASSERT_NE(view, nullptr);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(view);
    EXPECT_FALSE(gtk_text_buffer_get_has_selection(buffer));

    // Text selected and a button holding the keyboard, then the window comes to the front again.
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gtk_text_buffer_select_range(buffer, &start, &end);
    gtk_widget_child_focus(toplevel, GTK_DIR_TAB_FORWARD);
    ASSERT_NE(gtk_window_get_focus(GTK_WINDOW(toplevel)), nullptr);
    GdkEvent* activation = gdk_event_new(GDK_FOCUS_CHANGE);
    activation->focus_change.in = TRUE;
    activation->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(toplevel)));
    gtk_widget_send_focus_change(toplevel, activation);
    gdk_event_free(activation);
    EXPECT_EQ(gtk_window_get_focus(GTK_WINDOW(toplevel)), nullptr);
    EXPECT_FALSE(gtk_text_buffer_get_has_selection(buffer));
    window->Hide();
}

// Hidden and shown again, the window comes back at its first size, as a new window would.
TEST(UiTextWindow, ShownAgainItHasItsFirstSize) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    auto window = platform::UiTextWindow::Create("Console", {"edit-copy"}, [](int) {});
    ASSERT_TRUE(window);
    auto* toplevel = GTK_WINDOW(window->GetNativeWindow());
    // The size the window has once the display has answered, or after two seconds (a negative width: at once).
    const auto sizeAfter = [toplevel](int wantedWidth) {
        int width = 0, height = 0;
        for (int i = 0; i < 200; ++i) {
            while (gtk_events_pending())
                gtk_main_iteration();
            gtk_window_get_size(toplevel, &width, &height);
            if (wantedWidth < 0 || width == wantedWidth)
                break;
            g_usleep(10000);
        }
        return std::make_pair(width, height);
    };
    window->Show(nullptr);
    const auto first = sizeAfter(-1);
    gtk_window_resize(toplevel, first.first + 200, first.second + 100);
    ASSERT_EQ(sizeAfter(first.first + 200).first, first.first + 200);
    window->Hide();
    window->Show(nullptr);
    EXPECT_EQ(sizeAfter(first.first), first);
    window->Hide();
}

} // namespace
