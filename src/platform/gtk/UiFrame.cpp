#include "platform/gtk/UiFrame.h"

#include <GL/glx.h>
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <map>
#include <set>
#include <utility>

#include "platform/KeySymbols.h"
#include "platform/XConnection.h"
#include "platform/gtk/ProgramIcon.h"

namespace platform {

namespace {

bool g_uiInitialized = false;
bool g_uiTried = false;

// "&File\tCtrl+O" becomes the label "_File" and the hint "Ctrl+O"; "&&" stays a plain '&'.
void SplitMenuLabel(const std::string& text, std::string& label, std::string& hint) {
    const size_t tab = text.find('\t');
    const std::string body = tab == std::string::npos ? text : text.substr(0, tab);
    hint = tab == std::string::npos ? std::string() : text.substr(tab + 1);
    label.clear();
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '_') {
            label += "__";
        } else if (body[i] == '&') {
            if (i + 1 < body.size() && body[i + 1] == '&') {
                label += '&';
                ++i;
            } else {
                label += '_';
            }
        } else {
            label += body[i];
        }
    }
    while (!label.empty() && label.back() == ' ')
        label.pop_back();
}

GtkToolbarStyle ToolbarStyle(bool text, bool icons) {
    return text && icons ? GTK_TOOLBAR_BOTH : text ? GTK_TOOLBAR_TEXT : GTK_TOOLBAR_ICONS;
}

int ModifiersOf(guint state) {
    int modifiers = 0;
    if (state & GDK_CONTROL_MASK)
        modifiers |= kModifierControl;
    if (state & GDK_MOD1_MASK)
        modifiers |= kModifierAlt;
    if (state & GDK_SHIFT_MASK)
        modifiers |= kModifierShift;
    return modifiers;
}

intptr_t PackPoint(double x, double y) {
    const auto px = static_cast<uint32_t>(static_cast<int>(x) & 0xFFFF);
    const auto py = static_cast<uint32_t>(static_cast<int>(y) & 0xFFFF);
    return static_cast<intptr_t>(px | (py << 16));
}

// The message numbers of the view's input (Windows values).
constexpr uint32_t kKillFocus = 0x0008;
constexpr uint32_t kKeyDown = 0x0100;
constexpr uint32_t kKeyUp = 0x0101;
constexpr uint32_t kChar = 0x0102;
constexpr intptr_t kKeyWasDown = intptr_t{1} << 30;
constexpr uint32_t kMouseMove = 0x0200;
constexpr uint32_t kWheel = 0x020A;
constexpr uint32_t kMouseLeave = 0x02A3;
// Button down messages by GDK button number 1..3; the up message follows each.
constexpr uint32_t kButtonDown[] = {0x0201, 0x0207, 0x0204};

// The view's window needs a visual that an OpenGL configuration with depth and stencil draws to;
// the default visual of a server may have none. With samples, a multisampled one (the asked count or
// the most below it), else a plain one. The id of the visual GLX picks on `screen`, 0 for none.
VisualID ChooseGLVisualId(Display* display, int screen, int samples) {
    XVisualInfo* info = nullptr;
    for (int count = std::min(samples, 64); !info && count >= 1; --count) {
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, GLX_SAMPLE_BUFFERS, 1, GLX_SAMPLES, count,
                            None};
        info = glXChooseVisual(display, screen, attributes);
    }
    if (!info) {
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                            GLX_DEPTH_SIZE, 24, GLX_STENCIL_SIZE, 8, None};
        info = glXChooseVisual(display, screen, attributes);
    }
    core::KeepGLDriverLoaded();
    if (!info)
        return 0;
    const VisualID id = info->visualid;
    XFree(info);
    return id;
}

struct GLVisualChoice {
    // -1 when there was no connection to ask on.
    int screen = -1;
    VisualID visual = 0;
};

// The first question to GLX loads the GL driver and sets up its screen, some 50 ms that need nothing of
// the toolkit: asked on a thread of its own (in line when none can be made) while the toolkit starts and
// builds the frame. It is asked on the connection the GL contexts use, since the driver sets up its screen
// once per connection: this way once in the process. Visual ids are the server's, the same on every
// connection.
std::future<GLVisualChoice> StartGLVisualChoice(int samples) {
    return std::async(std::launch::async | std::launch::deferred, [samples] {
        GLVisualChoice choice;
        if (Display* display = core::SharedXDisplay()) {
            choice.screen = DefaultScreen(display);
            choice.visual = ChooseGLVisualId(display, choice.screen, samples);
        }
        return choice;
    });
}

GdkVisual* ChooseGLVisual(GtkWidget* widget, std::future<GLVisualChoice>& started, int samples) {
    const GLVisualChoice choice = started.get();
    GdkScreen* screen = gtk_widget_get_screen(widget);
    if (!GDK_IS_X11_SCREEN(screen))
        return nullptr;
    const int number = gdk_x11_screen_get_screen_number(screen);
    const VisualID id =
        choice.screen == number ? choice.visual : ChooseGLVisualId(GDK_SCREEN_XDISPLAY(screen), number, samples);
    return id ? gdk_x11_screen_lookup_visual(screen, id) : nullptr;
}

} // namespace

struct UiFrame::State {
    Handlers handlers;
    GtkWidget* window = nullptr;
    GtkWidget* menuBar = nullptr;
    // Holds the menu bar so that the frame may be narrower than all its menus: the bar is cut off then.
    GtkWidget* menuHolder = nullptr;
    GtkWidget* toolbar = nullptr;
    GtkWidget* view = nullptr;
    GtkWidget* statusBox = nullptr;
    GtkWidget* statusParts[3] = {nullptr, nullptr, nullptr};
    GtkWidget* indicators[2] = {nullptr, nullptr};
    GtkWidget* popup = nullptr;
    GtkAccelGroup* accelerators = nullptr;
    std::multimap<int, GtkWidget*> items;
    std::map<int, GtkWidget*> submenus;
    // Set while the program changes a mark itself, so that no command runs.
    int quiet = 0;
    int viewWidth = 0;
    int viewHeight = 0;
    bool fullScreen = false;
    // What the user or the world chose to show; full screen hides both bars without changing the choice.
    bool toolbarWanted = true;
    bool statusBarWanted = true;
    // The display's screen-saver timing while full screen holds it off.
    struct {
        bool held = false;
        int timeout = 0;
        int interval = 0;
        int preferBlanking = 0;
        int allowExposures = 0;
    } screenSaver;
    // Every cursor handed out, released with the frame; the toolkit's wait cursor made on first use.
    std::vector<GdkCursor*> cursors;
    GdkCursor* waitCursor = nullptr;
    GdkCursor* blankCursor = nullptr;
    // The touches down on the view, by the toolkit's sequence, in the order they began.
    std::vector<std::pair<GdkEventSequence*, UiTouchPoint>> touches;
    // The keys down now, by hardware code, with the virtual key each was reported as (0 for none): a second
    // press without a release is the keyboard's repeat.
    std::map<guint16, int> heldKeys;
    // The keys released as a menu opened while they were down: their own release, seen later, is no second.
    std::set<guint16> releasedForMenu;
    // The pointer's buttons down on the view (1 to 3) and where the pointer last was, in the view's terms.
    std::set<guint> heldButtons;
    intptr_t pointerPoint = 0;
    // The right button's press is opening the view's menu; once it is open the button stays held until the
    // menu closes, as a click that opens a menu lasts while the menu is shown.
    bool openingPopup = false;
    bool rightHeldByPopup = false;

