#include "platform/gtk/UiOptionsDialog.h"

#include <gtk/gtk.h>

#include <cmath>
#include <map>

#include "platform/gtk/ProgramIcon.h"
#include "platform/gtk/UiFrame.h"

namespace platform {

// Pixels per dialog unit: the pages keep the proportions of their layouts at the toolkit's larger font.
constexpr int kOptionsPixelsPerUnit = 2;
// The pictures of the icon buttons, in pixels.
constexpr int kOptionsIconSize = 38;

struct UiOptionsDialog::State {
    GtkWidget* window = nullptr;
    GtkWidget* notebook = nullptr;
    std::map<int, GtkWidget*> controls;
    std::map<int, int> buddies;
    std::map<int, GtkWidget*> pages;
    // Per radio group, an unshown member: checking it clears the shown ones.
    std::map<GtkWidget*, GtkWidget*> noneOfGroup;
    Events events;
    int quiet = 0;
};

namespace {

using OptionsState = UiOptionsDialog::State;
using OptionsKind = UiDialogControl::Kind;

int OptionsControlId(gpointer widget) {
    return GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), "kelvra-control"));
}

void OnOptionsToggled(GtkToggleButton* button, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    const bool active = gtk_toggle_button_get_active(button);
    // A radio button reports only being chosen, not being left.
    if (state->quiet > 0 || !state->events.command || (GTK_IS_RADIO_BUTTON(button) && !active))
        return;
    state->events.command(OptionsControlId(button), active ? 1 : 0);
}

void OnOptionsClicked(GtkButton* button, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->quiet == 0 && state->events.command)
        state->events.command(OptionsControlId(button), 0);
}

void OnOptionsListChanged(GtkComboBox* list, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->quiet == 0 && state->events.command)
        state->events.command(OptionsControlId(list), gtk_combo_box_get_active(list));
}

void OnOptionsSlid(GtkRange* range, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->quiet == 0 && state->events.scrolled)
        state->events.scrolled(OptionsControlId(range),
                               static_cast<int>(std::lround(gtk_range_get_value(range))));
}

void OnOptionsStep(GtkButton* button, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    const int control = OptionsControlId(button);
    const int delta = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-delta"));
    if (state->quiet > 0 || !state->events.stepped)
        return;
    std::string text;
    const auto buddy = state->buddies.find(control);
    if (buddy != state->buddies.end()) {
        const auto edit = state->controls.find(buddy->second);
        if (edit != state->controls.end())
            text = gtk_entry_get_text(GTK_ENTRY(edit->second));
    }
    state->events.stepped(control, delta, text);
}

gboolean OnOptionsFocusOut(GtkWidget* entry, GdkEvent*, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    // Hiding the dialog (OK, Cancel, the close box) takes the focus away afterwards: the text was taken or
    // put back already, and storing it again could undo what Cancel put back.
    if (!gtk_widget_get_visible(state->window))
        return FALSE;
    if (state->quiet == 0 && state->events.edited)
        state->events.edited(OptionsControlId(entry), gtk_entry_get_text(GTK_ENTRY(entry)));
    return FALSE;
}

// Only digits may be typed or pasted into a number edit; the program's own texts pass.
void OnOptionsInsertText(GtkEditable* editable, const gchar* text, gint length, gint*, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->quiet > 0)
        return;
    const size_t size = length < 0 ? std::char_traits<char>::length(text) : static_cast<size_t>(length);
    for (size_t i = 0; i < size; ++i)
        if (text[i] < '0' || text[i] > '9') {
            g_signal_stop_emission_by_name(editable, "insert-text");
            gtk_widget_error_bell(GTK_WIDGET(editable));
            return;
        }
}

void OnOptionsSwitchPage(GtkNotebook*, GtkWidget* page, guint, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->events.pageShown)
        state->events.pageShown(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(page), "kelvra-page")));
}

gboolean OnOptionsDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->events.closed)
        state->events.closed();
    return TRUE;
}

// Enter presses the default button, as a dialog's keyboard does, unless a push button has the focus; a
// number being typed counts first. Check boxes, radio buttons and lists take Space, not Enter. Escape
// presses the cancelling button.
gboolean OnOptionsKey(GtkWidget* window, GdkEventKey* event, gpointer data) {
    auto* state = static_cast<OptionsState*>(data);
    if (state->quiet > 0 || !state->events.command)
        return FALSE;
    if (event->keyval == GDK_KEY_Escape && state->events.escapeButton != 0) {
        state->events.command(state->events.escapeButton, 0);
        return TRUE;
    }
    if ((event->keyval != GDK_KEY_Return && event->keyval != GDK_KEY_KP_Enter) ||
        state->events.enterButton == 0)
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
    if (focus && GTK_IS_BUTTON(focus) && !GTK_IS_TOGGLE_BUTTON(focus))
        return FALSE;
    if (focus && GTK_IS_ENTRY(focus) && gtk_editable_get_editable(GTK_EDITABLE(focus)) &&
        state->events.edited)
        state->events.edited(OptionsControlId(focus), gtk_entry_get_text(GTK_ENTRY(focus)));
    state->events.command(state->events.enterButton, 0);
    return TRUE;
}

