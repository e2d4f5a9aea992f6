#include "app/ConsoleWindow.h"

#include "platform/gtk/UiTextWindow.h"
#include "services/Registry.h"

namespace core {

namespace {

enum ConsoleButton { kButtonCopy, kButtonClear, kButtonPause };
const char* const kScrollingIcon = "media-playback-pause";
const char* const kPausedIcon = "media-playback-start";
constexpr int kMinimumWidth = 300;
constexpr int kMinimumHeight = 150;

} // namespace

ConsoleWindow::ConsoleWindow(Registry* registry) : m_registry(registry) {}

ConsoleWindow::~ConsoleWindow() = default;

// The toolkit's window is made when the console is first shown: most runs never show it, and the
// first window of the toolkit is a large part of the start.
void ConsoleWindow::Init() {}

void ConsoleWindow::MakeWindow() {
    // Inside a host's page the caption says whose console it is.
    const std::string title = m_registry->GetPlugin() ? m_registry->GetDisplayName() + " Console" : "Console";
    m_window = platform::UiTextWindow::Create(title, {"edit-copy", "edit-clear", kScrollingIcon}, [this](int button) {
        switch (button) {
        case kButtonCopy:
            CopyAll();
            break;
        case kButtonClear:
            Clear();
            break;
        default:
            SetPaused(!m_paused);
            break;
        }
    });
    if (!m_window)
        return;
    m_window->SetMinimumSize(kMinimumWidth, kMinimumHeight);
    m_window->SetButtonTooltip(kButtonCopy, "Copy All To Clipboard");
    m_window->SetButtonTooltip(kButtonClear, "Clear Console");
    m_window->SetButtonTooltip(kButtonPause, "Toggle Scrolling");
    if (m_paused)
        SetPaused(true);
}

void ConsoleWindow::Close() {
    Refresh();
    m_window.reset();
}

void ConsoleWindow::Show(void* parent) {
    Refresh();
    if (!m_window)
        MakeWindow();
    if (m_window) {
        m_window->Show(parent);
        m_window->SetText(m_text);
    }
}

void ConsoleWindow::Hide() {
    if (m_window)
        m_window->Hide();
}

void* ConsoleWindow::GetNativeWindow() const {
    return m_window ? m_window->GetNativeWindow() : nullptr;
}

bool ConsoleWindow::IsVisible() const {
    return m_window && m_window->IsVisible();
}

void ConsoleWindow::AppendTrimmed(std::string& text, const std::string& added, size_t limit) {
    text += added;
    if (text.size() <= limit)
        return;
    // The first line that starts at or after the excess is the oldest one kept.
    const size_t excess = text.size() - limit;
    const size_t lineEnd = text.find('\n', excess - 1);
    text.erase(0, lineEnd == std::string::npos ? excess : lineEnd + 1);
}

void ConsoleWindow::Refresh() {
    // While paused the new lines wait in the log: the text shown, copied and kept over a hide is what was
    // shown when the pause began.
    if (m_paused)
        return;
    // The console keeps the text itself, so a window that cannot show it loses nothing.
    const std::string added = m_registry->TakeLogText();
    if (added.empty())
        return;
    AppendTrimmed(m_text, added, kMaxText);
    ShowText();
}

void ConsoleWindow::Clear() {
    // Lines logged since the last refresh go too: a cleared console starts with what comes after.
    m_registry->TakeLogText();
    m_text.clear();
    ShowText();
}

void ConsoleWindow::SetPaused(bool paused) {
    m_paused = paused;
    if (m_window) {
        m_window->SetButtonIcon(kButtonPause, paused ? kPausedIcon : kScrollingIcon);
        m_window->SetFollowEnd(!paused);
    }
    // Lines kept while paused show with the next line logged, not at the resume.
}

void ConsoleWindow::CopyAll() const {
    // An empty console leaves the clipboard as it was.
    if (!m_text.empty())
        platform::UiTextWindow::CopyToClipboard(m_text);
}

void ConsoleWindow::ShowText() {
    if (m_window && m_window->IsVisible())
        m_window->SetText(m_text);
}

} // namespace core