    void Input(uint32_t message, uintptr_t wParam, intptr_t lParam, int modifiers) {
        if (handlers.input)
            handlers.input(UiMessage{message, wParam, lParam, modifiers});
    }

    // Hands the local files among the URIs to the owner; false when there was none.
    bool Drop(const std::vector<std::string>& uris, int x, int y) {
        std::vector<std::string> paths;
        for (const std::string& uri : uris) {
            // The whole path of each file, however long.
            if (gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr)) {
                paths.emplace_back(path);
                g_free(path);
            }
        }
        if (paths.empty() || !handlers.filesDropped)
            return false;
        handlers.filesDropped(paths, x, y);
        return true;
    }

    Display* XDisplayOfWindow() const {
        GdkDisplay* display = window ? gtk_widget_get_display(window) : nullptr;
        return display && GDK_IS_X11_DISPLAY(display) ? GDK_DISPLAY_XDISPLAY(display) : nullptr;
    }
    // The screen saver stays off while the world fills the screen; its own timing comes back after.
    void HoldScreenSaver() {
        Display* display = XDisplayOfWindow();
        if (!display || screenSaver.held)
            return;
        XGetScreenSaver(display, &screenSaver.timeout, &screenSaver.interval, &screenSaver.preferBlanking,
                        &screenSaver.allowExposures);
        XSetScreenSaver(display, 0, screenSaver.interval, screenSaver.preferBlanking, screenSaver.allowExposures);
        // A round trip, not a flush: other clients asking the display at once must already see the change.
        XSync(display, False);
        screenSaver.held = true;
    }
    // The display's size before full screen asked for another one.
    struct {
        bool changed = false;
        SizeID size = 0;
        Rotation rotation = RR_Rotate_0;
    } screenMode;
    // Gives the screen the size asked for (nothing to do for 0 or less, or the size it has); false when the
    // screen offers no such size or refuses it.
    bool SetScreenSize(int width, int height) {
        if (width <= 0 || height <= 0)
            return true;
        Display* display = XDisplayOfWindow();
        if (!display)
            return false;
        const Window root = DefaultRootWindow(display);
        XRRScreenConfiguration* config = XRRGetScreenInfo(display, root);
        if (!config)
            return false;
        Rotation rotation = RR_Rotate_0;
        const SizeID current = XRRConfigCurrentConfiguration(config, &rotation);
        int count = 0;
        XRRScreenSize* sizes = XRRConfigSizes(config, &count);
        int wanted = -1;
        for (int i = 0; i < count && wanted < 0; ++i)
            if (sizes[i].width == width && sizes[i].height == height)
                wanted = i;
        bool done = wanted >= 0;
        if (done && wanted != current) {
            done = XRRSetScreenConfig(display, config, root, wanted, rotation, CurrentTime) == RRSetConfigSuccess;
            if (done && !screenMode.changed)
                screenMode = {true, current, rotation};
        }
        XRRFreeScreenConfigInfo(config);
        return done;
    }
    void RestoreScreenSize() {
        Display* display = XDisplayOfWindow();
        if (!display || !screenMode.changed)
            return;
        const Window root = DefaultRootWindow(display);
        if (XRRScreenConfiguration* config = XRRGetScreenInfo(display, root)) {
            XRRSetScreenConfig(display, config, root, screenMode.size, screenMode.rotation, CurrentTime);
            XRRFreeScreenConfigInfo(config);
        }
        XFlush(display);
        screenMode.changed = false;
    }
    void ReleaseScreenSaver() {
        Display* display = XDisplayOfWindow();
        if (!display || !screenSaver.held)
            return;
        XSetScreenSaver(display, screenSaver.timeout, screenSaver.interval, screenSaver.preferBlanking,
                        screenSaver.allowExposures);
        XSync(display, False);
        screenSaver.held = false;
    }

    void RunCommand(int id) {
        if (quiet == 0 && handlers.command)
            handlers.command(id);
    }

    GtkWidget* BuildMenu(const std::vector<UiMenuEntry>& entries, bool remember);
    // A popup's commands that the bar holds as well show the bar's marks and greys, which the owner keeps.
    void TakeBarMarks(std::vector<UiMenuEntry>& entries) const;
    void FillMenuBar(const std::vector<UiMenuEntry>& menus);
    void FillToolbar(const std::vector<UiToolButton>& buttons);
};

namespace {

void OnMenuActivate(GtkWidget* item, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    state->RunCommand(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), "kelvra-command")));
}

void OnToolClicked(GtkToolButton* button, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    state->RunCommand(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-command")));
}

// A remembered item leaves the id map when it goes, also when it goes with a submenu around it.
void OnRememberedDestroy(GtkWidget* widget, gpointer data) {
    auto& items = static_cast<UiFrame::State*>(data)->items;
    for (auto it = items.begin(); it != items.end();)
        it = it->second == widget ? items.erase(it) : std::next(it);
}

void OnSubmenuShow(GtkWidget* menu, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (state->handlers.menuOpening)
        state->handlers.menuOpening(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(menu), "kelvra-submenu")));
}

void OnIndicatorClicked(GtkButton* button, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (state->handlers.indicatorClicked)
        state->handlers.indicatorClicked(GPOINTER_TO_INT(g_object_get_data(G_OBJECT(button), "kelvra-indicator")));
}

gboolean OnToolbarContextMenu(GtkToolbar*, gint, gint, gint, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (!state->handlers.toolbarMenu)
        return FALSE;
    state->handlers.toolbarMenu();
    return TRUE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (state->handlers.closeRequested)
        state->handlers.closeRequested();
    return TRUE;
}

gboolean OnViewDraw(GtkWidget*, cairo_t*, gpointer) {
    // OpenGL owns the view's pixels.
    return TRUE;
}

void OnViewSize(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (allocation->width == state->viewWidth && allocation->height == state->viewHeight)
        return;
    state->viewWidth = allocation->width;
    state->viewHeight = allocation->height;
    if (state->handlers.viewResized)
        state->handlers.viewResized(allocation->width, allocation->height);
}

// The keys of the menu bar: Alt with a letter (Ctrl not held) opens the menu the letter names, F10 the
// first one, and Alt alone shows the letters. The toolkit gets them after the owner has seen them.
bool IsMenuKey(const GdkEventKey& event) {
    if (event.keyval == GDK_KEY_F10 || event.keyval == GDK_KEY_Alt_L || event.keyval == GDK_KEY_Alt_R)
        return true;
    return (event.state & GDK_MOD1_MASK) && !(event.state & GDK_CONTROL_MASK);
}