GtkWidget* MakeOptionsStepButton(OptionsState& state, int control, int delta, const char* icon) {
    GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_MENU);
    // Arrows as small as an up-down's, beside their edit.
    static GtkCssProvider* compact = [] {
        GtkCssProvider* provider = gtk_css_provider_new();
        gtk_css_provider_load_from_data(provider, "button { min-height: 0; min-width: 0; padding: 2px; }", -1,
                                        nullptr);
        return provider;
    }();
    gtk_style_context_add_provider(gtk_widget_get_style_context(button), GTK_STYLE_PROVIDER(compact),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    gtk_widget_set_focus_on_click(button, FALSE);
    g_object_set_data(G_OBJECT(button), "kelvra-control", GINT_TO_POINTER(control));
    g_object_set_data(G_OBJECT(button), "kelvra-delta", GINT_TO_POINTER(delta));
    g_signal_connect(button, "clicked", G_CALLBACK(OnOptionsStep), &state);
    return button;
}

GtkWidget* MakeOptionsControl(OptionsState& state, const UiDialogControl& control, GtkWidget*& radioLeader) {
    GtkWidget* widget = nullptr;
    switch (control.kind) {
    case OptionsKind::Group:
        widget = gtk_frame_new(control.caption.empty() ? nullptr : control.caption.c_str());
        break;
    case OptionsKind::Label:
        widget = gtk_label_new(control.caption.c_str());
        gtk_label_set_xalign(GTK_LABEL(widget), 0.0f);
        gtk_label_set_yalign(GTK_LABEL(widget), 0.0f);
        // Texts of more than one line wrap in their box; one-line captions keep their natural width.
        if (control.height > 12 || control.caption.find('\n') != std::string::npos) {
            gtk_label_set_line_wrap(GTK_LABEL(widget), TRUE);
            gtk_label_set_max_width_chars(GTK_LABEL(widget), 1);
        }
        break;
    case OptionsKind::Check:
        widget = gtk_check_button_new_with_label(control.caption.c_str());
        g_signal_connect(widget, "toggled", G_CALLBACK(OnOptionsToggled), &state);
        break;
    case OptionsKind::Radio:
        if (!radioLeader) {
            radioLeader = gtk_radio_button_new(nullptr);
            gtk_widget_set_no_show_all(radioLeader, TRUE);
            g_object_ref_sink(radioLeader);
        }
        widget = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(radioLeader),
                                                             control.caption.c_str());
        state.noneOfGroup[widget] = radioLeader;
        g_signal_connect(widget, "toggled", G_CALLBACK(OnOptionsToggled), &state);
        break;
    case OptionsKind::Edit:
        widget = gtk_entry_new();
        gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
        gtk_entry_set_alignment(GTK_ENTRY(widget), control.rightAligned ? 1.0f : 0.0f);
        if (control.readOnly) {
            gtk_editable_set_editable(GTK_EDITABLE(widget), FALSE);
            gtk_widget_set_can_focus(widget, FALSE);
        } else {
            g_signal_connect(widget, "focus-out-event", G_CALLBACK(OnOptionsFocusOut), &state);
        }
        if (control.digitsOnly)
            g_signal_connect(widget, "insert-text", G_CALLBACK(OnOptionsInsertText), &state);
        break;
    case OptionsKind::UpDown:
        widget = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
        gtk_box_pack_start(GTK_BOX(widget), MakeOptionsStepButton(state, control.id, 1, "pan-up-symbolic"),
                           FALSE, FALSE, 0);
        gtk_box_pack_start(GTK_BOX(widget), MakeOptionsStepButton(state, control.id, -1, "pan-down-symbolic"),
                           FALSE, FALSE, 0);
        state.buddies[control.id] = control.buddy;
        break;
    case OptionsKind::List:
        widget = gtk_combo_box_text_new();
        for (const std::string& item : control.items)
            gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(widget), item.c_str());
        g_signal_connect(widget, "changed", G_CALLBACK(OnOptionsListChanged), &state);
        break;
    case OptionsKind::Slider:
        widget = gtk_scale_new_with_range(GTK_ORIENTATION_HORIZONTAL, control.minimum, control.maximum, 1);
        gtk_scale_set_draw_value(GTK_SCALE(widget), FALSE);
        gtk_range_set_round_digits(GTK_RANGE(widget), 0);
        if (control.ticks)
            for (int tick = control.minimum; tick <= control.maximum; ++tick) {
                gtk_scale_add_mark(GTK_SCALE(widget), tick, GTK_POS_TOP, nullptr);
                gtk_scale_add_mark(GTK_SCALE(widget), tick, GTK_POS_BOTTOM, nullptr);
            }
        g_signal_connect(widget, "value-changed", G_CALLBACK(OnOptionsSlid), &state);
        break;
    case OptionsKind::IconButton: {
        // The caption names the file format the button's picture shows.
        widget = gtk_button_new();
        if (auto* picture =
                static_cast<GdkPixbuf*>(DrawFileFormatIcon(kOptionsIconSize, control.caption.c_str()))) {
            gtk_button_set_image(GTK_BUTTON(widget), gtk_image_new_from_pixbuf(picture));
            g_object_unref(picture);
        }
        g_signal_connect(widget, "clicked", G_CALLBACK(OnOptionsClicked), &state);
        break;
    }
    }
    g_object_set_data(G_OBJECT(widget), "kelvra-control", GINT_TO_POINTER(control.id));
    if (control.kind != OptionsKind::UpDown && control.kind != OptionsKind::Label)
        gtk_widget_set_size_request(widget, control.width * kOptionsPixelsPerUnit,
                                    control.height * kOptionsPixelsPerUnit);
    else if (control.kind == OptionsKind::Label && gtk_label_get_line_wrap(GTK_LABEL(widget)))
        gtk_widget_set_size_request(widget, control.width * kOptionsPixelsPerUnit, -1);
    if (control.id >= 0)
        state.controls[control.id] = widget;
    return widget;
}

} // namespace

