#include "platform/gtk/UiRecordingDialog.h"

#include <gtk/gtk.h>

#include <vector>

#include "platform/gtk/UiFrame.h"

namespace platform {

namespace {

constexpr int kRecordingDefaultResponse = 1;

struct RecordingDialogWidgets {
    const UiRecordingDialog* dialog = nullptr;
    UiRecordingValues* values = nullptr;
    GtkWidget *size = nullptr, *width = nullptr, *height = nullptr, *frameRate = nullptr, *specified = nullptr,
              *resize = nullptr, *type = nullptr, *bitrate = nullptr, *codec = nullptr, *tga = nullptr,
              *jpeg = nullptr, *quality = nullptr, *qualityText = nullptr, *destination = nullptr,
              *browse = nullptr;
    // The labels that are enabled and disabled with their controls.
    std::vector<GtkWidget*> bitrateLabels, codecLabels, imageTypeLabels, qualityLabels;
    // Set while the widgets are filled, so that their change signals are not taken for the user's.
    int quiet = 0;

    void Read() const {
        UiRecordingValues& v = *values;
        v.size = gtk_combo_box_get_active(GTK_COMBO_BOX(size));
        v.width = gtk_entry_get_text(GTK_ENTRY(width));
        v.height = gtk_entry_get_text(GTK_ENTRY(height));
        v.frameRate = gtk_entry_get_text(GTK_ENTRY(frameRate));
        v.bitrate = gtk_entry_get_text(GTK_ENTRY(bitrate));
        v.useSpecifiedSize = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(specified));
        v.resizePlayerWindow = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(resize));
        v.outputType = gtk_combo_box_get_active(GTK_COMBO_BOX(type));
        v.useJpeg = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(jpeg));
        v.codec = gtk_combo_box_get_active(GTK_COMBO_BOX(codec));
        v.qualityPosition = static_cast<int>(gtk_range_get_value(GTK_RANGE(quality)));
    }
    void Show() {
        ++quiet;
        const UiRecordingValues& v = *values;
        gtk_combo_box_set_active(GTK_COMBO_BOX(size), v.size);
        gtk_entry_set_text(GTK_ENTRY(width), v.width.c_str());
        gtk_entry_set_text(GTK_ENTRY(height), v.height.c_str());
        gtk_entry_set_text(GTK_ENTRY(frameRate), v.frameRate.c_str());
        gtk_entry_set_text(GTK_ENTRY(bitrate), v.bitrate.c_str());
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(specified), v.useSpecifiedSize);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(resize), v.resizePlayerWindow);
        gtk_combo_box_set_active(GTK_COMBO_BOX(type), v.outputType);
        gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(v.useJpeg ? jpeg : tga), TRUE);
        gtk_combo_box_set_active(GTK_COMBO_BOX(codec), v.codec);
        gtk_range_set_value(GTK_RANGE(quality), v.qualityPosition);
        gtk_entry_set_text(GTK_ENTRY(qualityText), v.qualityText.c_str());
        gtk_entry_set_text(GTK_ENTRY(destination), v.destination.c_str());
        gtk_widget_set_sensitive(bitrate, v.bitrateEnabled);
        gtk_widget_set_sensitive(codec, v.codecEnabled);
        gtk_widget_set_sensitive(tga, v.imageTypeEnabled);
        gtk_widget_set_sensitive(jpeg, v.imageTypeEnabled);
        gtk_widget_set_sensitive(quality, v.qualityEnabled);
        for (GtkWidget* label : bitrateLabels)
            gtk_widget_set_sensitive(label, v.bitrateEnabled);
        for (GtkWidget* label : codecLabels)
            gtk_widget_set_sensitive(label, v.codecEnabled);
        for (GtkWidget* label : imageTypeLabels)
            gtk_widget_set_sensitive(label, v.imageTypeEnabled);
        for (GtkWidget* label : qualityLabels)
            gtk_widget_set_sensitive(label, v.qualityEnabled);
        --quiet;
    }
    void Act(UiRecordingDialog::Action what) {
        if (quiet || !dialog->action)
            return;
        Read();
        dialog->action(*values, what);
        Show();
    }
};

