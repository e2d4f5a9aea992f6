#include "app/OptionsWindow.h"

#include "app/MainWindow.h"
#include "app/OptionsPages.h"
#include "app/WindowManager.h"
#include "platform/gtk/UiFrame.h"
#include "platform/gtk/UiOptionsDialog.h"
#include "services/Registry.h"

namespace core {

OptionsWindow::OptionsWindow(Registry* registry) : OOptionsWindow(registry) {}

OptionsWindow::~OptionsWindow() = default;

// The window is made when it is first shown: the start makes no window it does not show.
bool OptionsWindow::Init() {
    return true;
}

void OptionsWindow::Close() {
    m_dialog.reset();
}

void* OptionsWindow::GetWindowHandle() const {
    return m_dialog ? m_dialog->GetNativeWindow() : nullptr;
}

bool OptionsWindow::CreateDialogWindow(void* parent) {
    Registry* registry = GetRegistry();
    std::string title = "Options";
    // Inside a host's page the dialog says whose options they are.
    if (registry && registry->GetPlugin())
        title = registry->GetDisplayName() + " " + title;
    platform::UiOptionsDialog::Events events;
    events.command = [this](int control, int value) { OnCommand(control, value); };
    events.scrolled = [this](int control, int position) { OnHScroll(control, position); };
    events.stepped = [this](int control, int delta, const std::string& text) {
        OnSpinDelta(control, delta, text);
    };
    events.edited = [this](int control, const std::string& text) { OnEditDone(control, text); };
    events.pageShown = [this](int page) { OnTabChanged(page); };
    events.closed = [this] { OnClose(); };
    events.enterButton = options::kOkButton;
    events.escapeButton = options::kCancelButton;
    using namespace options;
    m_dialog = platform::UiOptionsDialog::Create(
        parent, title, GetOptionsPages(),
        {{kOkButton, "OK"}, {kDefaultButton, "Default"}, {kCancelButton, "Cancel"}}, std::move(events));
    return m_dialog != nullptr;
}

void OptionsWindow::ShowDialogWindow(bool shown) {
    if (!m_dialog)
        return;
    if (shown)
        m_dialog->Show();
    else
        m_dialog->Hide();
}

void OptionsWindow::SetCheck(int control, bool on) {
    if (m_dialog)
        m_dialog->SetChecked(control, on);
}

void OptionsWindow::EnableControl(int control, bool on) {
    if (m_dialog)
        m_dialog->SetEnabled(control, on);
}

void OptionsWindow::SetControlText(int control, const std::string& text) {
    if (m_dialog)
        m_dialog->SetText(control, text);
}

void OptionsWindow::SelectItem(int control, int item) {
    if (m_dialog)
        m_dialog->SetSelection(control, item);
}

void OptionsWindow::SetSliderPosition(int control, int position) {
    if (m_dialog)
        m_dialog->SetPosition(control, position);
}

void OptionsWindow::ShowAdvancedTabs(bool shown) {
    if (!m_dialog)
        return;
    m_dialog->ShowPage(options::kPageRendering, shown);
    m_dialog->ShowPage(options::kPageOptimization, shown);
}

void OptionsWindow::SelectPage(int page) {
    if (m_dialog)
        m_dialog->SelectPage(page);
}

int OptionsWindow::GetSelectedPage() const {
    return m_dialog ? m_dialog->GetSelectedPage() : 0;
}

void OptionsWindow::ShowNotice(const std::string& caption, const std::string& text) {
    if (m_dialog)
        m_dialog->ShowInformation(caption, text);
}

void OptionsWindow::ShowSaveError(const std::string& text) {
    platform::ShowMessageBox(text, "Options", true);
}

// Through the main window, which reports a failure itself.
void OptionsWindow::RegisterFileTypes(bool vrml) {
    Registry* registry = GetRegistry();
    WindowManager* manager = registry ? registry->GetWindowManager() : nullptr;
    if (auto* main = manager ? dynamic_cast<MainWindow*>(manager->GetMainWindow()) : nullptr)
        main->RegisterFileTypes(vrml, !vrml);
}

} // namespace core
