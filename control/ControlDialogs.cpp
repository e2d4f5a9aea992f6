/*
 * Builds each dialog from GTK widgets, runs it in a nested main loop with gtk_dialog_run, copies
 * out what the user entered and then destroys it. ToolkitReady guards each entry point, so without
 * a display no widget is made and the caller gets a plain return, false or Unavailable. Results
 * must be copied before gtk_widget_destroy, because the widgets own their text. The caller's
 * string is written only after the user accepted.
 */
#include "ControlDialogs.h"

#include <gtk/gtk.h>

#include <vector>

namespace control {

namespace {

bool ToolkitReady() {
    // Initialised once, on the first dialog; a failure is remembered too, so a display that
    // appears later is not noticed.
    static const bool ready = gtk_init_check(nullptr, nullptr);
    return ready;
}

// The filter's NUL-ended parts, up to the empty part that ends it.
std::vector<std::string> FilterParts(const std::string& filter) {
    // "Worlds\0*.wrl;*.x3d\0\0" gives "Worlds" and "*.wrl;*.x3d". The string must be built with
    // its length: made from a plain char pointer it would end at the first NUL.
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
    // Takes description and patterns two at a time; a last description without patterns is
    // dropped.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        GtkFileFilter* fileFilter = gtk_file_filter_new();
        gtk_file_filter_set_name(fileFilter, parts[i].c_str());
        size_t start = 0;
        const std::string& patterns = parts[i + 1];
        // After a trailing ';' start equals the size, where substr still gives an empty pattern,
        // which is skipped.
        while (start <= patterns.size()) {
            const size_t end = patterns.find(';', start);
            const std::string pattern = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // As a glob "*.*" matches only names with a dot, so "*" stands in to show every file.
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
        // The name is null when the choice has no local path; the result is then false and `path`
        // stays as it was.
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            path = name;
            g_free(name);
            chosen = true;
        }
    }
    gtk_widget_destroy(dialog);
    return chosen;
}

namespace {

struct PageWidgets {
    GtkWidget* field;
    const std::function<void(std::string&)>* browse;
};

void OnBrowse(GtkButton*, gpointer data) {
    auto* widgets = static_cast<PageWidgets*>(data);
    // Copied, because the entry owns its text and replaces it in the set_text below.
    std::string text = gtk_entry_get_text(GTK_ENTRY(widgets->field));
    (*widgets->browse)(text);
    gtk_entry_set_text(GTK_ENTRY(widgets->field), text.c_str());
}

} // namespace

DialogResult ShowPropertyPageDialog(std::string& field, const std::function<void(std::string&)>& browse) {
    if (!ToolkitReady())
        return DialogResult::Unavailable;
    GtkWidget* dialog = gtk_dialog_new_with_buttons("General", nullptr, GTK_DIALOG_MODAL, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 12);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    GtkWidget* label = gtk_label_new("Url :");
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    GtkWidget* entry = gtk_entry_new();
    gtk_widget_set_name(entry, "2001");
    gtk_entry_set_text(GTK_ENTRY(entry), field.c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 32);
    GtkWidget* button = gtk_button_new_with_label("Browse");
    gtk_widget_set_name(button, "2002");
    // The handler gets a pointer to this local, which is valid because clicks arrive only while
    // gtk_dialog_run below is running.
    PageWidgets widgets{entry, &browse};
    g_signal_connect(button, "clicked", G_CALLBACK(OnBrowse), &widgets);
    gtk_grid_attach(GTK_GRID(grid), label, 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), entry, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), button, 2, 0, 1, 1);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
    gtk_widget_show_all(dialog);
    // Closing the window gives another response than OK and so counts as Cancelled. What Browse
    // put in the entry is then lost, and `field` keeps its old text.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (confirmed)
        field = gtk_entry_get_text(GTK_ENTRY(entry));
    gtk_widget_destroy(dialog);
    return confirmed ? DialogResult::Confirmed : DialogResult::Cancelled;
}

} // namespace control