// Every key goes to the window procedure, which owns the shortcut table; the menu bar's keys then go on
// to the toolkit.
gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    int key = VirtualKeyFromKeySym(event->keyval);
    // A key is named by its unshifted symbol, as virtual keys are: Shift+1 is '1', not '!'.
    if (key == 0 && (event->state & GDK_SHIFT_MASK)) {
        guint unshifted = 0;
        GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
        if (gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                                static_cast<GdkModifierType>(event->state & ~GDK_SHIFT_MASK),
                                                event->group, &unshifted, nullptr, nullptr, nullptr))
            key = VirtualKeyFromKeySym(unshifted);
    }
    const int modifiers = ModifiersOf(event->state);
    if (event->type == GDK_KEY_PRESS) {
        // Bit 30 of the message's second parameter: the key was already down.
        state->releasedForMenu.erase(event->hardware_keycode);
        const bool repeat = !state->heldKeys.emplace(event->hardware_keycode, key).second;
        if (key != 0)
            state->Input(kKeyDown, static_cast<uintptr_t>(key), repeat ? kKeyWasDown : 0, modifiers);
        const gunichar character = gdk_keyval_to_unicode(event->keyval);
        if (character != 0 && !(modifiers & (kModifierControl | kModifierAlt)))
            state->Input(kChar, character, 0, modifiers);
    } else if (state->releasedForMenu.erase(event->hardware_keycode) == 0) {
        state->heldKeys.erase(event->hardware_keycode);
        if (key != 0)
            state->Input(kKeyUp, static_cast<uintptr_t>(key), 0, modifiers);
    }
    return IsMenuKey(*event) ? FALSE : TRUE;
}

gboolean OnButton(GtkWidget* widget, GdkEventButton* event, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)
        return TRUE;
    if (event->button < 1 || event->button > 3)
        return TRUE;
    const bool press = event->type == GDK_BUTTON_PRESS;
    if (press) {
        gtk_widget_grab_focus(widget);
        state->heldButtons.insert(event->button);
    } else if (state->heldButtons.erase(event->button) == 0) {
        // Let go of as a menu opened, which took its release: this one is no second release.
        return TRUE;
    }
    state->pointerPoint = PackPoint(event->x, event->y);
    state->Input(kButtonDown[event->button - 1] + (press ? 0 : 1), 0, state->pointerPoint,
                 ModifiersOf(event->state));
    if (event->button == 3 && press && state->handlers.contextMenu) {
        state->openingPopup = true;
        state->handlers.contextMenu();
        state->openingPopup = false;
    }
    return TRUE;
}

// The toolkit reads touches through the X input extension and reports each one on its own; the view's
// owner gets the whole set at every change.
gboolean OnTouch(GtkWidget*, GdkEventTouch* event, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    auto& touches = state->touches;
    auto found = std::find_if(touches.begin(), touches.end(),
                              [&](const auto& entry) { return entry.first == event->sequence; });
    const UiTouchPoint point{static_cast<float>(event->x), static_cast<float>(event->y), false};
    switch (event->type) {
    case GDK_TOUCH_BEGIN:
        if (found == touches.end())
            touches.emplace_back(event->sequence, point);
        else
            found->second = point;
        break;
    case GDK_TOUCH_UPDATE:
        if (found == touches.end())
            return TRUE;
        found->second = point;
        break;
    case GDK_TOUCH_END:
    case GDK_TOUCH_CANCEL:
        if (found == touches.end())
            return TRUE;
        found->second = point;
        found->second.up = true;
        break;
    default:
        return TRUE;
    }
    std::vector<UiTouchPoint> contacts;
    contacts.reserve(touches.size());
    for (const auto& entry : touches)
        contacts.push_back(entry.second);
    touches.erase(std::remove_if(touches.begin(), touches.end(), [](const auto& entry) { return entry.second.up; }),
                  touches.end());
    if (state->handlers.touch)
        state->handlers.touch(contacts, event->time);
    // The contact that stands for the pointer also goes on as left-button presses, moves and releases,
    // which the toolkit makes of it when the event is left to it: one finger taps and drags as the mouse.
    return event->emulating_pointer ? FALSE : TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    state->pointerPoint = PackPoint(event->x, event->y);
    state->Input(kMouseMove, 0, state->pointerPoint, ModifiersOf(event->state));
    return TRUE;
}

gboolean OnLeave(GtkWidget*, GdkEventCrossing* event, gpointer data) {
    // A grab's crossing is no leaving: the pointer is still over the view.
    if (event->mode == GDK_CROSSING_NORMAL)
        static_cast<UiFrame::State*>(data)->Input(kMouseLeave, 0, 0, ModifiersOf(event->state));
    return FALSE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
    int delta = 0;
    if (event->direction == GDK_SCROLL_UP)
        delta = 120;
    else if (event->direction == GDK_SCROLL_DOWN)
        delta = -120;
    else if (event->direction == GDK_SCROLL_SMOOTH)
        delta = static_cast<int>(-event->delta_y * 120.0);
    if (delta != 0)
        static_cast<UiFrame::State*>(data)->Input(kWheel, static_cast<uintptr_t>(static_cast<uint16_t>(delta)) << 16,
                                                  PackPoint(event->x, event->y), ModifiersOf(event->state));
    return TRUE;
}

// An open menu or a modal dialog takes the keyboard: the keys released meanwhile are not seen here, so the
// next press of a key held now is a new press, not the keyboard's repeat. A menu is opened by keys whose
// release the window would see before the menu takes over (F10, Alt and a letter) or while keys are held:
// those are released here as the menu opens. A dialog takes the focus, whose loss says what is forgotten.
// The menu also takes the releases of the pointer's buttons held on the view (a left one dragging): the view
// lets go of them here, where the pointer is. The right one whose press opens the view's menu is let go when
// that menu closes.
void OnViewGrabNotify(GtkWidget*, gboolean wasGrabbed, gpointer data) {
    if (wasGrabbed)
        return;
    auto* state = static_cast<UiFrame::State*>(data);
    std::map<guint16, int> held;
    held.swap(state->heldKeys);
    GtkWidget* grab = gtk_grab_get_current();
    if (!grab || !GTK_IS_MENU_SHELL(grab))
        return;
    for (const auto& [code, key] : held) {
        state->releasedForMenu.insert(code);
        if (key != 0)
            state->Input(kKeyUp, static_cast<uintptr_t>(key), 0, 0);
    }
    std::set<guint> buttons;
    buttons.swap(state->heldButtons);
    for (const guint button : buttons) {
        if (button == 3 && state->openingPopup)
            state->rightHeldByPopup = true;
        else
            state->Input(kButtonDown[button - 1] + 1, 0, state->pointerPoint, 0);
    }
}

void OnViewPopupClosed(GtkMenuShell*, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    if (!state->rightHeldByPopup)
        return;
    state->rightHeldByPopup = false;
    state->Input(kButtonDown[2] + 1, 0, state->pointerPoint, 0);
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    // Keys released elsewhere send no release here.
    state->heldKeys.clear();
    state->Input(kKillFocus, 0, 0, 0);
    return FALSE;
}

