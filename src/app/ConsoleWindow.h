#pragma once

#include <memory>
#include <string>

namespace platform {
class UiTextWindow;
}

namespace core {

class Registry;

// The log window: keeps the program's log text (the newest part, up to a limit) whether or not it is
// shown, with copy, clear and pause.
class ConsoleWindow {
public:
    // The text kept: older whole lines go first.
    static constexpr size_t kMaxText = 256 * 1024;

    explicit ConsoleWindow(Registry* registry);
    ConsoleWindow(const ConsoleWindow&) = delete;
    ConsoleWindow& operator=(const ConsoleWindow&) = delete;
    ~ConsoleWindow();

    void Init();
    void Close();
    void Show(void* parent);
    void Hide();
    bool IsVisible() const;
    // The toolkit's window; null without a display.
    void* GetNativeWindow() const;
    // Moves the new log text into the console and shows it; paused, leaves it in the log.
    void Refresh();
    void Clear();
    void SetPaused(bool paused);
    bool IsPaused() const { return m_paused; }
    void CopyAll() const;
    const std::string& GetText() const { return m_text; }

    // Appends and drops the oldest whole lines beyond `limit`.
    static void AppendTrimmed(std::string& text, const std::string& added, size_t limit);

private:
    void MakeWindow();
    void ShowText();

    Registry* m_registry;
    std::unique_ptr<platform::UiTextWindow> m_window;
    std::string m_text;
    bool m_paused = false;
};

} // namespace core
