#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A resizable tool window with a row of small icon buttons above a read-only fixed-font text (the console).
class UiTextWindow {
public:
    struct State;
    ~UiTextWindow();
    UiTextWindow(const UiTextWindow&) = delete;
    UiTextWindow& operator=(const UiTextWindow&) = delete;

    // Null without a display. `clicked` gets the index of the button pressed; closing the window hides it.
    // The buttons show the named theme icons, in order.
    static std::unique_ptr<UiTextWindow> Create(const std::string& title, const std::vector<std::string>& buttonIcons,
                                                std::function<void(int button)> clicked);

    // Shown centred over the parent frame's 3D view (kept on its screen); Alt+Enter in the window hides it again.
    // Shown or brought to the front, it gives the keyboard to none of its controls and drops the text selection.
    void Show(void* parent);
    void Hide();
    bool IsVisible() const;
    // The smallest size the user can give it.
    void SetMinimumSize(int width, int height);
    // The toolkit's window.
    void* GetNativeWindow() const;
    void SetText(const std::string& text);
    // Scrolls to the end after the text changes.
    void SetFollowEnd(bool follow);
    void SetButtonIcon(int button, const std::string& iconName);
    void SetButtonTooltip(int button, const std::string& tooltip);
    static void CopyToClipboard(const std::string& text);

private:
    UiTextWindow() = default;
    std::unique_ptr<State> m_state;
};

} // namespace platform