// The whole frame takes drops; the point is handed on in the view's coordinates (outside the view for a
// drop on the menu bar, toolbar or status bar).
void OnDrop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, GtkSelectionData* selection, guint,
            guint time, gpointer data) {
    auto* state = static_cast<UiFrame::State*>(data);
    gint viewX = x, viewY = y;
    if (widget != state->view && !gtk_widget_translate_coordinates(widget, state->view, x, y, &viewX, &viewY)) {
        viewX = x;
        viewY = y;
    }
    x = viewX;
    y = viewY;
    std::vector<std::string> uris;
    if (gchar** list = gtk_selection_data_get_uris(selection)) {
        for (gchar** uri = list; *uri; ++uri)
            uris.emplace_back(*uri);
        g_strfreev(list);
    }
    gtk_drag_finish(context, state->Drop(uris, x, y), FALSE, time);
}

} // namespace

GtkWidget* UiFrame::State::BuildMenu(const std::vector<UiMenuEntry>& entries, bool remember) {
    GtkWidget* menu = gtk_menu_new();
    for (const UiMenuEntry& entry : entries) {
        if (entry.id == 0 && entry.items.empty() && !entry.submenu) {
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), gtk_separator_menu_item_new());
            continue;
        }
        std::string label, hint;
        SplitMenuLabel(entry.label, label, hint);
        const bool leaf = entry.items.empty() && !entry.submenu;
        GtkWidget* item = nullptr;
        if (leaf && !hint.empty()) {
            // The accelerator text is shown as written ("Alt+Enter", "Ctrl+Shift+C"): the toolkit's own
            // accelerator label would spell it its way, and knows no key named Enter.
            item = entry.checkable ? gtk_check_menu_item_new() : gtk_menu_item_new();
            GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 16);
            GtkWidget* text = gtk_label_new_with_mnemonic(label.c_str());
            gtk_label_set_mnemonic_widget(GTK_LABEL(text), item);
            gtk_label_set_xalign(GTK_LABEL(text), 0.0f);
            GtkWidget* keys = gtk_label_new(hint.c_str());
            gtk_style_context_add_class(gtk_widget_get_style_context(keys), "accelerator");
            g_object_set_data(G_OBJECT(item), "kelvra-accelerator", keys);
            gtk_box_pack_start(GTK_BOX(row), text, TRUE, TRUE, 0);
            gtk_box_pack_end(GTK_BOX(row), keys, FALSE, FALSE, 0);
            gtk_container_add(GTK_CONTAINER(item), row);
        } else {
            item = entry.checkable ? gtk_check_menu_item_new_with_mnemonic(label.c_str())
                                   : gtk_menu_item_new_with_mnemonic(label.c_str());
        }
        if (!entry.enabled)
            gtk_widget_set_sensitive(item, FALSE);
        if (!entry.items.empty() || entry.submenu) {
            GtkWidget* submenu = BuildMenu(entry.items, remember);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
            if (remember && entry.id != 0) {
                submenus[entry.id] = submenu;
                g_object_set_data(G_OBJECT(submenu), "kelvra-submenu", GINT_TO_POINTER(entry.id));
                g_signal_connect(submenu, "show", G_CALLBACK(OnSubmenuShow), this);
                gtk_widget_set_sensitive(item, !entry.items.empty());
            }
        } else {
            // Marked before the handler is connected: building a menu runs no command.
            if (entry.checkable && entry.checked)
                gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), TRUE);
            g_object_set_data(G_OBJECT(item), "kelvra-command", GINT_TO_POINTER(entry.id));
            g_signal_connect(item, "activate", G_CALLBACK(OnMenuActivate), this);
            if (remember) {
                items.emplace(entry.id, item);
                g_signal_connect(item, "destroy", G_CALLBACK(OnRememberedDestroy), this);
            }
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
    }
    return menu;
}

void UiFrame::State::TakeBarMarks(std::vector<UiMenuEntry>& entries) const {
    for (UiMenuEntry& entry : entries) {
        TakeBarMarks(entry.items);
        const auto range = items.equal_range(entry.id);
        const auto bar = std::find_if(range.first, range.second,
                                      [](const auto& item) { return GTK_IS_MENU_ITEM(item.second); });
        if (entry.id == 0 || bar == range.second)
            continue;
        entry.enabled = gtk_widget_get_sensitive(bar->second);
        if (GTK_IS_CHECK_MENU_ITEM(bar->second))
            entry.checked = gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(bar->second));
    }
}

void UiFrame::State::FillMenuBar(const std::vector<UiMenuEntry>& menus) {
    for (const UiMenuEntry& top : menus) {
        std::string label, hint;
        SplitMenuLabel(top.label, label, hint);
        GtkWidget* item = gtk_menu_item_new_with_mnemonic(label.c_str());
        GtkWidget* submenu = BuildMenu(top.items, true);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(item), submenu);
        if (top.id != 0) {
            submenus[top.id] = submenu;
            g_object_set_data(G_OBJECT(submenu), "kelvra-submenu", GINT_TO_POINTER(top.id));
            g_signal_connect(submenu, "show", G_CALLBACK(OnSubmenuShow), this);
        }
        gtk_menu_shell_append(GTK_MENU_SHELL(menuBar), item);
    }
}

void UiFrame::State::FillToolbar(const std::vector<UiToolButton>& buttons) {
    for (const UiToolButton& button : buttons) {
        GtkToolItem* item = nullptr;
        if (button.id == 0) {
            item = gtk_separator_tool_item_new();
        } else {
            item = button.toggle ? gtk_toggle_tool_button_new() : gtk_tool_button_new(nullptr, nullptr);
            gtk_tool_button_set_label(GTK_TOOL_BUTTON(item), button.label.c_str());
            // A theme may hold a picture only at sizes well above the toolbar's (the desktop's own
            // "video-display" starts at 56 pixels), which would make the whole toolbar taller.
            gint pixels = 24;
            gtk_icon_size_lookup(GTK_ICON_SIZE_LARGE_TOOLBAR, &pixels, nullptr);
            GtkWidget* image = gtk_image_new_from_icon_name(button.icon.c_str(), GTK_ICON_SIZE_LARGE_TOOLBAR);
            gtk_image_set_pixel_size(GTK_IMAGE(image), pixels);
            gtk_widget_show(image);
            gtk_tool_button_set_icon_widget(GTK_TOOL_BUTTON(item), image);
            gtk_widget_set_tooltip_text(GTK_WIDGET(item), (button.tooltip.empty() ? button.label : button.tooltip).c_str());
            g_object_set_data(G_OBJECT(item), "kelvra-command", GINT_TO_POINTER(button.id));
            g_signal_connect(item, "clicked", G_CALLBACK(OnToolClicked), this);
            g_signal_connect(item, "destroy", G_CALLBACK(OnRememberedDestroy), this);
            items.emplace(button.id, GTK_WIDGET(item));
        }
        gtk_toolbar_insert(GTK_TOOLBAR(toolbar), item, -1);
    }
}