template <UiRecordingDialog::Action kWhat> void OnRecordingChanged(GtkWidget*, gpointer data) {
    static_cast<RecordingDialogWidgets*>(data)->Act(kWhat);
}

GtkWidget* RecordingCombo(const std::vector<std::string>& entries) {
    GtkWidget* combo = gtk_combo_box_text_new();
    for (const std::string& entry : entries)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), entry.empty() ? "(default)" : entry.c_str());
    return combo;
}

// A titled group of controls in the dialog's column; the controls go into the grid it answers.
GtkWidget* RecordingGroup(GtkWidget* column, const char* title) {
    GtkWidget* frame = gtk_frame_new(title);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 4);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 6);
    gtk_container_add(GTK_CONTAINER(frame), grid);
    gtk_box_pack_start(GTK_BOX(column), frame, FALSE, FALSE, 0);
    return grid;
}

GtkWidget* RecordingLabel(GtkWidget* grid, const char* text, int column, int row) {
    GtkWidget* label = gtk_label_new(text);
    gtk_grid_attach(GTK_GRID(grid), label, column, row, 1, 1);
    return label;
}

// Typing or deleting in a width or height selects the last size, the one the fields specify.
void SelectUserSize(RecordingDialogWidgets* widgets) {
    if (!widgets->quiet) {
        ++widgets->quiet;
        gtk_combo_box_set_active(GTK_COMBO_BOX(widgets->size),
                                 static_cast<int>(widgets->dialog->sizes.size()) - 1);
        --widgets->quiet;
    }
}

void OnRecordingSizeTyped(GtkEditable*, gchar*, gint, gpointer, gpointer data) {
    SelectUserSize(static_cast<RecordingDialogWidgets*>(data));
}

void OnRecordingSizeDeleted(GtkEditable*, gint, gint, gpointer data) {
    SelectUserSize(static_cast<RecordingDialogWidgets*>(data));
}

} // namespace

