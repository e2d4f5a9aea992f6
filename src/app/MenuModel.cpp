#include "app/MenuModel.h"

#include <algorithm>
#include <cctype>

#include "app/WindowMessages.h"

namespace core {

namespace {

using platform::UiMenuEntry;
using namespace core::ui;

constexpr int kMenuCtrl = kModControl;
constexpr int kMenuCtrlShift = kModControl | kModShift;
constexpr int kMenuCtrlAlt = kModControl | kModAlt;

// Menu names a world may remove, the keys that post commands, or both.
const std::vector<CommandInfo> kMenuCommands = {
    {MenuModel::kMenuFile, "file", 0, 0},
    {kCmdOpen, "open", 'O', kMenuCtrl},
    {kCmdOpenLocation, "openlocation", 'L', kMenuCtrl},
    {MenuModel::kMenuRecent, "recentfiles", 0, 0},
    {kCmdReload, "reload", 0, 0},
    {kCmdExit, "exit", 'Q', kMenuCtrl},
    {kCmdImport, "import", 0, 0},
    {kCmdExport, "export", 'E', kMenuCtrl},
    {MenuModel::kMenuView, "view", 0, 0},
    {kCmdToolbar, "toolbar", 0, 0},
    {kCmdStatusBar, "status", 0, 0},
    {MenuModel::kMenuRendering, "rendering", 0, 0},
    {kCmdRenderSmooth, nullptr, '1', kMenuCtrlShift},
    {kCmdRenderSolid, nullptr, '2', kMenuCtrlShift},
    {kCmdRenderWireframe, nullptr, '3', kMenuCtrlShift},
    {kCmdRenderPoints, nullptr, '4', kMenuCtrlShift},
    {kCmdFullScreen, "fullscreen", kKeyF11, 0},
    {MenuModel::kMenuNavigation, "navigation", 0, 0},
    {kCmdViewAll, "viewAll", 'A', kMenuCtrlAlt},
    {kCmdHeadlight, "headlight", 'H', kMenuCtrlAlt},
    {kCmdCollision, "collision", 'C', kMenuCtrlAlt},
    {kCmdResetNavigation, "resetviewpoint", 'R', kMenuCtrlAlt},
    {kCmdGravity, nullptr, 'G', kMenuCtrlAlt},
    {kCmdStraighten, nullptr, 'S', kMenuCtrlAlt},
    {kCmdSpeedUp, nullptr, 'I', kMenuCtrlAlt},
    {kCmdSpeedDown, nullptr, 'D', kMenuCtrlAlt},
    {kCmdNavigationModeFirst, nullptr, '1', kMenuCtrlAlt},
    {kCmdNavigationModeFirst + 1, nullptr, '2', kMenuCtrlAlt},
    {kCmdNavigationModeFirst + 2, nullptr, '3', kMenuCtrlAlt},
    {kCmdNavigationModeFirst + 3, nullptr, '4', kMenuCtrlAlt},
    {kCmdNavigationModeFirst + 4, nullptr, '5', kMenuCtrlAlt},
    {MenuModel::kMenuViewpoints, "viewpoints", 0, 0},
    {kCmdFirstViewpoint, nullptr, kKeyHome, 0},
    {kCmdPreviousViewpoint, nullptr, kKeyPageUp, 0},
    {kCmdNextViewpoint, nullptr, kKeyPageDown, 0},
    {kCmdLastViewpoint, nullptr, kKeyEnd, 0},
    {kCmdNewViewpoint, "recordviewpoint", 'V', kMenuCtrl},
    {kCmdExportViewpoints, "exportviewpoint", 0, 0},
    {kCmdViewpointTour, "viewpointtour", 0, 0},
    {MenuModel::kMenuTools, "tools", 0, 0},
    {kCmdConsole, "console", 'C', kMenuCtrlShift},
    {kCmdWorldInfo, "worldinfo", 'W', kMenuCtrlShift},
    {kCmdSystemInfo, "systeminfo", 'S', kMenuCtrlShift},
    {kCmdStatistics, nullptr, 'T', kMenuCtrlShift},
    {kCmdOptions, "options", 'O', kMenuCtrlShift},
    {MenuModel::kMenuRecording, "recording", 0, 0},
    {kCmdScreenshot, "screenshot", 'S', kMenuCtrl},
    {kCmdRecord, "record", 'R', kMenuCtrl},
    {kCmdStop, "stop", 'T', kMenuCtrl},
    {kCmdPause, "pause", 'P', kMenuCtrl},
    {kCmdRecordingSettings, "settings", 0, 0},
    {MenuModel::kMenuHelp, "help", 0, 0},
    {kCmdAbout, "about", 0, 0},
    {kCmdWebSite, "web", 0, 0},
    {kCmdManual, "manual", 0, 0},
    // Known by name only: no item bears it.
    {kCmdDemos, "demos", 0, 0},
};

UiMenuEntry MenuItemEntry(int id, const char* label, bool checkable = false) {
    return {id, label, checkable, {}};
}

UiMenuEntry SubmenuEntry(int id, const char* label, std::vector<UiMenuEntry> items) {
    return {id, label, false, std::move(items), true};
}

bool IsMenuSeparator(const UiMenuEntry& entry) {
    return entry.id == 0 && entry.items.empty() && !entry.submenu;
}

void AddViewpointMenuItems(const std::vector<ViewpointMenuNode>& nodes, int& next,
                           std::vector<UiMenuEntry>& items) {
    for (const ViewpointMenuNode& node : nodes) {
        if (next > kCmdViewpointLast)
            return;
        if (node.group) {
            std::vector<UiMenuEntry> inner;
            AddViewpointMenuItems(node.children, next, inner);
            if (!inner.empty())
                items.push_back(SubmenuEntry(0, node.label.c_str(), std::move(inner)));
            continue;
        }
        std::string label;
        for (char c : node.label)
            label += c == '&' ? std::string("&&") : std::string(1, c);
        UiMenuEntry item{next++, label, true, {}};
        item.checked = node.bound;
        items.push_back(std::move(item));
    }
}

} // namespace

std::string MenuModel::NavigationLabel(const std::string& name, size_t index) {
    std::string label = "&";
    for (size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        label += static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
    }
    return label + " \tCtrl+Alt+" + std::to_string(index + 1);
}

std::vector<UiMenuEntry> MenuModel::BuildRecentItems(const std::vector<std::string>& entries) {
    std::vector<UiMenuEntry> items;
    // A long history stops at the end of its id range rather than reach another command's ids.
    const size_t shown = std::min<size_t>(entries.size(), kCmdRecentLast - kCmdRecentFirst + 1);
    for (size_t i = 0; i < shown; ++i) {
        std::string label;
        for (char c : entries[i])
            label += c == '&' ? std::string("&&") : std::string(1, c);
        items.push_back({kCmdRecentFirst + static_cast<int>(i), label, false, {}});
    }
    return items;
}

std::vector<UiMenuEntry> MenuModel::BuildViewpointItems(const std::vector<ViewpointMenuNode>& nodes) {
    std::vector<UiMenuEntry> items;
    int next = kCmdViewpointFirst;
    AddViewpointMenuItems(nodes, next, items);
    if (items.empty()) {
        UiMenuEntry none = MenuItemEntry(kCmdViewpointFirst, "No viewpoints");
        none.enabled = false;
        items.push_back(none);
    }
    return items;
}

std::vector<UiMenuEntry> MenuModel::BuildViewpointsMenu(const std::vector<ViewpointMenuNode>& nodes,
                                                        const std::vector<std::string>& recorded, int boundRecorded,
                                                        bool exportEnabled) {
    std::vector<UiMenuEntry> items = {
        MenuItemEntry(kCmdNewViewpoint, "&New Viewpoint \tCtrl+V"),
        MenuItemEntry(kCmdExportViewpoints, "&Export Viewpoints..."),
        {},
        MenuItemEntry(kCmdViewpointTour, "Viewpoint &Tour"),
        SubmenuEntry(0, "&Go To",
                     {MenuItemEntry(kCmdFirstViewpoint, "First Viewpoint \tHome"),
                      MenuItemEntry(kCmdPreviousViewpoint, "Previous Viewpoint \tPage Up"),
                      MenuItemEntry(kCmdNextViewpoint, "Next Viewpoint \tPage Down"),
                      MenuItemEntry(kCmdLastViewpoint, "Last Viewpoint \tEnd")}),
        {},
    };
    // The tour flies through the user's recordings only.
    items[1].enabled = exportEnabled || !recorded.empty();
    items[3].enabled = !recorded.empty();
    int next = kCmdViewpointFirst;
    const size_t before = items.size();
    AddViewpointMenuItems(nodes, next, items);
    const bool sceneItems = items.size() > before;
    if (recorded.empty()) {
        if (!sceneItems) {
            UiMenuEntry none = MenuItemEntry(kCmdViewpointFirst, "No viewpoints");
            none.enabled = false;
            items.push_back(none);
        }
        return items;
    }
    if (sceneItems)
        items.push_back({});
    // The user's recordings stop at the end of their range, as the scene's do.
    const size_t shown = std::min<size_t>(recorded.size(), kCmdRecordedViewpointLast - kCmdRecordedViewpointFirst + 1);
    for (size_t i = 0; i < shown; ++i) {
        std::string label;
        for (char c : recorded[i])
            label += c == '&' ? std::string("&&") : std::string(1, c);
        UiMenuEntry item{kCmdRecordedViewpointFirst + static_cast<int>(i), label, true, {}};
        item.checked = static_cast<int>(i) == boundRecorded;
        items.push_back(std::move(item));
    }
    return items;
}

std::vector<UiMenuEntry> MenuModel::BuildBar(const MenuState& state) const {
    std::vector<UiMenuEntry> navigation;
    const size_t modes =
        std::min<size_t>(state.navigationModes.size(), kCmdNavigationModeLast - kCmdNavigationModeFirst + 1);
    for (size_t i = 0; i < modes; ++i) {
        if (static_cast<int>(i) == state.noneIndex)
            continue;
        navigation.push_back({kCmdNavigationModeFirst + static_cast<int>(i),
                              NavigationLabel(state.navigationModes[i], i),
                              true,
                              {}});
    }
    navigation.push_back({});
    navigation.push_back(MenuItemEntry(kCmdViewAll, "&View All \tCtrl+Alt+A"));
    navigation.push_back({});
    navigation.push_back(MenuItemEntry(kCmdNavigationSpeed, "&Navigation Speed..."));
    navigation.push_back({});
    navigation.push_back(MenuItemEntry(kCmdHeadlight, "&HeadLight \tCtrl+Alt+H", true));
    navigation.push_back(MenuItemEntry(kCmdCollision, "&Collision \tCtrl+Alt+C", true));
    navigation.push_back({});
    navigation.push_back(MenuItemEntry(kCmdResetNavigation, "&Reset Navigation \tCtrl+Alt+R"));

    std::vector<UiMenuEntry> viewpoints =
        BuildViewpointsMenu(state.viewpoints, state.recordedViewpoints, state.boundRecordedViewpoint,
                            state.exportViewpointsEnabled);

    std::vector<UiMenuEntry> help = {MenuItemEntry(kCmdManual, "&Online User Manual "), {},
                                     MenuItemEntry(kCmdAbout, "&About Kelvra Player...")};
    // A world's own help page sits between the manual and About, behind a separator of its own.
    if (!state.helpUrl.empty()) {
        help.insert(help.begin() + 2, {});
        help.insert(help.begin() + 3,
                    {kCmdSceneHelp, state.helpLabel.empty() ? state.helpUrl : state.helpLabel, false, {}});
    }

    std::vector<UiMenuEntry> bar = {
        SubmenuEntry(kMenuFile, "&File",
                     {MenuItemEntry(kCmdOpen, "&Open File...\tCtrl+O"),
                      MenuItemEntry(kCmdOpenLocation, "Open &Location...\tCtrl+L"),
                      SubmenuEntry(kMenuRecent, "Open Re&cent", BuildRecentItems(state.recentFiles)),
                      MenuItemEntry(kCmdReload, "&Reload"),
                      {},
                      MenuItemEntry(kCmdExport, "&Export...\tCtrl+E"),
                      {},
                      MenuItemEntry(kCmdExit, "E&xit\tCtrl+Q")}),
        SubmenuEntry(kMenuView, "&View",
                     {MenuItemEntry(kCmdToolbar, "&Toolbar", true),
                      MenuItemEntry(kCmdStatusBar, "&Status Bar", true),
                      {},
                      SubmenuEntry(kMenuRendering, "&Rendering",
                                   {MenuItemEntry(kCmdRenderSmooth, "&Smooth \tCtrl+Shift+1", true),
                                    MenuItemEntry(kCmdRenderSolid, "S&olid \tCtrl+Shift+2", true),
                                    MenuItemEntry(kCmdRenderWireframe, "&Wireframe \tCtrl+Shift+3", true),
                                    MenuItemEntry(kCmdRenderPoints, "&Points \tCtrl+Shift+4", true)}),
                      {},
                      MenuItemEntry(kCmdFullScreen, "&Fullscreen \tAlt+Enter", true)}),
        SubmenuEntry(kMenuNavigation, "&Navigation", std::move(navigation)),
        SubmenuEntry(kMenuViewpoints, "View&points", std::move(viewpoints)),
        SubmenuEntry(kMenuTools, "&Tools",
                     {MenuItemEntry(kCmdConsole, "&Console... \tCtrl+Shift+C", true),
                      MenuItemEntry(kCmdWorldInfo, "&World Information... \tCtrl+Shift+W"),
                      MenuItemEntry(kCmdSystemInfo, "&System Information... \tCtrl+Shift+S"),
                      MenuItemEntry(kCmdStatistics, "S&tatistics... \tCtrl+Shift+T", true),
                      {},
                      MenuItemEntry(kCmdOptions, "&Options... \tCtrl+Shift+O", true)}),
        SubmenuEntry(kMenuRecording, "&Recording",
                     {MenuItemEntry(kCmdScreenshot, "&Screenshot \tCtrl+S"),
                      {},
                      MenuItemEntry(kCmdRecord, "&Record \tCtrl+R", true),
                      MenuItemEntry(kCmdPause, "&Pause \tCtrl+P", true),
                      MenuItemEntry(kCmdStop, "S&top \tCtrl+T", true),
                      {},
                      MenuItemEntry(kCmdRecordingSettings, "S&ettings...")}),
        SubmenuEntry(kMenuHelp, "&Help", std::move(help)),
    };
    RemoveFrom(bar);
    return bar;
}

std::vector<UiMenuEntry> MenuModel::BuildPopup(const MenuState& state) const {
    std::vector<UiMenuEntry> bar = BuildBar(state);
    const auto take = [&bar](int id, const char* label) -> std::vector<UiMenuEntry> {
        for (UiMenuEntry& entry : bar)
            if (entry.id == id) {
                entry.label = label;
                return {entry};
            }
        return {};
    };
    std::vector<UiMenuEntry> popup;
    // The bar's View menu holds the Rendering submenu; the popup lifts it to its own first place.
    for (UiMenuEntry& view : bar)
        if (view.id == kMenuView)
            for (UiMenuEntry& entry : view.items)
                if (entry.id == kMenuRendering)
                    popup.push_back(entry);
    for (int id : {kMenuNavigation, kMenuViewpoints})
        for (UiMenuEntry& entry : take(id, id == kMenuNavigation ? "&Navigation" : "&Viewpoints"))
            popup.push_back(std::move(entry));
    // The popup's Fullscreen item is its own: a world's removal of Fullscreen takes the View menu's only.
    if (state.hasOwnWindow) {
        popup.push_back(MenuItemEntry(kCmdFullScreen, "&Fullscreen \tAlt+Enter", true));
    } else {
        for (int id : {kMenuTools, kMenuHelp})
            for (UiMenuEntry& entry : take(id, id == kMenuTools ? "&Tools" : "&Help"))
                popup.push_back(std::move(entry));
    }
    // Entries that name a submenu by id in the bar are copies here: the popup must not claim the bar's names.
    for (UiMenuEntry& entry : popup)
        if (entry.id < 0)
            entry.id = 0;
    return popup;
}

std::vector<UiMenuEntry> MenuModel::BuildToolbarMenu() {
    return {MenuItemEntry(kCmdCustomizeToolbar, "&Customize Toolbar..."),
            MenuItemEntry(kCmdResetToolbar, "&Reset Toolbar"), MenuItemEntry(kCmdToolbarText, "&Text", true),
            MenuItemEntry(kCmdToolbarIcons, "&Icons", true),
            MenuItemEntry(kCmdToolbarTextAndIcons, "&Text and Icons", true)};
}

void MenuModel::RemoveFrom(std::vector<UiMenuEntry>& entries) const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_removed.empty())
        return;
    const auto prune = [this](auto& self, std::vector<UiMenuEntry>& list) -> void {
        const size_t before = list.size();
        list.erase(
            std::remove_if(list.begin(), list.end(),
                           [this](const UiMenuEntry& e) { return e.id != 0 && m_removed.count(e.id) > 0; }),
            list.end());
        for (UiMenuEntry& entry : list)
            if (!entry.items.empty())
                self(self, entry.items);
        if (list.size() != before)
            RemoveRedundantSeparators(list);
    };
    prune(prune, entries);
}