UiFrame::~UiFrame() {
    if (!m_state)
        return;
    // What the widgets still send while they go must not reach an owner that is going too.
    m_state->handlers = Handlers();
    m_state->RestoreScreenSize();
    m_state->ReleaseScreenSaver();
    if (m_state->popup)
        gtk_widget_destroy(m_state->popup);
    if (m_state->window)
        gtk_widget_destroy(m_state->window);
    if (m_state->accelerators)
        g_object_unref(m_state->accelerators);
    for (GdkCursor* cursor : m_state->cursors)
        g_object_unref(cursor);
    if (m_state->waitCursor)
        g_object_unref(m_state->waitCursor);
    if (m_state->blankCursor)
        g_object_unref(m_state->blankCursor);
    DispatchAllUiEvents();
}

uintptr_t UiFrame::MakeCursor(const std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY) {
    if (!m_state || width <= 0 || height <= 0 || argb.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return 0;
    GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, width, height);
    if (!pixbuf)
        return 0;
    guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t value = argb[static_cast<size_t>(y * width + x)];
            guchar* out = pixels + y * stride + x * 4;
            out[0] = static_cast<guchar>(value >> 16);
            out[1] = static_cast<guchar>(value >> 8);
            out[2] = static_cast<guchar>(value);
            out[3] = static_cast<guchar>(value >> 24);
        }
    GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gdk_display_get_default(), pixbuf, hotX, hotY);
    g_object_unref(pixbuf);
    if (!cursor)
        return 0;
    m_state->cursors.push_back(cursor);
    return reinterpret_cast<uintptr_t>(cursor);
}

uintptr_t UiFrame::LoadCursorFile(const std::string& path) {
    if (!m_state)
        return 0;
    GError* error = nullptr;
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
    if (error)
        g_error_free(error);
    if (!pixbuf)
        return 0;
    // A file that names its own hot spot (the cursor formats do) keeps it; others point with their corner.
    int hotX = 0;
    int hotY = 0;
    if (const gchar* x = gdk_pixbuf_get_option(pixbuf, "x_hot"))
        hotX = std::atoi(x);
    if (const gchar* y = gdk_pixbuf_get_option(pixbuf, "y_hot"))
        hotY = std::atoi(y);
    GdkCursor* cursor = gdk_cursor_new_from_pixbuf(gdk_display_get_default(), pixbuf, hotX, hotY);
    g_object_unref(pixbuf);
    if (!cursor)
        return 0;
    m_state->cursors.push_back(cursor);
    return reinterpret_cast<uintptr_t>(cursor);
}

void UiFrame::SetViewCursor(uintptr_t cursor) {
    if (!m_state || !m_state->view || !cursor)
        return;
    if (GdkWindow* window = gtk_widget_get_window(m_state->view))
        gdk_window_set_cursor(window, reinterpret_cast<GdkCursor*>(cursor));
}

void UiFrame::SetViewBlankCursor() {
    if (!m_state || !m_state->view)
        return;
    if (!m_state->blankCursor)
        m_state->blankCursor = gdk_cursor_new_for_display(gdk_display_get_default(), GDK_BLANK_CURSOR);
    if (!m_state->blankCursor)
        return;
    if (GdkWindow* window = gtk_widget_get_window(m_state->view))
        gdk_window_set_cursor(window, m_state->blankCursor);
}

void UiFrame::SetViewWaitCursor() {
    if (!m_state || !m_state->view)
        return;
    if (!m_state->waitCursor)
        m_state->waitCursor = gdk_cursor_new_from_name(gdk_display_get_default(), "wait");
    if (!m_state->waitCursor)
        return;
    if (GdkWindow* window = gtk_widget_get_window(m_state->view))
        gdk_window_set_cursor(window, m_state->waitCursor);
}

