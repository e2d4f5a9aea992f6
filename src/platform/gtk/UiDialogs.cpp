#include "platform/gtk/UiDialogs.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/gtk/ProgramIcon.h"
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

void OnCentredDialogRealize(GtkWidget* dialog, gpointer) {
    CentreOverOwnersView(dialog);
}

// Escape leaves the dialog open; only its buttons and the window's close button end it.
void KeepOpenOnEscape(GtkWidget* dialog) {
    g_signal_connect(dialog, "close", G_CALLBACK(+[](GtkDialog* self, gpointer) {
                         g_signal_stop_emission_by_name(self, "close");
                     }),
                     nullptr);
}

// Placed once realized, when its size is known.
void CentreOverView(GtkWidget* dialog) {
    g_signal_connect(dialog, "realize", G_CALLBACK(OnCentredDialogRealize), nullptr);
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

// The customize dialog's widgets and its caller's callbacks, alive while the dialog runs.
struct ListCustomizeState {
    const UiListCustomizer* customizer = nullptr;
    GtkWidget* pool = nullptr;
    GtkWidget* list = nullptr;

    static int Selected(GtkWidget* box) {
        GtkListBoxRow* row = gtk_list_box_get_selected_row(GTK_LIST_BOX(box));
        return row ? gtk_list_box_row_get_index(row) : -1;
    }
    static void Fill(GtkWidget* box, const std::vector<std::string>& rows, int select) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(box));
        for (GList* child = children; child; child = child->next)
            gtk_widget_destroy(GTK_WIDGET(child->data));
        g_list_free(children);
        for (const std::string& text : rows) {
            GtkWidget* label = gtk_label_new(text.c_str());
            gtk_widget_set_halign(label, GTK_ALIGN_START);
            gtk_container_add(GTK_CONTAINER(box), label);
        }
        gtk_widget_show_all(box);
        if (select >= 0 && !rows.empty())
            gtk_list_box_select_row(GTK_LIST_BOX(box),
                                    gtk_list_box_get_row_at_index(GTK_LIST_BOX(box),
                                                                  std::min(select, static_cast<int>(rows.size()) - 1)));
    }
    void Refresh(int poolSelect, int listSelect) const {
        Fill(pool, customizer->pool ? customizer->pool() : std::vector<std::string>(), poolSelect);
        Fill(list, customizer->list ? customizer->list() : std::vector<std::string>(), listSelect);
    }
    void Changed(int poolSelect, int listSelect) const {
        if (customizer->changed)
            customizer->changed();
        Refresh(poolSelect, listSelect);
    }
};

enum ListCustomizeAction { kListCustomizeAdd = 1, kListCustomizeRemove, kListCustomizeUp, kListCustomizeDown, kListCustomizeReset };

void OnListCustomizeClicked(GtkButton* button, gpointer data) {
    auto* state = static_cast<ListCustomizeState*>(data);
    const UiListCustomizer& c = *state->customizer;
    const int action = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-action"));
    const int poolRow = ListCustomizeState::Selected(state->pool);
    const int listRow = ListCustomizeState::Selected(state->list);
    switch (action) {
    case kListCustomizeAdd: {
        // Before the selected entry of the list, at its end without a selection.
        const int before = listRow >= 0 ? listRow : static_cast<int>(c.list ? c.list().size() : 0);
        if (poolRow >= 0 && c.add && c.add(poolRow, before))
            state->Changed(poolRow, before);
        break;
    }
    case kListCustomizeRemove:
        if (listRow >= 0 && c.remove && c.remove(listRow))
            state->Changed(poolRow, listRow);
        break;
    case kListCustomizeUp:
    case kListCustomizeDown: {
        const int delta = action == kListCustomizeUp ? -1 : 1;
        if (listRow >= 0 && c.move && c.move(listRow, delta))
            state->Changed(poolRow, listRow + delta);
        break;
    }
    case kListCustomizeReset:
        if (c.reset) {
            c.reset();
            state->Changed(-1, -1);
        }
        break;
    default:
        break;
    }
}

