#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One input event of the 3D view in the shape the window procedures expect: a Windows message number
// with its two parameters, and the modifier keys held (1 Shift, 2 Ctrl, 4 Alt, the registry's encoding).
struct UiMessage {
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    int modifiers = 0;
};

inline constexpr int kModifierShift = 1;
inline constexpr int kModifierControl = 2;
inline constexpr int kModifierAlt = 4;

// One contact of a touch batch in view pixels (y downward); up marks the contact that lifted.
struct UiTouchPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool up = false;
};

// A menu entry: a command (id > 0), a separator (id 0, no items) or a submenu (items). '&' marks the
// mnemonic, and what follows a tab is the shortcut shown beside the label.
struct UiMenuEntry {
    int id = 0;
    std::string label;
    bool checkable = false;
    std::vector<UiMenuEntry> items;
    // A submenu even while it has no items; a non-zero id names it for SetSubmenuItems.
    bool submenu = false;
    bool checked = false;
    bool enabled = true;
};

// A toolbar button; id 0 is a separator. The icon is a name of the desktop's icon theme.
struct UiToolButton {
    int id = 0;
    std::string label;
    std::string icon;
    bool toggle = false;
    // Shown when the pointer rests on the button; the label when empty.
    std::string tooltip;
};

// The program's top-level frame: menu bar, toolbar, the 3D view as a native child window that OpenGL
// draws into, and a status bar of three parts.
class UiFrame {
public:
    // The toolkit's widgets, known to the implementation only.
    struct State;
    struct Handlers {
        std::function<void()> closeRequested;
        std::function<void(int width, int height)> viewResized;
        std::function<void(int id)> command;
        std::function<void(const UiMessage&)> input;
        // Local files dropped anywhere on the frame, in the order the desktop gave them, at a point in the
        // view's coordinates (outside the view for a drop on the bars).
        std::function<void(const std::vector<std::string>& paths, int x, int y)> filesDropped;
        // The right mouse button pressed in the view, after its press went to input: the caller pops up
        // its menu, which then has the pointer (the release goes to the menu).
        std::function<void()> contextMenu;
        // Every change of the touches on the view: all contacts down, the one that lifted last with up set,
        // and the event time in milliseconds.
        std::function<void(const std::vector<UiTouchPoint>& contacts, uint32_t timeMs)> touch;
        // A submenu named by a non-zero id is about to open: the caller refreshes its marks.
        std::function<void(int id)> menuOpening;
        // A status-bar indicator (kIndicatorWarning, kIndicatorUpdate) was clicked.
        std::function<void(int which)> indicatorClicked;
        // The right mouse button on the toolbar.
        std::function<void()> toolbarMenu;
    };
    static constexpr int kIndicatorWarning = 0;
    static constexpr int kIndicatorUpdate = 1;

    ~UiFrame();
    UiFrame(const UiFrame&) = delete;
    UiFrame& operator=(const UiFrame&) = delete;

    // Null when there is no display. Negative geometry values leave the choice to the window manager. The
    // toolbar is drawn as SetToolbar's two flags say. viewSamples: the samples per pixel the view's OpenGL
    // drawing will ask for (0 for none); its window takes a visual with that many, or the most below it the
    // server has, since a window's context can only draw to the window's own visual.
    static std::unique_ptr<UiFrame> Create(const std::string& title, int x, int y, int width, int height,
                                           const std::vector<UiMenuEntry>& menus,
                                           const std::vector<UiToolButton>& buttons, bool toolbarText,
                                           bool toolbarIcons, Handlers handlers, int viewSamples = 0);

