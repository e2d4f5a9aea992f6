#pragma once

#include <string>
#include <vector>

#include "platform/gtk/UiFrame.h"

namespace core {

class Registry;

// A button the toolbar can show; the label names it in the saved layout and for a world that hides it.
struct ToolbarButtonInfo {
    int id;
    const char* label;
    const char* icon;
    bool toggle;
    bool inDefaultLayout;
};

// Which buttons the toolbar shows, in which order and how (text, icons or both), saved in the settings
// under "config/toolbar" as "toolbarElement0", "toolbarElement1", ... (a label or "separator") with the
// bools "showText" and "showBitmaps". A world may hide buttons by label; the toolbar is then locked against
// the user's changes until the next world comes, which brings the saved layout back.
class ToolbarLayout {
public:
    explicit ToolbarLayout(Registry* registry) : m_registry(registry) {}

    static const std::vector<ToolbarButtonInfo>& Available();

    // The saved layout, or the default one when none was saved.
    void Load();
    void ResetToDefaults();
    void SetTextAndIcons(bool showText, bool showIcons);
    // Writes the layout into the settings when it changed; false when the settings file could not be written.
    bool Save();
    // True when a shown button has that label; it goes, and the toolbar is locked.
    bool HideButtonByName(const std::string& label);
    // Before the next world: the saved layout returns and the lock goes. True when a world had hidden
    // buttons.
    bool RestoreAfterScene();

    std::vector<platform::UiToolButton> Buttons() const;
    // The shown labels, "separator" for a separator.
    std::vector<std::string> Labels() const;
    bool ShowText() const { return m_showText; }
    bool ShowIcons() const { return m_showIcons; }
    bool IsLocked() const { return m_locked; }
    bool IsChanged() const { return m_changed; }

private:
    Registry* m_registry;
    // Indices into Available(); -1 for a separator.
    std::vector<int> m_shown;
    bool m_showText = true;
    bool m_showIcons = true;
    bool m_locked = false;
    bool m_changed = false;
};

} // namespace core