UiOptionsDialog::~UiOptionsDialog() {
    if (m_state && m_state->window)
        gtk_widget_destroy(m_state->window);
}

std::unique_ptr<UiOptionsDialog>
UiOptionsDialog::Create(void* parent, const std::string& title, const std::vector<UiDialogPage>& pages,
                        const std::vector<std::pair<int, std::string>>& buttons, Events events) {
    if (!InitializeUi())
        return nullptr;
    std::unique_ptr<UiOptionsDialog> dialog(new UiOptionsDialog());
    dialog->m_state = std::make_unique<State>();
    OptionsState& state = *dialog->m_state;
    state.events = std::move(events);
    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(state.window), title.c_str());
    gtk_window_set_type_hint(GTK_WINDOW(state.window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_resizable(GTK_WINDOW(state.window), FALSE);
    SetProgramIcon(state.window);
    if (parent)
        gtk_window_set_transient_for(GTK_WINDOW(state.window), GTK_WINDOW(parent));
    g_signal_connect(state.window, "delete-event", G_CALLBACK(OnOptionsDelete), &state);
    g_signal_connect(state.window, "key-press-event", G_CALLBACK(OnOptionsKey), &state);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 8);
    gtk_container_add(GTK_CONTAINER(state.window), box);
    state.notebook = gtk_notebook_new();
    gtk_box_pack_start(GTK_BOX(box), state.notebook, TRUE, TRUE, 0);
    std::vector<GtkWidget*> radioLeaders;
    for (const UiDialogPage& page : pages) {
        GtkWidget* fixed = gtk_fixed_new();
        gtk_widget_set_size_request(fixed, page.width * kOptionsPixelsPerUnit,
                                    page.height * kOptionsPixelsPerUnit);
        g_object_set_data(G_OBJECT(fixed), "kelvra-page", GINT_TO_POINTER(page.id));
        GtkWidget* radioLeader = nullptr;
        for (const UiDialogControl& control : page.controls)
            gtk_fixed_put(GTK_FIXED(fixed), MakeOptionsControl(state, control, radioLeader),
                          control.x * kOptionsPixelsPerUnit, control.y * kOptionsPixelsPerUnit);
        if (radioLeader) {
            gtk_fixed_put(GTK_FIXED(fixed), radioLeader, 0, 0);
            g_object_unref(radioLeader);
        }
        gtk_notebook_append_page(GTK_NOTEBOOK(state.notebook), fixed, gtk_label_new(page.tab.c_str()));
        state.pages[page.id] = fixed;
    }
    g_signal_connect(state.notebook, "switch-page", G_CALLBACK(OnOptionsSwitchPage), &state);

    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    for (const auto& [id, label] : buttons) {
        GtkWidget* button = gtk_button_new_with_label(label.c_str());
        g_object_set_data(G_OBJECT(button), "kelvra-control", GINT_TO_POINTER(id));
        g_signal_connect(button, "clicked", G_CALLBACK(OnOptionsClicked), &state);
        gtk_widget_set_size_request(button, 50 * kOptionsPixelsPerUnit, -1);
        gtk_box_pack_start(GTK_BOX(row), button, FALSE, FALSE, 0);
        state.controls[id] = button;
    }
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    gtk_widget_show_all(box);
    return dialog;
}

