#include "platform/gtk/UiDialogs.h"

#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk/UiFrame.h"

namespace platform {

namespace {

GtkWidget* NewDialog(void* parent, const std::string& title, bool withCancel, const char* okLabel) {
    GtkWidget* dialog = gtk_dialog_new_with_buttons(
        title.c_str(), parent ? GTK_WINDOW(parent) : nullptr,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), nullptr, nullptr);
    if (withCancel)
        gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_dialog_add_button(GTK_DIALOG(dialog), okLabel, GTK_RESPONSE_OK);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    return dialog;
}

void FinishDialog(GtkWidget* dialog) {
    gtk_widget_destroy(dialog);
    DispatchAllUiEvents();
}

struct StepDialogRows {
    const UiStepDialog* dialog = nullptr;
    std::vector<GtkWidget*> values;

    void Refresh() const {
        for (size_t row = 0; row < values.size(); ++row)
            gtk_label_set_text(GTK_LABEL(values[row]), dialog->valueText(static_cast<int>(row)).c_str());
    }
};

void OnStepClicked(GtkButton* button, gpointer data) {
    auto* rows = static_cast<StepDialogRows*>(data);
    const int code = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-step"));
    if (code < 0) {
        if (rows->dialog->reset)
            rows->dialog->reset();
    } else if (rows->dialog->step) {
        rows->dialog->step(code / 2, code % 2 == 1);
    }
    rows->Refresh();
}

} // namespace

bool AskText(void* parent, const std::string& title, const std::string& prompt, std::string& text,
             int maxLength) {
    if (!InitializeUi())
        return false;
    GtkWidget* dialog = NewDialog(parent, title, true, "_OK");
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    gtk_box_pack_start(GTK_BOX(area), gtk_label_new(prompt.c_str()), FALSE, FALSE, 4);
    GtkWidget* entry = gtk_entry_new();
    if (maxLength > 0)
        gtk_entry_set_max_length(GTK_ENTRY(entry), maxLength);
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 50);
    gtk_box_pack_start(GTK_BOX(area), entry, TRUE, TRUE, 4);
    gtk_widget_show_all(dialog);
    const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (accepted)
        text = gtk_entry_get_text(GTK_ENTRY(entry));
    FinishDialog(dialog);
    return accepted;
}

void ShowTextDialog(void* parent, const std::string& title, const std::string& text) {
    if (!InitializeUi())
        return;
    GtkWidget* dialog = NewDialog(parent, title, false, "_Close");
    gtk_window_set_default_size(GTK_WINDOW(dialog), 520, 400);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(), -1);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), scroller, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    FinishDialog(dialog);
}

bool AskYesNo(void* parent, const std::string& title, const std::string& text) {
    if (!InitializeUi())
        return false;
    GtkWidget* dialog = gtk_message_dialog_new(parent ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
                                               GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    const bool yes = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_YES;
    FinishDialog(dialog);
    return yes;
}

std::string AskFolderName(void* parent, const std::string& title) {
    if (!InitializeUi())
        return {};
    GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent ? GTK_WINDOW(parent) : nullptr,
                                                    GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Cancel",
                                                    GTK_RESPONSE_CANCEL, "_Select", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(dialog), TRUE);
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name)
            result = name;
        g_free(name);
    }
    FinishDialog(dialog);
    return result;
}

std::string GetClipboardText() {
    if (!InitializeUi())
        return {};
    gchar* text = gtk_clipboard_wait_for_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD));
    std::string result = text ? text : "";
    g_free(text);
    return result;
}

bool RunStepDialog(void* parent, const std::string& title, const UiStepDialog& dialog) {
    if (!InitializeUi() || !dialog.valueText)
        return false;
    GtkWidget* window = NewDialog(parent, title, true, "_OK");
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    auto rows = std::make_unique<StepDialogRows>();
    rows->dialog = &dialog;
    for (size_t row = 0; row < dialog.rowLabels.size(); ++row) {
        const int top = static_cast<int>(row);
        gtk_grid_attach(GTK_GRID(grid), gtk_label_new(dialog.rowLabels[row].c_str()), 0, top, 1, 1);
        GtkWidget* value = gtk_label_new("");
        gtk_widget_set_size_request(value, 60, -1);
        gtk_grid_attach(GTK_GRID(grid), value, 1, top, 1, 1);
        rows->values.push_back(value);
        for (int up = 1; up >= 0; --up) {
            GtkWidget* button = gtk_button_new_with_label(up ? "Faster" : "Slower");
            g_object_set_data(G_OBJECT(button), "kelvra-step", GINT_TO_POINTER(top * 2 + up));
            g_signal_connect(button, "clicked", G_CALLBACK(OnStepClicked), rows.get());
            gtk_grid_attach(GTK_GRID(grid), button, up ? 2 : 3, top, 1, 1);
        }
    }
    GtkWidget* reset = gtk_button_new_with_mnemonic("_Reset");
    g_object_set_data(G_OBJECT(reset), "kelvra-step", GINT_TO_POINTER(-1));
    g_signal_connect(reset, "clicked", G_CALLBACK(OnStepClicked), rows.get());
    gtk_grid_attach(GTK_GRID(grid), reset, 0, static_cast<int>(dialog.rowLabels.size()), 1, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(window))), grid, TRUE, TRUE, 0);
    rows->Refresh();
    gtk_widget_show_all(window);
    const bool accepted = gtk_dialog_run(GTK_DIALOG(window)) == GTK_RESPONSE_OK;
    FinishDialog(window);
    return accepted;
}

} // namespace platform