std::unique_ptr<UiFrame> UiFrame::Create(const std::string& title, int x, int y, int width, int height,
                                         const std::vector<UiMenuEntry>& menus,
                                         const std::vector<UiToolButton>& buttons, bool toolbarText,
                                         bool toolbarIcons, Handlers handlers, int viewSamples) {
    std::future<GLVisualChoice> glVisual = StartGLVisualChoice(viewSamples);
    if (!InitializeUi())
        return nullptr;
    std::unique_ptr<UiFrame> frame(new UiFrame());
    frame->m_state = std::make_unique<State>();
    State& state = *frame->m_state;
    state.handlers = std::move(handlers);

    state.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(state.window), title.c_str());
    SetProgramIcon(state.window);
    gtk_window_set_default_size(GTK_WINDOW(state.window), width > 0 ? width : 800, height > 0 ? height : 600);
    if (x >= 0 && y >= 0)
        gtk_window_move(GTK_WINDOW(state.window), x, y);
    g_signal_connect(state.window, "delete-event", G_CALLBACK(OnDelete), &state);
    g_signal_connect(state.window, "key-press-event", G_CALLBACK(OnKey), &state);
    g_signal_connect(state.window, "key-release-event", G_CALLBACK(OnKey), &state);
    g_signal_connect(state.window, "focus-out-event", G_CALLBACK(OnFocusOut), &state);
    gtk_drag_dest_set(state.window, GTK_DEST_DEFAULT_ALL, nullptr, 0, GDK_ACTION_COPY);
    gtk_drag_dest_add_uri_targets(state.window);
    g_signal_connect(state.window, "drag-data-received", G_CALLBACK(OnDrop), &state);

    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    gtk_container_add(GTK_CONTAINER(state.window), box);

    state.menuBar = gtk_menu_bar_new();
    state.FillMenuBar(menus);
    state.menuHolder = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(state.menuHolder), GTK_POLICY_EXTERNAL, GTK_POLICY_NEVER);
    gtk_scrolled_window_set_propagate_natural_width(GTK_SCROLLED_WINDOW(state.menuHolder), TRUE);
    gtk_container_add(GTK_CONTAINER(state.menuHolder), state.menuBar);
    gtk_box_pack_start(GTK_BOX(box), state.menuHolder, FALSE, FALSE, 0);

    state.toolbar = gtk_toolbar_new();
    gtk_toolbar_set_style(GTK_TOOLBAR(state.toolbar), ToolbarStyle(toolbarText, toolbarIcons));
    g_signal_connect(state.toolbar, "popup-context-menu", G_CALLBACK(OnToolbarContextMenu), &state);
    state.FillToolbar(buttons);
    gtk_box_pack_start(GTK_BOX(box), state.toolbar, FALSE, FALSE, 0);

    state.view = gtk_drawing_area_new();
    gtk_widget_set_can_focus(state.view, TRUE);
    gtk_widget_set_app_paintable(state.view, TRUE);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gtk_widget_set_double_buffered(state.view, FALSE);
    G_GNUC_END_IGNORE_DEPRECATIONS
    gtk_widget_add_events(state.view, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                          GDK_SCROLL_MASK | GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK |
                                          GDK_TOUCH_MASK | GDK_LEAVE_NOTIFY_MASK);
    if (GdkVisual* visual = ChooseGLVisual(state.view, glVisual, viewSamples))
        gtk_widget_set_visual(state.view, visual);
    g_signal_connect(state.view, "draw", G_CALLBACK(OnViewDraw), &state);
    g_signal_connect(state.view, "size-allocate", G_CALLBACK(OnViewSize), &state);
    g_signal_connect(state.view, "button-press-event", G_CALLBACK(OnButton), &state);
    g_signal_connect(state.view, "button-release-event", G_CALLBACK(OnButton), &state);
    g_signal_connect(state.view, "motion-notify-event", G_CALLBACK(OnMotion), &state);
    g_signal_connect(state.view, "scroll-event", G_CALLBACK(OnScroll), &state);
    g_signal_connect(state.view, "leave-notify-event", G_CALLBACK(OnLeave), &state);
    g_signal_connect(state.view, "touch-event", G_CALLBACK(OnTouch), &state);
    g_signal_connect(state.view, "grab-notify", G_CALLBACK(OnViewGrabNotify), &state);
    gtk_box_pack_start(GTK_BOX(box), state.view, TRUE, TRUE, 0);
    // The small dialogs the frame owns centre themselves over the view.
    g_object_set_data(G_OBJECT(state.window), "kelvra-view", state.view);

    state.statusBox = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    for (int part = 0; part < 3; ++part) {
        state.statusParts[part] = gtk_label_new("");
        gtk_label_set_xalign(GTK_LABEL(state.statusParts[part]), 0.0f);
        gtk_label_set_ellipsize(GTK_LABEL(state.statusParts[part]), PANGO_ELLIPSIZE_END);
        gtk_widget_set_size_request(state.statusParts[part], part == 0 ? 100 : 60, -1);
        gtk_box_pack_start(GTK_BOX(state.statusBox), state.statusParts[part], part == 1, part == 1, 2);
    }
    const char* indicatorIcons[2] = {"dialog-warning", "software-update-available"};
    for (int which = 0; which < 2; ++which) {
        GtkWidget* button = gtk_button_new_from_icon_name(indicatorIcons[which], GTK_ICON_SIZE_MENU);
        gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
        g_object_set_data(G_OBJECT(button), "kelvra-indicator", GINT_TO_POINTER(which));
        g_signal_connect(button, "clicked", G_CALLBACK(OnIndicatorClicked), &state);
        // The update indicator stays hidden until an update comes (its icon is shown with it): showing the
        // frame neither sizes nor lays it out. The warning indicator is always there.
        if (which == kIndicatorUpdate)
            gtk_widget_set_no_show_all(button, TRUE);
        gtk_box_pack_end(GTK_BOX(state.statusBox), button, FALSE, FALSE, 0);
        state.indicators[which] = button;
    }
    gtk_box_pack_start(GTK_BOX(box), state.statusBox, FALSE, FALSE, 2);

    gtk_widget_show_all(state.window);
    gtk_widget_realize(state.view);
    GdkWindow* native = gtk_widget_get_window(state.view);
    if (!native || !gdk_window_ensure_native(native)) {
        std::fprintf(stderr, "The 3D view has no window of its own.\n");
        return nullptr;
    }
    // The GL context is made on a connection of its own: the view's window must exist there first.
    gdk_display_sync(gdk_window_get_display(native));
    DispatchAllUiEvents();
    GtkAllocation allocation;
    gtk_widget_get_allocation(state.view, &allocation);
    state.viewWidth = allocation.width;
    state.viewHeight = allocation.height;
    gtk_widget_grab_focus(state.view);
    return frame;
}

uintptr_t UiFrame::GetRenderWindow() const {
    GdkWindow* native = gtk_widget_get_window(m_state->view);
    return native ? static_cast<uintptr_t>(GDK_WINDOW_XID(native)) : 0;
}

void UiFrame::GetViewSize(int& width, int& height) const {
    width = m_state->viewWidth;
    height = m_state->viewHeight;
}

namespace {

// Runs the toolkit until the view has been laid out at the size or the time is up: a window manager
// answers a resize later, and the toolkit lays out on its frame clock.
bool UiFrameAwaitViewSize(const UiFrame::State& state, int width, int height) {
    const gint64 deadline = g_get_monotonic_time() + 500 * 1000;
    for (;;) {
        gdk_display_sync(gtk_widget_get_display(state.window));
        DispatchAllUiEvents();
        if (state.viewWidth == width && state.viewHeight == height)
            return true;
        if (g_get_monotonic_time() >= deadline)
            return false;
        g_usleep(2000);
    }
}

} // namespace

bool UiFrame::ResizeView(int width, int height) {
    State& state = *m_state;
    if (width <= 0 || height <= 0 || state.fullScreen)
        return false;
    if (state.viewWidth == width && state.viewHeight == height)
        return true;
    // The frame grows or shrinks by what the view lacks; the bars around the view keep their sizes. A
    // second step corrects what the first one changed in them (a bar that wrapped or was squeezed).
    for (int attempt = 0; attempt < 2; ++attempt) {
        int frameWidth = 0;
        int frameHeight = 0;
        gtk_window_get_size(GTK_WINDOW(state.window), &frameWidth, &frameHeight);
        gtk_window_resize(GTK_WINDOW(state.window), std::max(1, frameWidth + width - state.viewWidth),
                          std::max(1, frameHeight + height - state.viewHeight));
        if (UiFrameAwaitViewSize(state, width, height))
            return true;
    }
    return false;
}

void UiFrame::SetTitle(const std::string& title) {
    gtk_window_set_title(GTK_WINDOW(m_state->window), title.c_str());
}

void UiFrame::SetStatusText(int part, const std::string& text) {
    if (part >= 0 && part < 3)
        gtk_label_set_text(GTK_LABEL(m_state->statusParts[part]), text.c_str());
}

std::string UiFrame::GetStatusText(int part) const {
    if (part < 0 || part >= 3)
        return {};
    return gtk_label_get_text(GTK_LABEL(m_state->statusParts[part]));
}

void UiFrame::SetIndicator(int which, bool shown, const std::string& tooltip, const char* icon) {
    if (which < 0 || which >= 2)
        return;
    GtkWidget* button = m_state->indicators[which];
    gtk_widget_set_tooltip_text(button, tooltip.c_str());
    if (icon)
        gtk_button_set_image(GTK_BUTTON(button), gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_MENU));
    gtk_widget_set_visible(button, shown);
}

std::string UiFrame::GetIndicatorTooltip(int which) const {
    if (which < 0 || which >= 2)
        return {};
    gchar* text = gtk_widget_get_tooltip_text(m_state->indicators[which]);
    std::string tooltip = text ? text : "";
    g_free(text);
    return tooltip;
}

bool UiFrame::IsIndicatorShown(int which) const {
    return which >= 0 && which < 2 && gtk_widget_get_visible(m_state->indicators[which]);
}

