#pragma once

#include <array>
#include <string>

#include "app/OptionsSettings.h"

namespace core {

class Registry;

// The options dialog without its windows: the settings it edits (current, confirmed at the last load or OK,
// and the dialog's reset values), their setters, which store a value and make the running program follow it,
// and what each control, button, slider and page does. A derived class shows the controls.
class OOptionsWindow {
public:
    explicit OOptionsWindow(Registry* registry);
    OOptionsWindow(const OOptionsWindow&) = delete;
    OOptionsWindow& operator=(const OOptionsWindow&) = delete;
    virtual ~OOptionsWindow();

    // Builds the window the first time (reading the settings then), shows it on the General page.
    void Show(void* parent);
    // Hides it without confirming or reverting.
    void Hide();
    bool IsVisible() const { return m_visible; }

    void SetDefaults();
    void Load();
    void Save();
    void Revert();
    void RefreshPages();

    // The one setter of every setting (a list takes its item index; bools 0 or 1). The Visuals choice
    // applies its preset.
    void Set(Option option, double value);
    void SetPerformance(int choice);
    double GetCurrent(Option option) const { return m_current[Index(option)]; }
    double GetConfirmed(Option option) const { return m_confirmed[Index(option)]; }
    double GetReset(Option option) const { return m_reset[Index(option)]; }
    bool IsRestartRequired() const { return m_restartRequired; }
    bool IsReloadRequired() const { return m_reloadRequired; }

    // What the user did: a check box's new state, a list's new item, a push button (value unused).
    void OnCommand(int control, int value);
    void OnHScroll(int control, int position);
    // An up-down arrow with the text of the edit it steps.
    void OnSpinDelta(int control, int delta, const std::string& buddyText);
    // An edit lost the keyboard focus with this text.
    void OnEditDone(int control, const std::string& text);
    void OnTabChanged(int page);
    void OnClose();

    void ResetPage(int page);
    void Confirm();
    void Cancel();

protected:
    Registry* GetRegistry() const { return m_registry; }
    // The window with its pages; false when it cannot be made.
    virtual bool CreateDialogWindow(void* parent) = 0;
    virtual void ShowDialogWindow(bool shown) = 0;
    virtual void SetCheck(int control, bool on) = 0;
    virtual void EnableControl(int control, bool on) = 0;
    virtual void SetControlText(int control, const std::string& text) = 0;
    virtual void SelectItem(int control, int item) = 0;
    virtual void SetSliderPosition(int control, int position) = 0;
    // The Rendering and Optimization tabs are there or not.
    virtual void ShowAdvancedTabs(bool shown) = 0;
    virtual void SelectPage(int page) = 0;
    virtual int GetSelectedPage() const = 0;
    virtual void ShowNotice(const std::string& caption, const std::string& text) = 0;
    // A settings file that could not be written.
    virtual void ShowSaveError(const std::string& text) = 0;
    // The desktop opens VRML or X3D files with the program.
    virtual void RegisterFileTypes(bool vrml) = 0;

    void RefreshGeneralPage();
    void RefreshRenderingPage();
    void RefreshAudioPage();
    void RefreshVisualsPage();
    void RefreshOptimizationPage();
    void RefreshNavigationPage();

private:
    static size_t Index(Option option) { return static_cast<size_t>(option); }
    bool Flag(Option option) const { return m_current[Index(option)] != 0; }
    int Number(Option option) const { return static_cast<int>(m_current[Index(option)]); }
    void Store(Option option);
    void ApplyEffect(Option option);
    void MarkCustomPerformance();
    void ApplyPreset(int preset);
    void EnableAutoFramerateControls();
    void SetText(int control, int value);
    void SetText(int control, float value);

    Registry* m_registry;
    bool m_reloadRequired = false;
    bool m_restartRequired = false;
    bool m_created = false;
    bool m_visible = false;
    bool m_applyingPreset = false;
    std::array<double, kOptionCount> m_current{};
    std::array<double, kOptionCount> m_confirmed{};
    std::array<double, kOptionCount> m_reset{};
};

} // namespace core