bool MenuModel::DisableMenu(const std::string& name) {
    const int id = IdOfMenuName(name);
    if (id == 0)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(id);
    return true;
}

bool MenuModel::ApplyDisabledMenus() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool any = !m_pending.empty();
    m_removed.insert(m_pending.begin(), m_pending.end());
    m_pending.clear();
    return any;
}

bool MenuModel::RestoreMenus() {
    std::lock_guard<std::mutex> lock(m_mutex);
    const bool any = !m_removed.empty();
    m_removed.clear();
    m_pending.clear();
    return any;
}

bool MenuModel::AreMenusRemoved() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return !m_removed.empty();
}

void MenuModel::RemoveRedundantSeparators(std::vector<UiMenuEntry>& entries) {
    std::vector<UiMenuEntry> kept;
    for (UiMenuEntry& entry : entries) {
        if (IsMenuSeparator(entry) && (kept.empty() || IsMenuSeparator(kept.back())))
            continue;
        kept.push_back(std::move(entry));
    }
    if (!kept.empty() && IsMenuSeparator(kept.back()))
        kept.pop_back();
    entries = std::move(kept);
}

std::vector<bool> MenuModel::NavigationEnabled(const std::vector<std::string>& modes, bool hasNavigationInfo,
                                               const std::vector<std::string>& types) {
    std::vector<bool> enabled(modes.size(), true);
    if (!hasNavigationInfo || std::find(types.begin(), types.end(), "ANY") != types.end())
        return enabled;
    for (size_t i = 0; i < modes.size(); ++i)
        enabled[i] = std::find(types.begin(), types.end(), modes[i]) != types.end();
    return enabled;
}

const std::vector<CommandInfo>& MenuModel::Commands() {
    return kMenuCommands;
}

int MenuModel::ShortcutCommand(int key, int modifiers) {
    if (key == 0)
        return 0;
    for (const CommandInfo& command : kMenuCommands)
        if (command.key == key && command.modifiers == modifiers)
            return command.id;
    if (key == kKeyReturn && modifiers == kModAlt)
        return kCmdFullScreen;
    return 0;
}

int MenuModel::IdOfMenuName(const std::string& name) {
    for (const CommandInfo& command : kMenuCommands)
        if (command.name && name == command.name)
            return command.id;
    return 0;
}

} // namespace core
