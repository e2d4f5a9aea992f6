#include "app/OptionsWindow.h"

#include <algorithm>
#include <cstring>

#include "app/FileTypeRegistration.h"
#include "app/OWindow.h"
#include "app/WindowManager.h"
#include "platform/gtk/UiFrame.h"
#include "platform/gtk/UiTextWindow.h"
#include "services/Registry.h"

namespace core {

const std::vector<OptionsWindow::Setting>& OptionsWindow::Settings() {
    static const std::vector<Setting> settings = {
        {"Interface", "Maximum frame rate", "config/interface/maxFPS", Kind::Int, 70, 1, 1000},
        {"Interface", "Show the intro world", "config/startUp/showIntro", Kind::Bool, 1, 0, 1},
        {"Interface", "Start in full screen", "config/startUp/fullscreen", Kind::Bool, 0, 0, 1},
        {"Interface", "Content warnings", "config/interface/contentWarnings", Kind::Bool, 1, 0, 1},
        {"Interface", "Performance warnings", "config/interface/performanceWarnings", Kind::Bool, 0, 0, 1},
        {"Rendering", "Separate specular colour", "config/rendering/openGL/separateSpecular", Kind::Bool, 1, 0, 1},
    };
    return settings;
}

OptionsWindow::OptionsWindow(Registry* registry) : m_registry(registry) {}

OptionsWindow::~OptionsWindow() = default;

// The dialog is made when it is first shown, like the console: the start makes no window it does not show.
void OptionsWindow::Init() {}

void OptionsWindow::MakeDialog() {
    std::vector<platform::UiSettingField> fields;
    for (const Setting& setting : Settings()) {
        platform::UiSettingField field;
        field.page = setting.page;
        field.label = setting.label;
        field.kind = setting.kind == Kind::Bool ? platform::UiSettingField::Kind::Check
                                                : platform::UiSettingField::Kind::Integer;
        field.minimum = setting.minimum;
        field.maximum = setting.maximum;
        fields.push_back(field);
    }
    m_dialog = platform::UiSettingsDialog::Create(
        "Options", fields, [this](size_t field) { SetValue(field, m_dialog->GetValue(field)); },
        [this](platform::UiSettingsDialog::Button button) {
            using Button = platform::UiSettingsDialog::Button;
            if (button == Button::Ok) {
                Confirm();
            } else if (button == Button::Cancel) {
                Cancel();
            } else if (button == Button::Default) {
                RestoreDefaults();
            } else {
                std::string error;
                if (RegisterPlayerFileTypes(*m_registry, button == Button::RegisterVrml, button == Button::RegisterX3d,
                                            error))
                    platform::ShowMessageBox("The player now opens these files.", "File types", false);
                else
                    platform::ShowMessageBox("The file types could not be registered.\n" + error, "Kelvra Error", true);
            }
        });
}

void OptionsWindow::Close() {
    m_dialog.reset();
}

void OptionsWindow::Show(void* parent) {
    m_openedWith.clear();
    for (size_t i = 0; i < Settings().size(); ++i)
        m_openedWith.push_back(GetValue(i));
    if (!m_dialog)
        MakeDialog();
    LoadDialog();
    if (m_dialog)
        m_dialog->Show(parent);
}

void OptionsWindow::Hide() {
    if (m_dialog)
        m_dialog->Hide();
}

bool OptionsWindow::IsVisible() const {
    return m_dialog && m_dialog->IsVisible();
}

int OptionsWindow::GetValue(size_t index) const {
    const Setting& setting = Settings().at(index);
    if (setting.kind == Kind::Bool) {
        bool value = setting.defaultValue != 0;
        m_registry->GetSetting(setting.key, value);
        return value ? 1 : 0;
    }
    int value = setting.defaultValue;
    m_registry->GetSetting(setting.key, value);
    return value;
}

void OptionsWindow::SetValue(size_t index, int value) {
    const Setting& setting = Settings().at(index);
    value = std::clamp(value, setting.minimum, setting.maximum);
    if (value == GetValue(index))
        return;
    if (setting.kind == Kind::Bool)
        m_registry->SetSetting(setting.key, value != 0);
    else
        m_registry->SetSetting(setting.key, value);
    Apply(index);
}

void OptionsWindow::Apply(size_t index) {
    const std::string key = Settings().at(index).key;
    if (key == "config/interface/maxFPS") {
        if (WindowManager* manager = m_registry->GetWindowManager())
            manager->ApplyMaxFrameRateSetting();
    } else if (key.rfind("config/interface/", 0) == 0) {
        m_registry->ReadInterfaceSettings();
    } else if (key.rfind("config/rendering/", 0) == 0) {
        if (WindowManager* manager = m_registry->GetWindowManager(); manager && manager->GetMainWindow())
            manager->GetMainWindow()->ApplySettings();
    }
}

bool OptionsWindow::Confirm() {
    if (!m_registry->WriteOptionsFile()) {
        // The values stay in force for this run; the user learns they were not kept.
        platform::ShowMessageBox("The options could not be saved to " + m_registry->GetConfigFile() + ".",
                                 "Options", true);
        return false;
    }
    m_openedWith.clear();
    Hide();
    return true;
}

void OptionsWindow::Cancel() {
    for (size_t i = 0; i < m_openedWith.size(); ++i)
        SetValue(i, m_openedWith[i]);
    m_openedWith.clear();
    Hide();
}

void OptionsWindow::RestoreDefaults() {
    for (size_t i = 0; i < Settings().size(); ++i)
        SetValue(i, Settings()[i].defaultValue);
    LoadDialog();
}

void OptionsWindow::LoadDialog() {
    if (!m_dialog)
        return;
    for (size_t i = 0; i < Settings().size(); ++i)
        m_dialog->SetValue(i, GetValue(i));
}

} // namespace core