bool RunRecordingDialog(void* parent, const UiRecordingDialog& dialog, UiRecordingValues& values) {
    if (!InitializeUi())
        return false;
    GtkWidget* window = gtk_dialog_new_with_buttons(
        "Recording Settings", parent ? GTK_WINDOW(parent) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "Default",
        kRecordingDefaultResponse, "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    RecordingDialogWidgets w;
    w.dialog = &dialog;
    w.values = &values;
    w.size = RecordingCombo(dialog.sizes);
    w.width = gtk_entry_new();
    w.height = gtk_entry_new();
    w.frameRate = gtk_entry_new();
    w.specified = gtk_check_button_new_with_label("Use specified size for snapshots");
    w.resize = gtk_check_button_new_with_label("Resize Player Window");
    w.type = RecordingCombo(dialog.types);
    w.bitrate = gtk_entry_new();
    w.codec = RecordingCombo(dialog.codecs);
    w.tga = gtk_radio_button_new_with_label(nullptr, "Tga");
    w.jpeg = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(w.tga), "Jpeg");
    w.quality = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, 0, 100, 1);
    w.qualityText = gtk_entry_new();
    w.destination = gtk_entry_new();
    w.browse = gtk_button_new_with_label("...");
    // The percentage follows the track bar and is never edited: it is shown disabled.
    gtk_editable_set_editable(GTK_EDITABLE(w.qualityText), FALSE);
    gtk_widget_set_sensitive(w.qualityText, FALSE);
    gtk_editable_set_editable(GTK_EDITABLE(w.destination), FALSE);

    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_container_set_border_width(GTK_CONTAINER(column), 8);
    gtk_box_pack_start(GTK_BOX(column),
                       gtk_label_new("Use these options to control your screenshot and video recordings"), FALSE,
                       FALSE, 0);
    GtkWidget* grid = RecordingGroup(column, "Size and Frame Rate");
    RecordingLabel(grid, "Video Size", 0, 0);
    gtk_grid_attach(GTK_GRID(grid), w.size, 1, 0, 3, 1);
    gtk_grid_attach(GTK_GRID(grid), w.width, 1, 1, 1, 1);
    RecordingLabel(grid, "x", 2, 1);
    gtk_grid_attach(GTK_GRID(grid), w.height, 3, 1, 1, 1);
    RecordingLabel(grid, "Frame Rate", 0, 2);
    gtk_grid_attach(GTK_GRID(grid), w.frameRate, 1, 2, 1, 1);
    RecordingLabel(grid, "fps", 2, 2);
    gtk_grid_attach(GTK_GRID(grid), w.specified, 0, 3, 4, 1);
    gtk_grid_attach(GTK_GRID(grid), w.resize, 0, 4, 4, 1);

    grid = RecordingGroup(column, "Output Type");
    RecordingLabel(grid, "Video Type", 0, 0);
    gtk_grid_attach(GTK_GRID(grid), w.type, 1, 0, 1, 1);

    grid = RecordingGroup(column, "WMV Parameters");
    w.bitrateLabels = {RecordingLabel(grid, "Bitrate", 0, 0), RecordingLabel(grid, "kbps", 2, 0)};
    gtk_grid_attach(GTK_GRID(grid), w.bitrate, 1, 0, 1, 1);

    grid = RecordingGroup(column, "AVI Parameters");
    w.codecLabels = {RecordingLabel(grid, "Video Codec:", 0, 0)};
    gtk_grid_attach(GTK_GRID(grid), w.codec, 1, 0, 1, 1);

    grid = RecordingGroup(column, "Image Parameters");
    w.imageTypeLabels = {RecordingLabel(grid, "Image Type", 0, 0)};
    gtk_grid_attach(GTK_GRID(grid), w.tga, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), w.jpeg, 2, 0, 1, 1);
    w.qualityLabels = {RecordingLabel(grid, "Image Quality", 0, 1), RecordingLabel(grid, "Small files ", 0, 2),
                       RecordingLabel(grid, "High quality", 3, 2)};
    gtk_grid_attach(GTK_GRID(grid), w.qualityText, 1, 1, 1, 1);
    gtk_widget_set_hexpand(w.quality, TRUE);
    gtk_grid_attach(GTK_GRID(grid), w.quality, 1, 2, 2, 1);

    grid = RecordingGroup(column, "Output File(s)");
    RecordingLabel(grid, "Destination", 0, 0);
    gtk_widget_set_hexpand(w.destination, TRUE);
    gtk_grid_attach(GTK_GRID(grid), w.destination, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), w.browse, 2, 0, 1, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(window))), column, TRUE, TRUE, 0);
    w.Show();

    g_signal_connect(w.size, "changed", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kSizeChosen>), &w);
    g_signal_connect(w.width, "insert-text", G_CALLBACK(OnRecordingSizeTyped), &w);
    g_signal_connect(w.height, "insert-text", G_CALLBACK(OnRecordingSizeTyped), &w);
    g_signal_connect(w.width, "delete-text", G_CALLBACK(OnRecordingSizeDeleted), &w);
    g_signal_connect(w.height, "delete-text", G_CALLBACK(OnRecordingSizeDeleted), &w);
    g_signal_connect(w.type, "changed", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kTypeChosen>), &w);
    g_signal_connect(w.jpeg, "toggled", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kImageTypeChosen>), &w);
    g_signal_connect(w.quality, "value-changed", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kQualityMoved>),
                     &w);
    g_signal_connect(w.codec, "changed", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kCodecChosen>), &w);
    g_signal_connect(w.browse, "clicked", G_CALLBACK(OnRecordingChanged<UiRecordingDialog::kBrowse>), &w);
    gtk_widget_show_all(window);

    bool accepted = false;
    for (;;) {
        const int response = gtk_dialog_run(GTK_DIALOG(window));
        if (response == kRecordingDefaultResponse) {
            w.Act(UiRecordingDialog::kDefault);
            continue;
        }
        if (response == GTK_RESPONSE_OK) {
            w.Read();
            if (dialog.accept && !dialog.accept(values))
                continue;
            accepted = true;
        }
        break;
    }
    gtk_widget_destroy(window);
    DispatchAllUiEvents();
    return accepted;
}

} // namespace platform
