#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/gtk/UiFrame.h"

namespace core {

// One entry of the Viewpoints menu: a described viewpoint, or a group with its own entries.
struct ViewpointMenuNode {
    std::string label;
    bool bound = false;
    bool group = false;
    std::vector<ViewpointMenuNode> children;
};

// What the menus show of the program's state when they are built.
struct MenuState {
    std::vector<std::string> navigationModes;
    // The index of "NONE" in navigationModes, -1 when there is none; it gets no item but keeps its number.
    int noneIndex = -1;
    std::vector<std::string> recentFiles;
    std::vector<ViewpointMenuNode> viewpoints;
    // The names of the user's recorded viewpoints and the one shown now (-1 for none).
    std::vector<std::string> recordedViewpoints;
    int boundRecordedViewpoint = -1;
    // Export Viewpoints is greyed once recordings were discarded, until the next one is made.
    bool exportViewpointsEnabled = true;
    std::string helpLabel;
    std::string helpUrl;
    // False when the program draws into a host's window: the popup is then its only menu.
    bool hasOwnWindow = true;
};

// A command id with the menu name a world may remove it by and the key that posts it.
struct CommandInfo {
    int id;
    const char* name;
    int key;
    int modifiers;
};

// The program's menus as data: the menu bar, the right-click popup and the toolbar menu, the removals a
// world asks for by name, and the command table shared by menus, toolbar and shortcut keys. The toolkit
// builds its widgets from what this returns; every popup is built afresh, so the bar and the right-click
// popup never share (or destroy) each other's submenus.
class MenuModel {
public:
    // Submenus are named by negative ids so that no command id can meet them.
    enum Submenu : int {
        kMenuRecent = -1,
        kMenuFile = -10,
        kMenuView = -11,
        kMenuNavigation = -12,
        kMenuViewpoints = -13,
        kMenuTools = -14,
        kMenuRecording = -15,
        kMenuHelp = -16,
        kMenuRendering = -17,
    };

    std::vector<platform::UiMenuEntry> BuildBar(const MenuState& state) const;
    std::vector<platform::UiMenuEntry> BuildPopup(const MenuState& state) const;
    static std::vector<platform::UiMenuEntry> BuildToolbarMenu();
    // The items of the Viewpoints submenu: described viewpoints numbered in order from the first viewpoint
    // id, stopping at the end of that range; "No viewpoints" greyed when there is none.
    static std::vector<platform::UiMenuEntry>
    BuildViewpointItems(const std::vector<ViewpointMenuNode>& nodes);
    // The whole Viewpoints submenu: New Viewpoint, the go-to commands, the scene's viewpoint items, then
    // the user's recorded viewpoints (the one at `boundRecorded` marked). The tour is greyed without
    // recordings; Export Viewpoints only when `exportEnabled` is false and there are none.
    static std::vector<platform::UiMenuEntry> BuildViewpointsMenu(const std::vector<ViewpointMenuNode>& nodes,
                                                                  const std::vector<std::string>& recorded = {},
                                                                  int boundRecorded = -1, bool exportEnabled = true);
    static std::vector<platform::UiMenuEntry> BuildRecentItems(const std::vector<std::string>& entries);

    // Queues the removal of the menu or item a world names (exact, case-sensitive); false for an unknown
    // name. Safe from any thread.
    bool DisableMenu(const std::string& name);
    // Makes the queued removals take effect in the next build; true when anything was queued.
    bool ApplyDisabledMenus();
    // Brings every removed menu back (before the next world loads); true when anything had been removed.
    bool RestoreMenus();
    bool AreMenusRemoved() const;
    // Takes the removed menus and items out of entries built on their own (a submenu rebuilt in place).
    void RemoveFrom(std::vector<platform::UiMenuEntry>& entries) const;

    // Of each run of separators only the first stays, and none stays first or last.
    static void RemoveRedundantSeparators(std::vector<platform::UiMenuEntry>& entries);
    // Which navigation items are enabled: all without a bound NavigationInfo, all for "ANY", otherwise
    // those named exactly by the info's type list.
    static std::vector<bool> NavigationEnabled(const std::vector<std::string>& modes, bool hasNavigationInfo,
                                               const std::vector<std::string>& types);
    // "&Walk \tCtrl+Alt+1" from "WALK" at index 0.
    static std::string NavigationLabel(const std::string& name, size_t index);

    static const std::vector<CommandInfo>& Commands();
    // The command a key with exactly these modifiers (1 Shift, 2 Ctrl, 4 Alt) posts; 0 for none.
    static int ShortcutCommand(int key, int modifiers);
    // The id of a menu name, a negative submenu id for whole menus; 0 for an unknown name.
    static int IdOfMenuName(const std::string& name);

private:
    mutable std::mutex m_mutex;
    std::vector<int> m_pending;
    std::set<int> m_removed;
};

} // namespace core