    // The X window of the 3D view.
    uintptr_t GetRenderWindow() const;
    void GetViewSize(int& width, int& height) const;
    // Resizes the frame, in place, so that the 3D view gets exactly width x height whatever the menu bar,
    // toolbar and status bar take; true when the view has that size afterwards. Nothing in full screen.
    bool ResizeView(int width, int height);
    void SetTitle(const std::string& title);
    void SetStatusText(int part, const std::string& text);
    std::string GetStatusText(int part) const;
    // Shows or hides a status-bar indicator with its tooltip and, when given, the icon it shows now (a name
    // of the desktop's icon theme).
    void SetIndicator(int which, bool shown, const std::string& tooltip, const char* icon = nullptr);
    std::string GetIndicatorTooltip(int which) const;
    bool IsIndicatorShown(int which) const;
    // Replaces the whole menu bar.
    void SetMenus(const std::vector<UiMenuEntry>& menus);
    // The menu bar's labels as shown ("_File" ...), in order.
    std::vector<std::string> GetMenuBarLabels() const;
    // Replaces the toolbar's buttons and how they are drawn.
    void SetToolbar(const std::vector<UiToolButton>& buttons, bool showText, bool showIcons);
    size_t GetToolbarButtonCount() const;
    // Marks change without running the command.
    void SetChecked(int id, bool checked);
    bool IsChecked(int id) const;
    void SetEnabled(int id, bool enabled);
    bool IsEnabled(int id) const;
    bool HasCommand(int id) const;
    // Whether a menu (not only a toolbar button) holds the command.
    bool HasMenuItem(int id) const;
    // The accelerator text shown beside a menu item ("" for none or no such item).
    std::string GetAcceleratorText(int id) const;
    // The tooltip of the toolbar button with that id; empty when there is none.
    std::string GetToolbarTooltip(int id) const;
    // Replaces the items of the submenu named by `id` (an empty list greys it out).
    void SetSubmenuItems(int id, const std::vector<UiMenuEntry>& items);
    // Full screen, at the screen size given (0 or less: the size the screen has); false when the screen
    // offers no such size, and the window stays as it is.
    bool SetFullScreen(bool on, int screenWidth = 0, int screenHeight = 0);
    void ShowToolbar(bool show);
    void ShowStatusBar(bool show);
    // A popup menu of the same commands, its bottom edge at the pointer; its items are copies, so the bar's
    // stay put. A command the bar holds too is marked and greyed there as in the bar.
    void PopupMenu(const std::vector<UiMenuEntry>& entries);
    // The items of the last popup menu, 0 when none was shown.
    size_t GetPopupItemCount() const;
    void GetScreenSize(int& width, int& height) const;
    // What a drop of these URIs ("file:///...") at a point of the view does; the toolkit's drops end here.
    void DropUris(const std::vector<std::string>& uris, int x, int y);
    // The toolkit's window, as a parent for dialogs.
    void* GetNativeWindow() const;
    // Cursors of the view, kept until the frame goes: one made from ARGB pixels (rows from the top) with
    // its hot spot, or one read from an image file; 0 when it could not be made.
    uintptr_t MakeCursor(const std::vector<uint32_t>& argb, int width, int height, int hotX, int hotY);
    uintptr_t LoadCursorFile(const std::string& path);
    void SetViewCursor(uintptr_t cursor);
    void SetViewWaitCursor();
    // No pointer over the view until another cursor is set.
    void SetViewBlankCursor();

private:
    UiFrame() = default;
    std::unique_ptr<State> m_state;
};

// While it lives, calls `tick` every `milliseconds()` whenever a loop of the toolkit's own runs inside an
// event (a modal dialog's), so that the view keeps drawing behind the dialog; the program's own loop is
// not ticked. A period that changes is followed from the next tick on.
class UiModalTicker {
public:
    UiModalTicker(std::function<int()> milliseconds, std::function<void()> tick);
    ~UiModalTicker();
    UiModalTicker(const UiModalTicker&) = delete;
    UiModalTicker& operator=(const UiModalTicker&) = delete;

private:
    static int OnTimer(void* self);
    void Start();
    std::function<int()> m_milliseconds;
    std::function<void()> m_tick;
    int m_period = 0;
    unsigned m_source = 0;
};

// Opens the toolkit on the X display; false when there is none. Safe to call more than once.
bool InitializeUi();
bool IsUiInitialized();
// Dispatches one waiting toolkit event; false when none was waiting.
bool DispatchPendingUiEvent();
// Runs the toolkit's events until none is waiting.
void DispatchAllUiEvents();
// Answers every modal window on screen as its close button would, so that each dialog's loop returns.
void CloseModalWindows();
// Moves a toolkit window (size unchanged) to be centred over the 3D view of the frame it is transient for
// (over that window itself when it has no view), pulled back onto the owner's screen.
void CentreOverOwnersView(void* window);
// A modal error or information box; standard error when the toolkit has no display.
void ShowMessageBox(const std::string& text, const std::string& title, bool error);
// A modal file chooser; empty when cancelled. Patterns are "*.wrl" style, one filter each; `chosenFilter`
// (when given) receives the index of the filter in use.
std::string AskFileName(void* parent, bool save, const std::string& title,
                        const std::vector<std::pair<std::string, std::string>>& filters, int* chosenFilter = nullptr);

} // namespace platform
