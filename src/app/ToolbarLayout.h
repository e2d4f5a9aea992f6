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
    const char* tooltip;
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
    // True when a shown button has exactly that label; it goes until the next world.
    bool HideButtonByName(const std::string& label);
    // A world hid buttons: the user's changes are refused until the next world.
    void Lock() { m_locked = true; }
    // Before the next world: the saved layout returns and the lock goes. True when a world had hidden
    // buttons.
    bool RestoreAfterScene();

    // The customize dialog's work. Addable lists what may still be put on the toolbar: "separator" first
    // (any number of them), then each available button not shown, in the available order. Every change
    // refuses while the toolbar is locked or an index is out of range, and marks the layout changed.
    std::vector<std::string> Addable() const;
    // Puts Addable()[addable] before the shown entry at `before` (at the end when `before` is past it).
    bool Insert(size_t addable, size_t before);
    bool Remove(size_t position);
    // Moves a shown entry one place up (delta -1) or down (+1).
    bool Move(size_t position, int delta);

    std::vector<platform::UiToolButton> Buttons() const;
    // The shown labels, "separator" for a separator.
    std::vector<std::string> Labels() const;
    bool ShowText() const { return m_showText; }
    bool ShowIcons() const { return m_showIcons; }
    bool IsLocked() const { return m_locked; }
    bool IsChanged() const { return m_changed; }

private:
    std::vector<int> AddableIndices() const;

    Registry* m_registry;
    // Indices into Available(); -1 for a separator.
    std::vector<int> m_shown;
    bool m_showText = true;
    bool m_showIcons = true;
    bool m_locked = false;
    bool m_changed = false;
};

} // namespace core