void UiFrame::SetMenus(const std::vector<UiMenuEntry>& menus) {
    m_state->submenus.clear();
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_state->menuBar));
    for (GList* child = children; child; child = child->next)
        gtk_widget_destroy(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    ++m_state->quiet;
    m_state->FillMenuBar(menus);
    --m_state->quiet;
    gtk_widget_show_all(m_state->menuBar);
}

std::vector<std::string> UiFrame::GetMenuBarLabels() const {
    std::vector<std::string> labels;
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_state->menuBar));
    for (GList* child = children; child; child = child->next)
        if (const gchar* label = gtk_menu_item_get_label(GTK_MENU_ITEM(child->data)))
            labels.emplace_back(label);
    g_list_free(children);
    return labels;
}

void UiFrame::SetToolbar(const std::vector<UiToolButton>& buttons, bool showText, bool showIcons) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_state->toolbar));
    for (GList* child = children; child; child = child->next)
        gtk_widget_destroy(static_cast<GtkWidget*>(child->data));
    g_list_free(children);
    m_state->FillToolbar(buttons);
    gtk_toolbar_set_style(GTK_TOOLBAR(m_state->toolbar), ToolbarStyle(showText, showIcons));
    gtk_widget_show_all(m_state->toolbar);
}

size_t UiFrame::GetToolbarButtonCount() const {
    return static_cast<size_t>(gtk_toolbar_get_n_items(GTK_TOOLBAR(m_state->toolbar)));
}

void UiFrame::SetChecked(int id, bool checked) {
    ++m_state->quiet;
    const auto range = m_state->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        if (GTK_IS_CHECK_MENU_ITEM(it->second))
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(it->second), checked);
        else if (GTK_IS_TOGGLE_TOOL_BUTTON(it->second))
            gtk_toggle_tool_button_set_active(GTK_TOGGLE_TOOL_BUTTON(it->second), checked);
    }
    --m_state->quiet;
}

bool UiFrame::IsChecked(int id) const {
    const auto range = m_state->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        if (GTK_IS_CHECK_MENU_ITEM(it->second))
            return gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(it->second));
        if (GTK_IS_TOGGLE_TOOL_BUTTON(it->second))
            return gtk_toggle_tool_button_get_active(GTK_TOGGLE_TOOL_BUTTON(it->second));
    }
    return false;
}

void UiFrame::SetEnabled(int id, bool enabled) {
    const auto range = m_state->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        gtk_widget_set_sensitive(it->second, enabled);
}

bool UiFrame::IsEnabled(int id) const {
    const auto found = m_state->items.find(id);
    return found != m_state->items.end() && gtk_widget_get_sensitive(found->second);
}

std::string UiFrame::GetToolbarTooltip(int id) const {
    const auto range = m_state->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it) {
        if (!GTK_IS_TOOL_ITEM(it->second))
            continue;
        gchar* text = gtk_widget_get_tooltip_text(it->second);
        std::string tooltip = text ? text : "";
        g_free(text);
        return tooltip;
    }
    return {};
}

bool UiFrame::HasCommand(int id) const {
    return m_state->items.count(id) > 0;
}

bool UiFrame::HasMenuItem(int id) const {
    const auto range = m_state->items.equal_range(id);
    return std::any_of(range.first, range.second, [](const auto& entry) { return GTK_IS_MENU_ITEM(entry.second); });
}

std::string UiFrame::GetAcceleratorText(int id) const {
    const auto range = m_state->items.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
        if (auto* keys = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(it->second), "kelvra-accelerator")))
            return gtk_label_get_text(GTK_LABEL(keys));
    return std::string();
}

void UiFrame::SetSubmenuItems(int id, const std::vector<UiMenuEntry>& entries) {
    const auto found = m_state->submenus.find(id);
    if (found == m_state->submenus.end())
        return;
    GtkWidget* menu = found->second;
    GList* children = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList* child = children; child; child = child->next) {
        gtk_widget_destroy(static_cast<GtkWidget*>(child->data));
    }
    g_list_free(children);
    GtkWidget* built = m_state->BuildMenu(entries, true);
    GList* made = gtk_container_get_children(GTK_CONTAINER(built));
    for (GList* child = made; child; child = child->next) {
        auto* widget = static_cast<GtkWidget*>(child->data);
        g_object_ref(widget);
        gtk_container_remove(GTK_CONTAINER(built), widget);
        gtk_menu_shell_append(GTK_MENU_SHELL(menu), widget);
        g_object_unref(widget);
    }
    g_list_free(made);
    gtk_widget_destroy(built);
    gtk_widget_show_all(menu);
    if (GtkWidget* owner = gtk_menu_get_attach_widget(GTK_MENU(menu)))
        gtk_widget_set_sensitive(owner, !entries.empty());
}

bool UiFrame::SetFullScreen(bool on, int screenWidth, int screenHeight) {
    if (on == m_state->fullScreen)
        return true;
    if (on) {
        m_state->HoldScreenSaver();
        if (!m_state->SetScreenSize(screenWidth, screenHeight)) {
            m_state->ReleaseScreenSaver();
            return false;
        }
    }
    m_state->fullScreen = on;
    if (on) {
        gtk_widget_hide(m_state->menuHolder);
        gtk_widget_hide(m_state->toolbar);
        gtk_widget_hide(m_state->statusBox);
        gtk_window_fullscreen(GTK_WINDOW(m_state->window));
    } else {
        m_state->RestoreScreenSize();
        m_state->ReleaseScreenSaver();
        gtk_window_unfullscreen(GTK_WINDOW(m_state->window));
        gtk_widget_show(m_state->menuHolder);
        gtk_widget_set_visible(m_state->toolbar, m_state->toolbarWanted);
        gtk_widget_set_visible(m_state->statusBox, m_state->statusBarWanted);
    }
    return true;
}

void UiFrame::ShowToolbar(bool show) {
    m_state->toolbarWanted = show;
    if (!m_state->fullScreen)
        gtk_widget_set_visible(m_state->toolbar, show);
}

void UiFrame::ShowStatusBar(bool show) {
    m_state->statusBarWanted = show;
    if (!m_state->fullScreen)
        gtk_widget_set_visible(m_state->statusBox, show);
}

void UiFrame::PopupMenu(const std::vector<UiMenuEntry>& entries) {
    if (m_state->popup)
        gtk_widget_destroy(m_state->popup);
    std::vector<UiMenuEntry> marked = entries;
    m_state->TakeBarMarks(marked);
    m_state->popup = m_state->BuildMenu(marked, false);
    g_signal_connect(m_state->popup, "deactivate", G_CALLBACK(OnViewPopupClosed), m_state.get());
    gtk_menu_attach_to_widget(GTK_MENU(m_state->popup), m_state->view, nullptr);
    gtk_widget_show_all(m_state->popup);
    // Beside the pointer with the menu's bottom edge at it (the toolkit moves it where the screen ends).
    GdkWindow* window = gtk_widget_get_window(m_state->view);
    GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
    gint x = 0, y = 0;
    gdk_window_get_device_position(window, gdk_seat_get_pointer(seat), &x, &y, nullptr);
    const GdkRectangle pointer{x, y, 1, 1};
    gtk_menu_popup_at_rect(GTK_MENU(m_state->popup), window, &pointer, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_SOUTH_WEST, nullptr);
}

