#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {
class UiSettingsDialog;
}

namespace core {

class Registry;

// The options dialog: each setting takes effect as it is edited; OK saves the settings file (and says
// so when it cannot), Cancel puts back the values the dialog was opened with.
class OptionsWindow {
public:
    enum class Kind { Bool, Int };
    struct Setting {
        const char* page;
        const char* label;
        const char* key;
        Kind kind;
        int defaultValue;
        int minimum;
        int maximum;
    };
    static const std::vector<Setting>& Settings();

    explicit OptionsWindow(Registry* registry);
    OptionsWindow(const OptionsWindow&) = delete;
    OptionsWindow& operator=(const OptionsWindow&) = delete;
    ~OptionsWindow();

    void Init();
    void Close();
    void Show(void* parent);
    void Hide();
    bool IsVisible() const;

    // The stored value, or the default when the key is missing.
    int GetValue(size_t setting) const;
    // Stores one setting (clamped to its range) and applies it to the running program.
    void SetValue(size_t setting, int value);
    // Saves the settings file and closes; false (reported) when the file cannot be written.
    bool Confirm();
    void Cancel();
    void RestoreDefaults();

private:
    void Apply(size_t setting);
    void MakeDialog();
    void LoadDialog();

    Registry* m_registry;
    std::unique_ptr<platform::UiSettingsDialog> m_dialog;
    std::vector<int> m_openedWith;
};

} // namespace core
