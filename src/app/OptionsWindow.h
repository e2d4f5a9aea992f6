#pragma once

#include <memory>
#include <string>

#include "app/OOptionsWindow.h"

namespace platform {
class UiOptionsDialog;
}

namespace core {

// The options dialog's window: the pages of the model built in the toolkit, their controls kept in step.
class OptionsWindow final : public OOptionsWindow {
public:
    explicit OptionsWindow(Registry* registry);
    ~OptionsWindow() override;

    bool Init();
    // Destroys the window; the values stay.
    void Close();
    // The toolkit's window; null before the first showing.
    void* GetWindowHandle() const;

protected:
    bool CreateDialogWindow(void* parent) override;
    void ShowDialogWindow(bool shown) override;
    void SetCheck(int control, bool on) override;
    void EnableControl(int control, bool on) override;
    void SetControlText(int control, const std::string& text) override;
    void SelectItem(int control, int item) override;
    void SetSliderPosition(int control, int position) override;
    void ShowAdvancedTabs(bool shown) override;
    void SelectPage(int page) override;
    int GetSelectedPage() const override;
    void ShowNotice(const std::string& caption, const std::string& text) override;
    void ShowSaveError(const std::string& text) override;
    void RegisterFileTypes(bool vrml) override;

private:
    std::unique_ptr<platform::UiOptionsDialog> m_dialog;
};

} // namespace core
