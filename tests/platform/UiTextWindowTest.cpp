#include "platform/gtk/UiTextWindow.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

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

} // namespace