size_t UiFrame::GetPopupItemCount() const {
    if (!m_state->popup)
        return 0;
    GList* children = gtk_container_get_children(GTK_CONTAINER(m_state->popup));
    const size_t count = g_list_length(children);
    g_list_free(children);
    return count;
}

void UiFrame::GetScreenSize(int& width, int& height) const {
    GdkDisplay* display = gtk_widget_get_display(m_state->window);
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (!monitor)
        monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 0, 0};
    if (monitor)
        gdk_monitor_get_geometry(monitor, &area);
    width = area.width;
    height = area.height;
}

void UiFrame::DropUris(const std::vector<std::string>& uris, int x, int y) {
    m_state->Drop(uris, x, y);
}

void* UiFrame::GetNativeWindow() const {
    return m_state->window;
}

UiModalTicker::UiModalTicker(std::function<int()> milliseconds, std::function<void()> tick)
    : m_milliseconds(std::move(milliseconds)), m_tick(std::move(tick)) {
    Start();
}

void UiModalTicker::Start() {
    m_period = std::max(1, m_milliseconds());
    m_source = g_timeout_add(static_cast<guint>(m_period), reinterpret_cast<GSourceFunc>(OnTimer), this);
}

UiModalTicker::~UiModalTicker() {
    if (m_source)
        g_source_remove(m_source);
}

namespace {

bool ModalWindowShown() {
    GList* windows = gtk_window_list_toplevels();
    bool shown = false;
    for (GList* each = windows; each && !shown; each = each->next)
        shown = gtk_window_get_modal(GTK_WINDOW(each->data)) && gtk_widget_get_visible(GTK_WIDGET(each->data));
    g_list_free(windows);
    return shown;
}

} // namespace

void CloseModalWindows() {
    if (!g_uiInitialized)
        return;
    GList* windows = gtk_window_list_toplevels();
    for (GList* each = windows; each; each = each->next) {
        GtkWindow* window = GTK_WINDOW(each->data);
        if (!gtk_window_get_modal(window) || !gtk_widget_get_visible(GTK_WIDGET(window)))
            continue;
        if (GTK_IS_DIALOG(window))
            gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_DELETE_EVENT);
        else
            gtk_window_close(window);
    }
    g_list_free(windows);
}

int UiModalTicker::OnTimer(void* self) {
    // Depth 1 is an event of the program's own loop; deeper, with a modal window up, a dialog's loop runs
    // inside one (other nested turns, such as waiting for a resize, draw nothing).
    auto* ticker = static_cast<UiModalTicker*>(self);
    if (g_main_depth() > 1 && g_uiInitialized && ModalWindowShown())
        ticker->m_tick();
    if (std::max(1, ticker->m_milliseconds()) == ticker->m_period)
        return G_SOURCE_CONTINUE;
    ticker->Start();
    return G_SOURCE_REMOVE;
}

bool InitializeUi() {
    if (g_uiTried)
        return g_uiInitialized;
    g_uiTried = true;
    // The 3D view is an X window that GLX draws into.
    gdk_set_allowed_backends("x11");
    g_uiInitialized = gtk_init_check(nullptr, nullptr);
    return g_uiInitialized;
}

void CentreOverOwnersView(void* window) {
    auto* self = static_cast<GtkWindow*>(window);
    GtkWindow* owner = gtk_window_get_transient_for(self);
    if (!owner)
        return;
    int ownerX = 0, ownerY = 0, ownerWidth = 0, ownerHeight = 0;
    auto* view = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(owner), "kelvra-view"));
    if (view && gtk_widget_get_window(view)) {
        gdk_window_get_origin(gtk_widget_get_window(view), &ownerX, &ownerY);
        ownerWidth = gtk_widget_get_allocated_width(view);
        ownerHeight = gtk_widget_get_allocated_height(view);
    } else {
        gtk_window_get_position(owner, &ownerX, &ownerY);
        gtk_window_get_size(owner, &ownerWidth, &ownerHeight);
    }
    int width = 0, height = 0;
    gtk_window_get_size(self, &width, &height);
    int x = ownerX + ownerWidth / 2 - width / 2;
    int y = ownerY + ownerHeight / 2 - height / 2;
    GdkRectangle screen{0, 0, 0, 0};
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(owner));
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(owner));
    if (GdkMonitor* monitor = native ? gdk_display_get_monitor_at_window(display, native) : nullptr)
        gdk_monitor_get_geometry(monitor, &screen);
    if (x < screen.x)
        x = screen.x;
    else if (screen.width > 0 && x + width > screen.x + screen.width)
        x = screen.x + screen.width - width;
    if (y < screen.y)
        y = screen.y;
    else if (screen.height > 0 && y + height > screen.y + screen.height)
        y = screen.y + screen.height - height;
    gtk_window_set_position(self, GTK_WIN_POS_NONE);
    gtk_window_move(self, x, y);
}

bool IsUiInitialized() {
    return g_uiInitialized;
}

bool DispatchPendingUiEvent() {
    if (!g_uiInitialized)
        return false;
    return g_main_context_iteration(nullptr, FALSE);
}

void DispatchAllUiEvents() {
    if (!g_uiInitialized)
        return;
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

void ShowMessageBox(const std::string& text, const std::string& title, bool error) {
    if (!InitializeUi()) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        return;
    }
    GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, error ? GTK_MESSAGE_ERROR : GTK_MESSAGE_INFO,
                                               GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    DispatchAllUiEvents();
}

std::string AskFileName(void* parent, bool save, const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& filters, int* chosenFilter) {
    if (!InitializeUi())
        return {};
    GtkWidget* dialog = gtk_file_chooser_dialog_new(
        title.c_str(), parent ? GTK_WINDOW(parent) : nullptr,
        save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel", GTK_RESPONSE_CANCEL,
        save ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    if (save)
        gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(dialog), TRUE);
    for (const auto& [name, patterns] : filters) {
        GtkFileFilter* filter = gtk_file_filter_new();
        gtk_file_filter_set_name(filter, name.c_str());
        size_t start = 0;
        while (start <= patterns.size()) {
            const size_t end = patterns.find(';', start);
            const std::string pattern = patterns.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!pattern.empty())
                gtk_file_filter_add_pattern(filter, pattern.c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    }
    std::string result;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
        if (name)
            result = name;
        g_free(name);
        if (chosenFilter) {
            GtkFileFilter* used = gtk_file_chooser_get_filter(GTK_FILE_CHOOSER(dialog));
            GSList* all = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
            *chosenFilter = used ? g_slist_index(all, used) : 0;
            g_slist_free(all);
        }
    }
    gtk_widget_destroy(dialog);
    DispatchAllUiEvents();
    return result;
}

} // namespace platform