GtkWidget* ListCustomizeColumn(const std::string& title, GtkWidget*& box) {
    GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    GtkWidget* label = gtk_label_new(title.c_str());
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(column), label, FALSE, FALSE, 0);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scroller, 200, 260);
    box = gtk_list_box_new();
    gtk_list_box_set_selection_mode(GTK_LIST_BOX(box), GTK_SELECTION_SINGLE);
    gtk_container_add(GTK_CONTAINER(scroller), box);
    gtk_box_pack_start(GTK_BOX(column), scroller, TRUE, TRUE, 0);
    return column;
}

gboolean OnDriverWarningLink(GtkLinkButton* button, gpointer data) {
    const auto* open = static_cast<const std::function<void(const std::string&)>*>(data);
    if (*open)
        (*open)(gtk_link_button_get_uri(button));
    return TRUE;
}

// The warning's texts end their lines in carriage returns.
std::string DriverWarningLines(const std::string& text) {
    std::string lines = text;
    for (char& c : lines)
        if (c == '\r')
            c = '\n';
    return lines;
}

} // namespace

bool ShowDriverWarning(void* parent, const std::string& message, const std::string& url,
                       const std::string& information, const std::function<void(const std::string&)>& openLink,
                       bool& doNotShowAgain) {
    doNotShowAgain = false;
    if (!IsUiInitialized())
        return false;
    GtkWidget* dialog = NewDialog(parent, "Kelvra Driver Warning", false, "_OK");
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    gtk_box_set_spacing(GTK_BOX(area), 8);
    GtkWidget* heading = gtk_label_new(nullptr);
    gchar* markup = g_markup_printf_escaped("<b><big>%s</big></b>", message.c_str());
    gtk_label_set_markup(GTK_LABEL(heading), markup);
    g_free(markup);
    gtk_label_set_line_wrap(GTK_LABEL(heading), TRUE);
    gtk_label_set_max_width_chars(GTK_LABEL(heading), 60);
    gtk_box_pack_start(GTK_BOX(area), heading, FALSE, FALSE, 0);
    GtkWidget* linkRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_box_pack_start(GTK_BOX(linkRow), gtk_label_new("Driver download link:"), FALSE, FALSE, 0);
    GtkWidget* link = gtk_link_button_new_with_label(url.c_str(), url.c_str());
    g_signal_connect(link, "activate-link", G_CALLBACK(OnDriverWarningLink),
                     const_cast<std::function<void(const std::string&)>*>(&openLink));
    gtk_box_pack_start(GTK_BOX(linkRow), link, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), linkRow, FALSE, FALSE, 0);
    GtkWidget* info = gtk_label_new(DriverWarningLines(information).c_str());
    gtk_label_set_xalign(GTK_LABEL(info), 0.0f);
    gtk_label_set_selectable(GTK_LABEL(info), TRUE);
    gtk_box_pack_start(GTK_BOX(area), info, FALSE, FALSE, 0);
    GtkWidget* box = gtk_check_button_new_with_label("Do not show this warning again");
    gtk_box_pack_start(GTK_BOX(area), box, FALSE, FALSE, 0);
    gtk_widget_show_all(dialog);
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK)
        doNotShowAgain = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(box)) != FALSE;
    FinishDialog(dialog);
    return true;
}

void RunListCustomizeDialog(void* parent, const std::string& title, const std::string& poolLabel,
                            const std::string& listLabel, const UiListCustomizer& customizer) {
    if (!InitializeUi())
        return;
    GtkWidget* dialog = NewDialog(parent, title, false, "_Close");
    ListCustomizeState state;
    state.customizer = &customizer;
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(row), 8);
    gtk_box_pack_start(GTK_BOX(row), ListCustomizeColumn(poolLabel, state.pool), TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_widget_set_valign(buttons, GTK_ALIGN_CENTER);
    const std::pair<const char*, int> actions[] = {
        {"_Add ->", kListCustomizeAdd}, {"<- _Remove", kListCustomizeRemove}, {"Move _Up", kListCustomizeUp},
        {"Move _Down", kListCustomizeDown}, {"R_eset", kListCustomizeReset}};
    for (const auto& [label, action] : actions) {
        GtkWidget* button = gtk_button_new_with_mnemonic(label);
        g_object_set_data(G_OBJECT(button), "kelvra-action", GINT_TO_POINTER(action));
        g_signal_connect(button, "clicked", G_CALLBACK(OnListCustomizeClicked), &state);
        gtk_box_pack_start(GTK_BOX(buttons), button, FALSE, FALSE, 0);
    }
    gtk_box_pack_start(GTK_BOX(row), buttons, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(row), ListCustomizeColumn(listLabel, state.list), TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), row, TRUE, TRUE, 0);
    state.Refresh(-1, -1);
    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    FinishDialog(dialog);
}

