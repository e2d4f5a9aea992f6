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

// The open "Recording Settings" dialog, or null while it is not shown yet.
GtkWidget* ShownRecordingDialog() {
    GtkWidget* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item && !found; item = item->next) {
        const gchar* title = gtk_window_get_title(GTK_WINDOW(item->data));
        if (GTK_IS_DIALOG(item->data) && title && std::string(title) == "Recording Settings" &&
            gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WIDGET(item->data);
    }
    g_list_free(windows);
    return found;
}

gboolean ReadAndCancel(gpointer data) {
    auto* seen = static_cast<SeenDialog*>(data);
    GtkWidget* dialog = ShownRecordingDialog();
    if (!dialog)
        return G_SOURCE_CONTINUE;
    CollectDialog(dialog, *seen);
    seen->found = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

// Runs the dialog over the values while the probe, polled from its main loop, looks at it and cancels it.
bool RunUntilSeen(platform::UiRecordingValues& values, GSourceFunc probe, void* seen, const bool& found) {
    platform::UiRecordingDialog dialog;
    dialog.sizes = {"320X240", "User defined"};
    dialog.types = {"Numbered stills", "WMV Video", "AVI Video (Advanced)", "H.264/MPEG-4 AVC"};
    dialog.codecs = {""};
    const guint source = g_timeout_add(20, probe, seen);
    EXPECT_FALSE(platform::RunRecordingDialog(nullptr, dialog, values));
    if (!found)
        g_source_remove(source);
    return found;
}

// The dialog groups its controls under the titles users know, and the labels of a disabled control are
// disabled with it: here a WMV recording, so the codec and image labels are off and the bitrate's on.
TEST(UiRecordingDialog, GroupsTheControlsAndDisablesTheLabelsWithThem) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    platform::UiRecordingValues values;
    values.outputType = 1;
    values.bitrateEnabled = true;
    SeenDialog seen;
    ASSERT_TRUE(RunUntilSeen(values, &ReadAndCancel, &seen, seen.found));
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

struct SizeEditing {
    int sizeAfterBackspace = -1;
    int qualityEnabled = -1;
    bool found = false;
};

void CollectByKind(GtkWidget* widget, std::vector<GtkWidget*>& entries, std::vector<GtkWidget*>& combos) {
    if (GTK_IS_ENTRY(widget))
        entries.push_back(widget);
    if (GTK_IS_COMBO_BOX(widget))
        combos.push_back(widget);
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child; child = child->next)
            CollectByKind(GTK_WIDGET(child->data), entries, combos);
        g_list_free(children);
    }
}

// Presses Backspace in the width field, as its key binding does, and reads the size list and the quality field.
gboolean BackspaceAndCancel(gpointer data) {
    auto* seen = static_cast<SizeEditing*>(data);
    GtkWidget* dialog = ShownRecordingDialog();
    if (!dialog)
        return G_SOURCE_CONTINUE;
    std::vector<GtkWidget*> entries, combos;
    CollectByKind(dialog, entries, combos);
    GtkWidget* size = nullptr;
    for (GtkWidget* combo : combos) {
        if (gtk_tree_model_iter_n_children(gtk_combo_box_get_model(GTK_COMBO_BOX(combo)), nullptr) == 2)
            size = combo;
    }
    for (GtkWidget* entry : entries) {
        const std::string text = gtk_entry_get_text(GTK_ENTRY(entry));
        if (text == "641" && size) {
            gtk_widget_grab_focus(entry);
            gtk_editable_set_position(GTK_EDITABLE(entry), -1);
            g_signal_emit_by_name(entry, "backspace");
            seen->sizeAfterBackspace = gtk_combo_box_get_active(GTK_COMBO_BOX(size));
        }
        if (text == "100%")
            seen->qualityEnabled = gtk_widget_is_sensitive(entry);
    }
    seen->found = true;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return G_SOURCE_REMOVE;
}

// Deleting a character of the width selects "User defined" as typing one does; the quality percentage is
// shown but never edited, so it is drawn disabled, here in a TGA stills setting.
TEST(UiRecordingDialog, BackspaceInASizeFieldChoosesUserDefinedAndTheQualityFieldIsDisabled) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        GTEST_SKIP() << "no X display";
    platform::UiRecordingValues values;
    values.width = "641";
    values.height = "482";
    values.imageTypeEnabled = true;
    values.qualityText = "100%";
    SizeEditing seen;
    ASSERT_TRUE(RunUntilSeen(values, &BackspaceAndCancel, &seen, seen.found));
    EXPECT_EQ(seen.sizeAfterBackspace, 1);
    EXPECT_EQ(seen.qualityEnabled, 0);
}

} // namespace
