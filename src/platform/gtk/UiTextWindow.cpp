#include "platform/gtk/UiTextWindow.h"

#include <gtk/gtk.h>

#include "platform/gtk/ProgramIcon.h"
#include "platform/gtk/UiFrame.h"

namespace platform {

// --- Text window ---------------------------------------------------------------------------------

struct UiTextWindow::State {
    GtkWidget* window = nullptr;
    GtkWidget* view = nullptr;
    std::vector<GtkWidget*> buttons;
    std::function<void(int)> clicked;
    bool followEnd = true;
};

namespace {

constexpr int kTextWindowWidth = 600;
constexpr int kTextWindowHeight = 400;

void OnTextButton(GtkButton* button, gpointer data) {
    auto* state = static_cast<UiTextWindow::State*>(data);
    if (state->clicked)
        state->clicked(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-button")));
}

// Icons at 16 pixels whatever sizes the theme has.
GtkWidget* SmallIcon(const std::string& iconName) {
    GtkWidget* image = gtk_image_new_from_icon_name(iconName.c_str(), GTK_ICON_SIZE_MENU);
    gtk_image_set_pixel_size(GTK_IMAGE(image), 16);
    return image;
}

// No button keeps the keyboard and no text stays selected when the window comes up or to the front again,
// so a key pressed in it presses no button.
void LetGoOfKeyboard(UiTextWindow::State& state) {
    gtk_window_set_focus(GTK_WINDOW(state.window), nullptr);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(state.view));
    GtkTextIter caret;
    gtk_text_buffer_get_iter_at_mark(buffer, &caret, gtk_text_buffer_get_insert(buffer));
    gtk_text_buffer_select_range(buffer, &caret, &caret);
}

gboolean OnTextWindowFocusIn(GtkWidget*, GdkEvent*, gpointer data) {
    LetGoOfKeyboard(*static_cast<UiTextWindow::State*>(data));
    return FALSE;
}

gboolean OnTextWindowDelete(GtkWidget* widget, GdkEvent*, gpointer) {
    gtk_widget_hide(widget);
    return TRUE;
}

gboolean OnTextWindowKey(GtkWidget* widget, GdkEventKey* event, gpointer) {
    const bool enter = event->keyval == GDK_KEY_Return || event->keyval == GDK_KEY_KP_Enter;
    if (!enter || !(event->state & GDK_MOD1_MASK))
        return FALSE;
    gtk_widget_hide(widget);
    return TRUE;
}

} // namespace

UiTextWindow::~UiTextWindow() {
    if (m_state && m_state->window)
        gtk_widget_destroy(m_state->window);
}

std::unique_ptr<UiTextWindow> UiTextWindow::Create(const std::string& title,
                                                   const std::vector<std::string>& buttonIcons,
                                                   std::function<void(int)> clicked) {
    if (!InitializeUi())
        return nullptr;
    std::unique_ptr<UiTextWindow> window(new UiTextWindow());
    window->m_state = std::make_unique<State>();
    State& state = *window->m_state;
    state.clicked = std::move(clicked);
    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(state.window), title.c_str());
    SetProgramIcon(state.window);
    gtk_window_set_default_size(GTK_WINDOW(state.window), kTextWindowWidth, kTextWindowHeight);
    g_signal_connect(state.window, "delete-event", G_CALLBACK(OnTextWindowDelete), nullptr);
    g_signal_connect(state.window, "key-press-event", G_CALLBACK(OnTextWindowKey), nullptr);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(box), 4);
    gtk_container_add(GTK_CONTAINER(state.window), box);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    for (size_t i = 0; i < buttonIcons.size(); ++i) {
        GtkWidget* button = gtk_button_new();
        gtk_button_set_image(GTK_BUTTON(button), SmallIcon(buttonIcons[i]));
        g_object_set_data(G_OBJECT(button), "kelvra-button", GINT_TO_POINTER(static_cast<int>(i)));
        g_signal_connect(button, "clicked", G_CALLBACK(OnTextButton), &state);
        gtk_box_pack_start(GTK_BOX(row), button, FALSE, FALSE, 0);
        state.buttons.push_back(button);
    }
    gtk_box_pack_start(GTK_BOX(box), row, FALSE, FALSE, 0);
    GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
    state.view = gtk_text_view_new();
    gtk_text_view_set_editable(GTK_TEXT_VIEW(state.view), FALSE);
    gtk_text_view_set_monospace(GTK_TEXT_VIEW(state.view), TRUE);
    // A long line wraps at the window's edge, as a multi-line edit does, so it can be read whole.
    gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(state.view), GTK_WRAP_WORD_CHAR);
    gtk_container_add(GTK_CONTAINER(scroller), state.view);
    gtk_box_pack_start(GTK_BOX(box), scroller, TRUE, TRUE, 0);
    gtk_widget_show_all(box);
    g_signal_connect_after(state.window, "focus-in-event", G_CALLBACK(OnTextWindowFocusIn), &state);
    return window;
}

void UiTextWindow::Show(void* parent) {
    // Each showing starts as a new window does, at its first size, whatever size the last one was given.
    if (!gtk_widget_get_visible(m_state->window))
        gtk_window_resize(GTK_WINDOW(m_state->window), kTextWindowWidth, kTextWindowHeight);
    if (parent) {
        gtk_window_set_transient_for(GTK_WINDOW(m_state->window), GTK_WINDOW(parent));
        CentreOverOwnersView(m_state->window);
    }
    gtk_widget_show(m_state->window);
    LetGoOfKeyboard(*m_state);
}

void UiTextWindow::SetMinimumSize(int width, int height) {
    GdkGeometry hints{};
    hints.min_width = width;
    hints.min_height = height;
    gtk_window_set_geometry_hints(GTK_WINDOW(m_state->window), nullptr, &hints, GDK_HINT_MIN_SIZE);
}

void* UiTextWindow::GetNativeWindow() const {
    return m_state->window;
}

void UiTextWindow::Hide() {
    gtk_widget_hide(m_state->window);
}

bool UiTextWindow::IsVisible() const {
    return gtk_widget_get_visible(m_state->window);
}

void UiTextWindow::SetText(const std::string& text) {
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(m_state->view));
    gtk_text_buffer_set_text(buffer, text.c_str(), static_cast<gint>(text.size()));
    if (!m_state->followEnd)
        return;
    GtkTextIter end;
    gtk_text_buffer_get_end_iter(buffer, &end);
    GtkTextMark* mark = gtk_text_buffer_create_mark(buffer, nullptr, &end, FALSE);
    gtk_text_view_scroll_mark_onscreen(GTK_TEXT_VIEW(m_state->view), mark);
    gtk_text_buffer_delete_mark(buffer, mark);
}

void UiTextWindow::SetFollowEnd(bool follow) {
    m_state->followEnd = follow;
}

void UiTextWindow::SetButtonTooltip(int button, const std::string& tooltip) {
    if (button >= 0 && static_cast<size_t>(button) < m_state->buttons.size())
        gtk_widget_set_tooltip_text(m_state->buttons[static_cast<size_t>(button)], tooltip.c_str());
}

void UiTextWindow::SetButtonIcon(int button, const std::string& iconName) {
    if (button >= 0 && static_cast<size_t>(button) < m_state->buttons.size())
        gtk_button_set_image(GTK_BUTTON(m_state->buttons[static_cast<size_t>(button)]), SmallIcon(iconName));
}

void UiTextWindow::CopyToClipboard(const std::string& text) {
    if (!IsUiInitialized())
        return;
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    gtk_clipboard_set_text(clipboard, text.c_str(), static_cast<gint>(text.size()));
}

} // namespace platform
