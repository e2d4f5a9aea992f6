#include "app/ToolbarLayout.h"

#include <algorithm>
#include <cstddef>

#include "app/WindowMessages.h"
#include "services/Registry.h"
#include "services/settings/Key.h"

namespace core {

namespace {

using namespace core::ui;

const char* const kToolbarKey = "config/toolbar";
const char* const kToolbarSeparator = "separator";

const std::vector<ToolbarButtonInfo> kToolbarButtons = {
    {kCmdReload, "Reload", "view-refresh", false, true, "Reload Current File"},
    {kCmdResetNavigation, "Home", "go-home", false, true, "Reset Navigation"},
    {0, kToolbarSeparator, "", false, true, ""},
    {kCmdNavigationModeFirst, "Walk", "go-up", true, true, "Walk Mode"},
    {kCmdNavigationModeFirst + 1, "Fly", "go-top", true, true, "Fly Mode"},
    {kCmdNavigationModeFirst + 2, "Examine", "object-rotate-right", true, true, "Examine Mode"},
    {kCmdNavigationModeFirst + 3, "Slide", "object-flip-horizontal", true, true, "Slide Mode"},
    {kCmdNavigationModeFirst + 4, "Look At", "zoom-in", true, true, "Look At Mode"},
    {kCmdViewAll, "View All", "zoom-fit-best", false, true, "View Entire Model"},
    {0, kToolbarSeparator, "", false, true, ""},
    {kCmdCollision, "Collision", "process-stop", true, true, "Toggle Collision"},
    {kCmdHeadlight, "Headlight", "weather-clear", true, true, "Toggle Headlight"},
    {kCmdFullScreen, "Fullscreen", "view-fullscreen", false, true, "Enable Fullscreen Mode"},
    {0, kToolbarSeparator, "", false, true, ""},
    {kCmdScreenshot, "Screenshot", "camera-photo", false, true, "Screenshot"},
    {kCmdNewViewpoint, "Viewpoint", "bookmark-new", false, true, "Record Viewpoint"},
    {kCmdRecordingSettings, "Video", "video-display", false, false, "Configure Recording"},
    {kCmdRecord, "Record", "media-record", true, true, "Record Video"},
    {kCmdPause, "Pause", "media-playback-pause", true, true, "Pause Recording"},
    {kCmdStop, "Stop", "media-playback-stop", true, true, "Stop Recording"},
};

int FindToolbarButton(const std::string& label) {
    for (size_t i = 0; i < kToolbarButtons.size(); ++i)
        if (kToolbarButtons[i].id != 0 && label == kToolbarButtons[i].label)
            return static_cast<int>(i);
    return -1;
}

} // namespace

const std::vector<ToolbarButtonInfo>& ToolbarLayout::Available() {
    return kToolbarButtons;
}

void ToolbarLayout::ResetToDefaults() {
    m_shown.clear();
    for (size_t i = 0; i < kToolbarButtons.size(); ++i)
        if (kToolbarButtons[i].inDefaultLayout)
            m_shown.push_back(kToolbarButtons[i].id == 0 ? -1 : static_cast<int>(i));
    m_showText = true;
    m_showIcons = true;
    m_changed = true;
}

void ToolbarLayout::Load() {
    m_changed = false;
    const Key* saved = m_registry ? m_registry->FindKey(kToolbarKey) : nullptr;
    if (!saved) {
        ResetToDefaults();
        m_changed = false;
        return;
    }
    m_shown.clear();
    // Every text value of the key is a button, in the key's order; values of other types are skipped.
    for (size_t i = 0; i < saved->GetValueCount(); ++i) {
        std::string label;
        if (!GetRegistryValue(saved->GetValue(i), label))
            continue;
        if (label == kToolbarSeparator) {
            m_shown.push_back(-1);
        } else if (const int index = FindToolbarButton(label); index >= 0) {
            m_shown.push_back(index);
        }
    }
    m_showText = true;
    m_showIcons = true;
    m_registry->GetSetting(std::string(kToolbarKey) + "/showText", m_showText);
    m_registry->GetSetting(std::string(kToolbarKey) + "/showBitmaps", m_showIcons);
    // Neither text nor pictures would leave empty buttons.
    if (!m_showText && !m_showIcons)
        m_showIcons = true;
}

void ToolbarLayout::SetTextAndIcons(bool showText, bool showIcons) {
    if (!showText && !showIcons)
        showIcons = true;
    m_changed = m_changed || showText != m_showText || showIcons != m_showIcons;
    m_showText = showText;
    m_showIcons = showIcons;
}

bool ToolbarLayout::Save() {
    if (!m_changed || m_locked || !m_registry)
        return true;
    if (Key* config = m_registry->FindKey("config"))
        config->RemoveChildKey("toolbar");
    const std::vector<std::string> labels = Labels();
    for (size_t i = 0; i < labels.size(); ++i)
        m_registry->SetSetting(std::string(kToolbarKey) + "/toolbarElement" + std::to_string(i), labels[i]);
    m_registry->SetSetting(std::string(kToolbarKey) + "/showText", m_showText);
    m_registry->SetSetting(std::string(kToolbarKey) + "/showBitmaps", m_showIcons);
    m_changed = false;
    return m_registry->GetConfigFile().empty() || m_registry->WriteOptionsFile();
}

bool ToolbarLayout::HideButtonByName(const std::string& label) {
    const int index = FindToolbarButton(label);
    if (index < 0)
        return false;
    const size_t before = m_shown.size();
    std::erase(m_shown, index);
    return m_shown.size() != before;
}

bool ToolbarLayout::RestoreAfterScene() {
    if (!m_locked)
        return false;
    m_locked = false;
    const bool changed = m_changed;
    const bool text = m_showText, icons = m_showIcons;
    Load();
    // What the user chose before the world came stays chosen.
    if (changed) {
        m_showText = text;
        m_showIcons = icons;
        m_changed = true;
    }
    return true;
}

std::vector<int> ToolbarLayout::AddableIndices() const {
    std::vector<int> indices = {-1};
    for (size_t i = 0; i < kToolbarButtons.size(); ++i) {
        const int index = static_cast<int>(i);
        if (kToolbarButtons[i].id != 0 && std::find(m_shown.begin(), m_shown.end(), index) == m_shown.end())
            indices.push_back(index);
    }
    return indices;
}

std::vector<std::string> ToolbarLayout::Addable() const {
    std::vector<std::string> labels;
    for (int index : AddableIndices())
        labels.emplace_back(index < 0 ? kToolbarSeparator : kToolbarButtons[static_cast<size_t>(index)].label);
    return labels;
}

bool ToolbarLayout::Insert(size_t addable, size_t before) {
    const std::vector<int> indices = AddableIndices();
    if (m_locked || addable >= indices.size())
        return false;
    m_shown.insert(m_shown.begin() + static_cast<std::ptrdiff_t>(std::min(before, m_shown.size())), indices[addable]);
    m_changed = true;
    return true;
}

bool ToolbarLayout::Remove(size_t position) {
    if (m_locked || position >= m_shown.size())
        return false;
    m_shown.erase(m_shown.begin() + static_cast<std::ptrdiff_t>(position));
    m_changed = true;
    return true;
}

bool ToolbarLayout::Move(size_t position, int delta) {
    if (m_locked || position >= m_shown.size() || (delta != -1 && delta != 1))
        return false;
    if ((delta < 0 && position == 0) || (delta > 0 && position + 1 >= m_shown.size()))
        return false;
    std::swap(m_shown[position], m_shown[delta < 0 ? position - 1 : position + 1]);
    m_changed = true;
    return true;
}

std::vector<platform::UiToolButton> ToolbarLayout::Buttons() const {
    std::vector<platform::UiToolButton> buttons;
    for (int index : m_shown) {
        if (index < 0) {
            buttons.push_back({});
            continue;
        }
        const ToolbarButtonInfo& info = kToolbarButtons[static_cast<size_t>(index)];
        buttons.push_back({info.id, info.label, info.icon, info.toggle, info.tooltip});
    }
    return buttons;
}

std::vector<std::string> ToolbarLayout::Labels() const {
    std::vector<std::string> labels;
    for (int index : m_shown)
        labels.emplace_back(index < 0 ? kToolbarSeparator
                                      : kToolbarButtons[static_cast<size_t>(index)].label);
    return labels;
}

} // namespace core
