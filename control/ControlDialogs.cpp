#include "ControlDialogs.h"

#include <gtk/gtk.h>

#include <vector>

namespace control {

namespace {

bool ToolkitReady() {
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// The filter's NUL-ended parts, up to the empty part that ends it.
std::vector<std::string> FilterParts(const std::string& filter) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < filter.size()) {
        const size_t end = filter.find('\0', start);
        const std::string part = filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty())
            break;
        parts.push_back(part);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return parts;
}

} // namespace

void ShowAboutBox() {
    if (!ToolkitReady())
        return;
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
                                               "Kelvra Control, Version 1.0");
    gtk_window_set_title(GTK_WINDOW(dialog), "About Kelvra Control");
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

bool ChooseWorldFile(const std::string& filter, std::string& path) {
    if (!ToolkitReady())
        return false;
    GtkWidget* dialog = gtk_file_chooser_dialog_new("Open", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    const std::vector<std::string> parts = FilterParts(filter);
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, parts[i].c_str());
        size_t start = 0;
        const std::string& patterns = parts[i + 1];
        while (start <= patterns.size()) {
            const size_t end = patterns.find(';', start);
            const std::string pattern = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!pattern.empty())
                gtk_file_filter_add_pattern(fileFilter, pattern == "*.*" ? "*" : pattern.c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), fileFilter);
    }
    bool chosen = false;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = name;
            g_free(name);
            chosen = true;
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

} // namespace control
