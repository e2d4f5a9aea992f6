#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One control of a dialog page, placed in dialog units; controls are found again by their id.
struct UiDialogControl {
    enum class Kind { Group, Check, Radio, Label, Edit, UpDown, List, Slider, IconButton };
    Kind kind = Kind::Label;
    int id = -1;
    std::string caption;
    int x = 0, y = 0, width = 0, height = 0;
    // Edits: digits only may be typed; read-only; text at the right edge. Sliders: tick marks. Up-downs: the
    // edit they step.
    bool digitsOnly = false;
    bool readOnly = false;
    bool rightAligned = false;
    bool ticks = false;
    int buddy = 0;
    int minimum = 0, maximum = 0;
    std::vector<std::string> items;
};

struct UiDialogPage {
    int id = 0;
    std::string tab;
    int width = 0, height = 0;
    std::vector<UiDialogControl> controls;
};

// A modeless dialog of tabbed pages and a row of push buttons, which tells its owner what the user did
// and shows what the owner sets. Setting a control never reports it back.
class UiOptionsDialog {
public:
    struct Events {
        // A check box, radio button or push button pressed (the new check state), or a list's new item.
        std::function<void(int control, int value)> command;
        // A slider moved to a position.
        std::function<void(int control, int position)> scrolled;
        // An up-down arrow: +1 or -1, with its edit's text.
        std::function<void(int control, int delta, const std::string& buddyText)> stepped;
        // An edit lost the keyboard focus.
        std::function<void(int control, const std::string& text)> edited;
        // A page is about to be shown by its tab.
        std::function<void(int page)> pageShown;
        // The close box.
        std::function<void()> closed;
        // The push buttons that Enter and Escape press.
        int enterButton = 0;
        int escapeButton = 0;
    };
    struct State;

    ~UiOptionsDialog();
    UiOptionsDialog(const UiOptionsDialog&) = delete;
    UiOptionsDialog& operator=(const UiOptionsDialog&) = delete;

    // Null without a display. The pages are the tabs in this order; `buttons` are (id, label) left to right.
    static std::unique_ptr<UiOptionsDialog> Create(void* parent, const std::string& title,
                                                   const std::vector<UiDialogPage>& pages,
                                                   const std::vector<std::pair<int, std::string>>& buttons,
                                                   Events events);
    void Show();
    void Hide();
    bool IsVisible() const;
    void* GetNativeWindow() const;

    void SetChecked(int control, bool on);
    bool IsChecked(int control) const;
    void SetEnabled(int control, bool on);
    void SetText(int control, const std::string& text);
    std::string GetText(int control) const;
    void SetSelection(int control, int item);
    void SetPosition(int control, int position);
    // A page's tab is there or not; the others keep their places.
    void ShowPage(int page, bool shown);
    void SelectPage(int page);
    // The page of the selected tab; 0 when none.
    int GetSelectedPage() const;
    // A modal information box over the dialog.
    void ShowInformation(const std::string& caption, const std::string& text);

private:
    UiOptionsDialog() = default;
    std::unique_ptr<State> m_state;
};

} // namespace platform