void UiOptionsDialog::Show() {
    gtk_widget_show(m_state->window);
    gtk_window_present(GTK_WINDOW(m_state->window));
}

void UiOptionsDialog::Hide() {
    gtk_widget_hide(m_state->window);
}

bool UiOptionsDialog::IsVisible() const {
    return gtk_widget_get_visible(m_state->window);
}

void* UiOptionsDialog::GetNativeWindow() const {
    return m_state->window;
}

void UiOptionsDialog::SetChecked(int control, bool on) {
    const auto found = m_state->controls.find(control);
    if (found == m_state->controls.end() || !GTK_IS_TOGGLE_BUTTON(found->second))
        return;
    GtkToggleButton* button = GTK_TOGGLE_BUTTON(found->second);
    ++m_state->quiet;
    const auto none = m_state->noneOfGroup.find(found->second);
    if (none != m_state->noneOfGroup.end() && !on) {
        if (gtk_toggle_button_get_active(button) && none->second)
            gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(none->second), TRUE);
    } else {
        gtk_toggle_button_set_active(button, on);
    }
    --m_state->quiet;
}

bool UiOptionsDialog::IsChecked(int control) const {
    const auto found = m_state->controls.find(control);
    return found != m_state->controls.end() && GTK_IS_TOGGLE_BUTTON(found->second) &&
           gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(found->second));
}

void UiOptionsDialog::SetEnabled(int control, bool on) {
    const auto found = m_state->controls.find(control);
    if (found != m_state->controls.end())
        gtk_widget_set_sensitive(found->second, on);
}

void UiOptionsDialog::SetText(int control, const std::string& text) {
    const auto found = m_state->controls.find(control);
    if (found == m_state->controls.end())
        return;
    ++m_state->quiet;
    if (GTK_IS_ENTRY(found->second))
        gtk_entry_set_text(GTK_ENTRY(found->second), text.c_str());
    else if (GTK_IS_LABEL(found->second))
        gtk_label_set_text(GTK_LABEL(found->second), text.c_str());
    --m_state->quiet;
}

std::string UiOptionsDialog::GetText(int control) const {
    const auto found = m_state->controls.find(control);
    if (found == m_state->controls.end())
        return {};
    if (GTK_IS_ENTRY(found->second))
        return gtk_entry_get_text(GTK_ENTRY(found->second));
    if (GTK_IS_LABEL(found->second))
        return gtk_label_get_text(GTK_LABEL(found->second));
    return {};
}

void UiOptionsDialog::SetSelection(int control, int item) {
    const auto found = m_state->controls.find(control);
    if (found == m_state->controls.end() || !GTK_IS_COMBO_BOX(found->second))
        return;
    ++m_state->quiet;
    gtk_combo_box_set_active(GTK_COMBO_BOX(found->second), item);
    --m_state->quiet;
}

void UiOptionsDialog::SetPosition(int control, int position) {
    const auto found = m_state->controls.find(control);
    if (found == m_state->controls.end() || !GTK_IS_RANGE(found->second))
        return;
    ++m_state->quiet;
    gtk_range_set_value(GTK_RANGE(found->second), position);
    --m_state->quiet;
}

void UiOptionsDialog::ShowPage(int page, bool shown) {
    const auto found = m_state->pages.find(page);
    if (found != m_state->pages.end())
        gtk_widget_set_visible(found->second, shown);
}

void UiOptionsDialog::SelectPage(int page) {
    const auto found = m_state->pages.find(page);
    if (found == m_state->pages.end())
        return;
    const gint index = gtk_notebook_page_num(GTK_NOTEBOOK(m_state->notebook), found->second);
    if (index >= 0)
        gtk_notebook_set_current_page(GTK_NOTEBOOK(m_state->notebook), index);
}

int UiOptionsDialog::GetSelectedPage() const {
    const gint index = gtk_notebook_get_current_page(GTK_NOTEBOOK(m_state->notebook));
    GtkWidget* page =
        index >= 0 ? gtk_notebook_get_nth_page(GTK_NOTEBOOK(m_state->notebook), index) : nullptr;
    return page ? GPOINTER_TO_INT(g_object_get_data(G_OBJECT(page), "kelvra-page")) : 0;
}

void UiOptionsDialog::ShowInformation(const std::string& caption, const std::string& text) {
    GtkWidget* box = gtk_message_dialog_new(GTK_WINDOW(m_state->window), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                            GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
}

} // namespace platform