bool AskText(void* parent, const std::string& title, const std::string& prompt, std::string& text,
             int maxLength, const std::string& acceptLabel, int minimumWidth, int maximumWidth, bool programIcon) {
    if (!InitializeUi())
        return false;
    GtkWidget* dialog = NewDialog(parent, title, true, acceptLabel.c_str());
    if (programIcon)
        SetProgramIcon(dialog);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    GtkWidget* label = gtk_label_new(prompt.c_str());
    gtk_box_pack_start(GTK_BOX(area), label, FALSE, FALSE, 4);
    GtkWidget* entry = gtk_entry_new();
    if (maxLength > 0)
        gtk_entry_set_max_length(GTK_ENTRY(entry), maxLength);
    gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    const bool sized = maximumWidth > 0;
    if (sized) {
        // The prompt and the entry give way to a narrower window; the entry asks for its usual width first.
        gtk_label_set_ellipsize(GTK_LABEL(label), PANGO_ELLIPSIZE_END);
        gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 0);
        gtk_entry_set_max_width_chars(GTK_ENTRY(entry), 50);
    } else {
        gtk_entry_set_width_chars(GTK_ENTRY(entry), 50);
    }
    gtk_box_pack_start(GTK_BOX(area), entry, TRUE, TRUE, 4);
    gtk_widget_show_all(dialog);
    if (sized) {
        int width = 0, height = 0;
        gtk_window_get_size(GTK_WINDOW(dialog), &width, &height);
        GdkGeometry limits{};
        limits.min_width = minimumWidth;
        limits.max_width = maximumWidth;
        limits.min_height = height;
        limits.max_height = height;
        gtk_window_set_geometry_hints(GTK_WINDOW(dialog), nullptr, &limits,
                                      static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    }
    const bool accepted = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (accepted)
        text = gtk_entry_get_text(GTK_ENTRY(entry));
    FinishDialog(dialog);
    return accepted;
}

void ShowTextDialog(void* parent, const std::string& title, const std::string& text) {
    if (!InitializeUi())
        return;
    GtkWidget* dialog = NewDialog(parent, title, false, "_OK");
    gtk_window_set_default_size(GTK_WINDOW(dialog), 520, 400);
    CentreOverView(dialog);
    KeepOpenOnEscape(dialog);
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

namespace {

GtkWidget* ReadOnlyField(const std::string& text, int height) {
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_NEVER, GTK_POLICY_AUTOMATIC);
    gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
    gtk_widget_set_size_request(scroller, 360, height);
    gtk_widget_set_hexpand(scroller, TRUE);
    gtk_widget_set_vexpand(scroller, height > 40);
    GtkWidget* view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(view), FALSE);
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_WORD_CHAR);
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(view)), text.c_str(), -1);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    return scroller;
}

GtkWidget* FieldLabel(const char* text) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_widget_set_valign(label, GTK_ALIGN_START);
    return label;
}

} // namespace

void ShowWorldInformationDialog(void* parent, const std::string& caption, const UiWorldInformation& world) {
    if (!InitializeUi())
        return;
    GtkWidget* dialog = NewDialog(parent, caption, false, "_OK");
    CentreOverView(dialog);
    KeepOpenOnEscape(dialog);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    GtkWidget* title = gtk_label_new(world.title.c_str());
    gtk_label_set_xalign(GTK_LABEL(title), 0.0f);
    gtk_label_set_selectable(GTK_LABEL(title), TRUE);
    gtk_label_set_ellipsize(GTK_LABEL(title), PANGO_ELLIPSIZE_END);
    gtk_grid_attach(GTK_GRID(grid), FieldLabel("Title:"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), title, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), FieldLabel("Info:"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), ReadOnlyField(world.info, 120), 1, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), FieldLabel("Filename:"), 0, 2, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), ReadOnlyField(world.fileName, 36), 1, 2, 1, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    gtk_dialog_run(GTK_DIALOG(dialog));
    FinishDialog(dialog);
}

