#pragma once

// Finding widgets inside a GTK window from a test.
#include <gtk/gtk.h>

#include <functional>

namespace testsupport {

// The first widget at or below `widget` that `match` accepts, depth first, hidden ones too.
inline GtkWidget* FindWidget(GtkWidget* widget, const std::function<bool(GtkWidget*)>& match) {
    if (match(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && !found; child = child->next)
            found = FindWidget(GTK_WIDGET(child->data), match);
        g_list_free(children);
    }
    return found;
}

} // namespace testsupport
