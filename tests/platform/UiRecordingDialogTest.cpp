#include "platform/gtk/UiRecordingDialog.h"


#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

struct SeenDialog {
    std::vector<std::string> groups;
    // Each label's text and whether it is enabled.
    std::map<std::string, bool> labels;
    bool found = false;
};

void CollectDialog(GtkWidget* widget, SeenDialog& seen) {
    if (GTK_IS_FRAME(widget) && gtk_frame_get_label(GTK_FRAME(widget)))
        seen.groups.push_back(gtk_frame_get_label(GTK_FRAME(widget)));
    if (GTK_IS_LABEL(widget) && !GTK_IS_FRAME(gtk_widget_get_parent(widget)))
        seen.labels[gtk_label_get_text(GTK_LABEL(widget))] = gtk_widget_is_sensitive(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            CollectDialog(GTK_WIDGET(child->data), seen);
        g_list_free(children);
    }
}

gboolean ReadAndCancel(gpointer data) {
    auto* seen = static_cast<SeenDialog*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item; item = item->next) {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (GTK_IS_DIALOG(item->data) && title && std::string(title) == "Recording Settings" &&
            gtk_widget_get_visible(GTK_WIDGET(item->data))) {
            CollectDialog(GTK_WIDGET(item->data), *seen);
            seen->found = true;
            gtk_dialog_response(GTK_DIALOG(item->data), GTK_RESPONSE_CANCEL);
        }
    }
    g_list_free(windows);
    return seen->found ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// The dialog groups its controls under the titles users know, and the labels of a disabled control are
// disabled with it: here a WMV recording, so the codec and image labels are off and the bitrate's on.
TEST(UiRecordingDialog, GroupsTheControlsAndDisablesTheLabelsWithThem) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    platform::UiRecordingDialog dialog;
    dialog.sizes = {"320X240", "User defined"};
    dialog.types = {"Numbered stills", "WMV Video", "AVI Video (Advanced)", "H.264/MPEG-4 AVC"};
    dialog.codecs = {""};
    platform::UiRecordingValues values;
    values.outputType = 1;
    values.bitrateEnabled = true;
    SeenDialog seen;
    const guint source = g_timeout_add(20, &ReadAndCancel, &seen);
    EXPECT_FALSE(platform::RunRecordingDialog(nullptr, dialog, values));
    if (!seen.found)
        g_source_remove(source);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.groups, (std::vector<std::string>{"Size and Frame Rate", "Output Type", "WMV Parameters",
                                                     "AVI Parameters", "Image Parameters", "Output File(s)"}));
    const struct {
        const char* label;
        bool enabled;
    } expected[] = {
        {"Video Size", true},    {"x", true},           {"Frame Rate", true},    {"fps", true},
        {"Video Type", true},    {"Bitrate", true},     {"kbps", true},          {"Video Codec:", false},
        {"Image Type", false},   {"Image Quality", false}, {"Small files ", false}, {"High quality", false},
        {"Destination", true},
    };
    for (const auto& e : expected) {
        ASSERT_TRUE(seen.labels.count(e.label)) << e.label;
        EXPECT_EQ(seen.labels[e.label], e.enabled) << e.label;
    }
}

} // namespace