namespace {

// A mail address as a "mailto:" URL with a subject; the subject's bytes outside the unreserved set are
// percent-encoded.
std::string MailtoUrl(const std::string& address, const std::string& subject) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string url = "mailto:" + address;
    if (subject.empty())
        return url;
    url += "?subject=";
    for (unsigned char c : subject) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

gboolean OnAboutLink(GtkLinkButton* button, gpointer data) {
    const auto* about = static_cast<const UiAboutBox*>(data);
    if (about->openLink)
        about->openLink(gtk_link_button_get_uri(button));
    return TRUE;
}

// The box's texts end their lines in carriage returns and line feeds.
std::string PlainLines(const std::string& text) {
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r')
            lines += text[i];
        else if (i + 1 >= text.size() || text[i + 1] != '\n')
            lines += '\n';
    }
    return lines;
}

GtkWidget* AboutLink(const std::string& uri, const std::string& text, const UiAboutBox& about) {
    GtkWidget* link = gtk_link_button_new_with_label(uri.c_str(), text.c_str());
    gtk_widget_set_halign(link, GTK_ALIGN_START);
    g_signal_connect(link, "activate-link", G_CALLBACK(OnAboutLink), const_cast<UiAboutBox*>(&about));
    return link;
}

} // namespace

void ShowAboutDialog(void* parent, const UiAboutBox& about) {
    if (!InitializeUi())
        return;
    GtkWidget* dialog = NewDialog(parent, "About Kelvra Player", false, "_OK");
    gtk_window_set_default_size(GTK_WINDOW(dialog), 500, 380);
    CentreOverView(dialog);
    KeepOpenOnEscape(dialog);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(grid), 10);
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 8);
    auto* pictureData = static_cast<GdkPixbuf*>(DrawProgramPicture(112));
    GtkWidget* picture = gtk_image_new_from_pixbuf(pictureData);
    if (pictureData)
        g_object_unref(pictureData);
    gtk_widget_set_valign(picture, GTK_ALIGN_START);
    gtk_grid_attach(GTK_GRID(grid), picture, 0, 0, 1, 1);

    // Beside the picture: the name and version, the notice, and the two link lines under each other.
    GtkWidget* side = gtk_box_new(GTK_ORIENTATION_VERTICAL, 6);
    gtk_widget_set_valign(side, GTK_ALIGN_START);
    GtkWidget* name = gtk_label_new(nullptr);
    gchar* markup = g_markup_printf_escaped("<b>%s</b>", about.nameAndVersion.c_str());
    gtk_label_set_markup(GTK_LABEL(name), markup);
    g_free(markup);
    gtk_label_set_xalign(GTK_LABEL(name), 0.0f);
    gtk_label_set_selectable(GTK_LABEL(name), TRUE);
    gtk_box_pack_start(GTK_BOX(side), name, FALSE, FALSE, 0);
    GtkWidget* notice = gtk_label_new(about.notice.c_str());
    gtk_label_set_xalign(GTK_LABEL(notice), 0.0f);
    gtk_box_pack_start(GTK_BOX(side), notice, FALSE, FALSE, 0);
    GtkWidget* linkLines = gtk_grid_new();
    gtk_grid_set_column_spacing(GTK_GRID(linkLines), 12);
    const std::pair<const char*, GtkWidget*> links[] = {
        {"Web:", AboutLink(about.homePage, about.homePage, about)},
        {"Support:", AboutLink(MailtoUrl(about.supportAddress, about.supportSubject), about.supportAddress, about)}};
    for (int row = 0; row < 2; ++row) {
        GtkWidget* label = FieldLabel(links[row].first);
        gtk_widget_set_valign(label, GTK_ALIGN_CENTER);
        gtk_grid_attach(GTK_GRID(linkLines), label, 0, row, 1, 1);
        gtk_grid_attach(GTK_GRID(linkLines), links[row].second, 1, row, 1, 1);
    }
    gtk_box_pack_start(GTK_BOX(side), linkLines, FALSE, FALSE, 0);
    gtk_grid_attach(GTK_GRID(grid), side, 1, 0, 1, 1);
    GtkWidget* credits = ReadOnlyField(PlainLines(about.credits), 130);
    gtk_grid_attach(GTK_GRID(grid), credits, 0, 1, 2, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid, TRUE, TRUE, 0);
    gtk_widget_show_all(dialog);
    // The keyboard starts on OK, not on the first link: Enter closes the box.
    gtk_widget_grab_focus(gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK));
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

