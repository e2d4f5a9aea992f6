#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// A resizable tool window with a read-only fixed-font text and a row of buttons (the console).
class UiTextWindow {
public:
    struct State;
    ~UiTextWindow();
    UiTextWindow(const UiTextWindow&) = delete;
    UiTextWindow& operator=(const UiTextWindow&) = delete;

    // Null without a display. `clicked` gets the index of the button pressed; closing the window hides it.
    static std::unique_ptr<UiTextWindow> Create(const std::string& title, const std::vector<std::string>& buttons,
                                                std::function<void(int button)> clicked);

    // Shown centred over the parent window (kept on its screen); Alt+Enter in the window hides it again.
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
    void SetButtonLabel(int button, const std::string& label);
    static void CopyToClipboard(const std::string& text);

private:
    UiTextWindow() = default;
    std::unique_ptr<State> m_state;
};

// A settings dialog built from a list of fields on tabbed pages, with OK, Cancel and Default.
struct UiSettingField {
    enum class Kind { Check, Integer, Choice, Text };
    std::string page;
    std::string label;
    Kind kind = Kind::Check;
    int minimum = 0;
    int maximum = 0;
    std::vector<std::string> choices;
};

class UiSettingsDialog {
public:
    struct State;
    // The register buttons make the program the desktop's handler of VRML or X3D files.
    enum class Button { Ok, Cancel, Default, RegisterVrml, RegisterX3d };

    ~UiSettingsDialog();
    UiSettingsDialog(const UiSettingsDialog&) = delete;
    UiSettingsDialog& operator=(const UiSettingsDialog&) = delete;

    // `changed` gets the field index after each edit; `pressed` gets the buttons (closing is Cancel).
    static std::unique_ptr<UiSettingsDialog> Create(const std::string& title, const std::vector<UiSettingField>& fields,
                                                    std::function<void(size_t field)> changed,
                                                    std::function<void(Button)> pressed);
    void Show(void* parent);
    void Hide();
    bool IsVisible() const;
    // Values: 0/1 for checks, the number, the choice index; texts separately. Setting never reports a change.
    int GetValue(size_t field) const;
    void SetValue(size_t field, int value);
    std::string GetText(size_t field) const;
    void SetText(size_t field, const std::string& text);

private:
    UiSettingsDialog() = default;
    std::unique_ptr<State> m_state;
};

} // namespace platform