bool AskRetryCancel(void* parent, const std::string& title, const std::string& text) {
    if (!InitializeUi())
        return false;
    GtkWidget* dialog = gtk_message_dialog_new(parent ? GTK_WINDOW(parent) : nullptr, GTK_DIALOG_MODAL,
                                               GTK_MESSAGE_WARNING, GTK_BUTTONS_NONE, "%s", text.c_str());
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Retry", GTK_RESPONSE_OK);
    gtk_dialog_add_button(GTK_DIALOG(dialog), "_Cancel", GTK_RESPONSE_CANCEL);
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    const bool retry = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    FinishDialog(dialog);
    return retry;
}

bool RunUpdateDialog(void* parent, const UiUpdateDialog& model) {
    if (!InitializeUi())
        return false;
    GtkWidget* dialog = NewDialog(parent, "Kelvra Live Update", true, "Update");
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    GtkWidget* notice = gtk_label_new("There is an update available.");
    gtk_label_set_xalign(GTK_LABEL(notice), 0.0f);
    gtk_box_pack_start(GTK_BOX(area), notice, FALSE, FALSE, 4);
    GtkWidget* bar = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(area), bar, FALSE, FALSE, 4);
    GtkWidget* version = gtk_label_new(model.versionText.c_str());
    gtk_label_set_xalign(GTK_LABEL(version), 0.0f);
    gtk_box_pack_start(GTK_BOX(area), version, FALSE, FALSE, 4);
    gtk_widget_show_all(dialog);
    const bool update = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    if (update && model.update) {
        gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_OK, FALSE);
        gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL, FALSE);
        gtk_label_set_text(GTK_LABEL(notice), "Downloading update...");
        const auto setProgress = [bar](int position) {
            gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar), std::clamp(position, 0, 100) / 100.0);
            DispatchAllUiEvents();
        };
        setProgress(0);
        model.update(dialog, setProgress);
    }
    FinishDialog(dialog);
    return update;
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

namespace {

// The answer to the latest clipboard request. An answer that comes after its wait gave up carries an older
// number and is dropped.
struct ClipboardAnswer {
    unsigned request = 0;
    bool answered = false;
    std::string text;
};

ClipboardAnswer& LatestClipboardAnswer() {
    static ClipboardAnswer answer;
    return answer;
}

void ReceiveClipboardText(GtkClipboard*, const gchar* text, gpointer request) {
    ClipboardAnswer& answer = LatestClipboardAnswer();
    if (GPOINTER_TO_UINT(request) != answer.request)
        return;
    answer.answered = true;
    answer.text = text ? text : "";
}

} // namespace

std::string GetClipboardText() {
    if (!InitializeUi())
        return {};
    // The clipboard's owner is another program: one that is stopped or busy would otherwise hold the caller
    // (and the dialog it fills in) up until the toolkit gives up, half a minute later.
    constexpr guint kWaitMilliseconds = 2000;
    ClipboardAnswer& answer = LatestClipboardAnswer();
    const unsigned request = ++answer.request;
    answer.answered = false;
    answer.text.clear();
    gtk_clipboard_request_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), &ReceiveClipboardText,
                               GUINT_TO_POINTER(request));
    bool waitOver = false;
    const guint timer = g_timeout_add(kWaitMilliseconds, +[](gpointer over) -> gboolean {
        *static_cast<bool*>(over) = true;
        return G_SOURCE_REMOVE;
    }, &waitOver);
    while (!waitOver && !(answer.answered && answer.request == request))
        g_main_context_iteration(nullptr, TRUE);
    if (!waitOver)
        g_source_remove(timer);
    if (!answer.answered || answer.request != request)
        return {};
    return std::move(answer.text);
}

bool RunStepDialog(void* parent, const std::string& title, const UiStepDialog& dialog) {
    if (!InitializeUi() || !dialog.valueText)
        return false;
    GtkWidget* window = NewDialog(parent, title, true, "_OK");
    CentreOverView(window);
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
