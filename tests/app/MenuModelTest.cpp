#include <gtest/gtest.h>

#include <map>
#include <set>

#include "app/MenuModel.h"
#include "app/WindowMessages.h"

namespace {

using core::MenuModel;
using core::MenuState;
using core::ViewpointMenuNode;
using platform::UiMenuEntry;
using namespace core::ui;

MenuState PlainState() {
    MenuState state;
    state.navigationModes = {"WALK", "FLY", "EXAMINE", "SLIDE", "LOOKAT", "NONE"};
    state.noneIndex = 5;
    return state;
}

const UiMenuEntry* FindMenu(const std::vector<UiMenuEntry>& entries, int id) {
    for (const UiMenuEntry& entry : entries) {
        if (entry.id == id)
            return &entry;
        if (const UiMenuEntry* inner = FindMenu(entry.items, id))
            return inner;
    }
    return nullptr;
}

// The labels of a submenu, "-" for a separator.
std::vector<std::string> Labels(const std::vector<UiMenuEntry>& entries) {
    std::vector<std::string> labels;
    for (const UiMenuEntry& entry : entries)
        labels.push_back(entry.id == 0 && entry.items.empty() && !entry.submenu ? "-" : entry.label);
    return labels;
}

void CollectIds(const std::vector<UiMenuEntry>& entries, std::vector<int>& ids) {
    for (const UiMenuEntry& entry : entries) {
        if (entry.id > 0)
            ids.push_back(entry.id);
        CollectIds(entry.items, ids);
    }
}

TEST(MenuModel, WorldRemovalsByExactNameTidySeparatorsAndEndWithTheNextWorld) {
    struct Case {
        std::vector<std::string> names;
        int menu;
        bool gone; // the whole menu is removed
        std::vector<std::string> expected;
        bool known;
    };
    const Case cases[] = {
        {{"help", "about"}, MenuModel::kMenuHelp, true, {}, true},
        // The separator left last is dropped by the tidying.
        {{"about"}, MenuModel::kMenuHelp, false, {"&Online User Manual "}, true},
        {{" open", "Open"},
         MenuModel::kMenuFile,
         false,
         {"&Open File...\tCtrl+O", "Open &Location...\tCtrl+L", "Open Re&cent", "&Reload", "-",
          "&Export...\tCtrl+E", "-", "E&xit\tCtrl+Q"},
         false},
        // The View menu's separators around the Rendering submenu fold into one.
        {{"rendering"}, MenuModel::kMenuView, false,
         {"&Toolbar", "&Status Bar", "-", "&Fullscreen \tAlt+Enter"}, true},
        // Fullscreen goes from the View menu only: the right-click popup keeps its own item.
        {{"fullscreen"}, MenuModel::kMenuView, false, {"&Toolbar", "&Status Bar", "-", "&Rendering"}, true},
        {{"viewAll", "resetviewpoint"},
         MenuModel::kMenuNavigation,
         false,
         {"&Walk \tCtrl+Alt+1", "&Fly \tCtrl+Alt+2", "&Examine \tCtrl+Alt+3", "&Slide \tCtrl+Alt+4",
          "&Lookat \tCtrl+Alt+5", "-", "&Navigation Speed...", "-", "&HeadLight \tCtrl+Alt+H",
          "&Collision \tCtrl+Alt+C"},
         true},
    };
    for (const Case& c : cases) {
        MenuModel menus;
        for (const std::string& name : c.names)
            EXPECT_EQ(menus.DisableMenu(name), c.known) << name;
        EXPECT_FALSE(menus.AreMenusRemoved()) << "queued removals wait for the window";
        EXPECT_EQ(menus.ApplyDisabledMenus(), c.known);
        const std::vector<UiMenuEntry> bar = menus.BuildBar(PlainState());
        const UiMenuEntry* menu = FindMenu(bar, c.menu);
        if (c.gone) {
            EXPECT_EQ(menu, nullptr) << c.names[0];
        } else {
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(Labels(menu->items), c.expected) << c.names[0];
        }
        // The popup is built from copies and shows the same removals.
        EXPECT_EQ(FindMenu(menus.BuildPopup(PlainState()), kCmdViewAll) != nullptr, c.names[0] != "viewAll");
        EXPECT_NE(FindMenu(menus.BuildPopup(PlainState()), kCmdFullScreen), nullptr) << c.names[0];
        EXPECT_EQ(menus.RestoreMenus(), c.known);
        EXPECT_NE(FindMenu(menus.BuildBar(PlainState()), c.menu), nullptr);
    }
}

TEST(MenuModel, TheViewpointRecorderAndDemoNamesAreKnown) {
    for (const char* name : {"recordviewpoint", "exportviewpoint", "viewpointtour", "demos"}) {
        MenuModel menus;
        EXPECT_TRUE(menus.DisableMenu(name)) << name;
    }
    MenuModel menus;
    ASSERT_TRUE(menus.DisableMenu("recordviewpoint"));
    menus.ApplyDisabledMenus();
    const std::vector<UiMenuEntry> bar = menus.BuildBar(PlainState());
    const UiMenuEntry* viewpoints = FindMenu(bar, MenuModel::kMenuViewpoints);
    ASSERT_NE(viewpoints, nullptr);
    for (const UiMenuEntry& item : viewpoints->items)
        EXPECT_NE(item.id, kCmdNewViewpoint);
}

TEST(MenuModel, CommandIdsNeverMeetAndEveryShortcutPostsOneCommand) {
    MenuState state = PlainState();
    for (int i = 0; i < 400; ++i) {
        state.recentFiles.push_back("file" + std::to_string(i) + ".wrl");
        state.viewpoints.push_back({"View " + std::to_string(i), false, false, {}});
        state.recordedViewpoints.push_back("Mine " + std::to_string(i));
    }
    state.helpUrl = "help.html";
    MenuModel menus;
    std::vector<int> ids;
    CollectIds(menus.BuildBar(state), ids);
    std::set<int> unique(ids.begin(), ids.end());
    EXPECT_EQ(unique.size(), ids.size()) << "an id is used twice";
    // Long lists stop at the ends of their ranges.
    for (int id : ids) {
        EXPECT_FALSE(id > kCmdRecentLast && id < kCmdFirstViewpoint) << id;
        EXPECT_FALSE(id > kCmdViewpointLast && id < kCmdImport) << id;
    }
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                            [](int id) { return id >= kCmdRecentFirst && id <= kCmdRecentLast; }),
              100);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                            [](int id) { return id >= kCmdViewpointFirst && id <= kCmdViewpointLast; }),
              100);
    EXPECT_EQ(std::count_if(ids.begin(), ids.end(),
                            [](int id) { return id >= kCmdRecordedViewpointFirst && id <= kCmdRecordedViewpointLast; }),
              100);
    for (int id : ids)
        EXPECT_LE(id, kCmdRecordedViewpointLast);

    std::map<std::pair<int, int>, int> keys;
    for (const core::CommandInfo& command : MenuModel::Commands()) {
        if (command.key != 0) {
            EXPECT_TRUE(keys.emplace(std::make_pair(command.key, command.modifiers), command.id).second)
                << "key " << command.key << " posts two commands";
        }
    }
    const struct {
        int key;
        int modifiers;
        int command;
    } shortcuts[] = {
        {'O', kModControl, kCmdOpen},
        {'L', kModControl, kCmdOpenLocation},
        {'3', kModControl | kModAlt, kCmdNavigationModeFirst + 2},
        {'C', kModControl | kModAlt | kModShift, 0},
        {kKeyReturn, kModAlt, kCmdFullScreen},
        {kKeyF11, 0, kCmdFullScreen},
        {kKeyPageDown, 0, kCmdNextViewpoint},
        {'I', kModControl | kModAlt, kCmdSpeedUp},
        {'W', kModControl | kModShift, kCmdWorldInfo},
        {'1', kModControl | kModShift, kCmdRenderSmooth},
        {'4', kModControl | kModShift, kCmdRenderPoints},
        {'4', kModControl, 0},
        {'T', kModControl | kModShift, kCmdStatistics},
        {'V', kModControl, kCmdNewViewpoint},
        {'O', 0, 0},
    };
    for (const auto& s : shortcuts)
        EXPECT_EQ(MenuModel::ShortcutCommand(s.key, s.modifiers), s.command) << s.key << "+" << s.modifiers;
}

TEST(MenuModel, ViewpointAndNavigationItems) {
    std::vector<ViewpointMenuNode> nodes = {
        {"Front & back", false, false, {}},
        {"Hidden group", false, true, {}},
        {"Rooms", false, true, {{"Hall", true, false, {}}, {"Attic", false, false, {}}}},
    };
    std::vector<UiMenuEntry> items = MenuModel::BuildViewpointItems(nodes);
    ASSERT_EQ(items.size(), 2u) << "a group without described viewpoints adds no submenu";
    EXPECT_EQ(items[0].label, "Front && back");
    EXPECT_EQ(items[0].id, kCmdViewpointFirst);
    EXPECT_EQ(items[1].label, "Rooms");
    ASSERT_EQ(items[1].items.size(), 2u);
    EXPECT_EQ(items[1].items[0].id, kCmdViewpointFirst + 1);
    EXPECT_TRUE(items[1].items[0].checked);
    EXPECT_EQ(items[1].items[1].id, kCmdViewpointFirst + 2);

    items = MenuModel::BuildViewpointItems({});
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].label, "No viewpoints");
    EXPECT_EQ(items[0].id, kCmdViewpointFirst);
    EXPECT_FALSE(items[0].enabled);

    // NONE keeps its number: the items after it count on.
    MenuState state;
    state.navigationModes = {"WALK", "FLY", "NONE", "EXAMINE"};
    state.noneIndex = 2;
    const std::vector<UiMenuEntry> bar = MenuModel().BuildBar(state);
    const UiMenuEntry* navigation = FindMenu(bar, MenuModel::kMenuNavigation);
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->items[2].label, "&Examine \tCtrl+Alt+4");
    EXPECT_EQ(navigation->items[2].id, kCmdNavigationModeFirst + 3);

    const std::vector<std::string> modes = {"WALK", "FLY", "EXAMINE"};
    using Flags = std::vector<bool>;
    EXPECT_EQ(MenuModel::NavigationEnabled(modes, false, {}), (Flags{true, true, true}));
    EXPECT_EQ(MenuModel::NavigationEnabled(modes, true, {}), (Flags{false, false, false}));
    EXPECT_EQ(MenuModel::NavigationEnabled(modes, true, {"EXAMINE", "ANY"}), (Flags{true, true, true}));
    EXPECT_EQ(MenuModel::NavigationEnabled(modes, true, {"FLY", "examine"}), (Flags{false, true, false}));
}

TEST(MenuModel, CustomHelpItemAndPopupOfAHostedWindow) {
    MenuState state = PlainState();
    state.helpLabel = "Guide";
    EXPECT_EQ(FindMenu(MenuModel().BuildBar(state), kCmdSceneHelp), nullptr)
        << "a label without an address adds nothing";
    state.helpLabel.clear();
    state.helpUrl = "guide.html";
    const std::vector<UiMenuEntry> bar = MenuModel().BuildBar(state);
    const UiMenuEntry* help = FindMenu(bar, kCmdSceneHelp);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->label, "guide.html");

    state.hasOwnWindow = false;
    const std::vector<UiMenuEntry> popup = MenuModel().BuildPopup(state);
    EXPECT_EQ(Labels(popup),
              (std::vector<std::string>{"&Rendering", "&Navigation", "&Viewpoints", "&Tools", "&Help"}));
    for (const UiMenuEntry& entry : popup)
        EXPECT_GE(entry.id, 0) << "the popup never claims the bar's submenu names";
}

TEST(MenuModel, RenderingStatisticsAndRecordedViewpointItems) {
    const std::vector<UiMenuEntry> bar = MenuModel().BuildBar(PlainState());
    const UiMenuEntry* rendering = FindMenu(bar, MenuModel::kMenuRendering);
    ASSERT_NE(rendering, nullptr);
    EXPECT_EQ(Labels(rendering->items), (std::vector<std::string>{"&Smooth \tCtrl+Shift+1", "S&olid \tCtrl+Shift+2",
                                                                  "&Wireframe \tCtrl+Shift+3", "&Points \tCtrl+Shift+4"}));
    for (const UiMenuEntry& item : rendering->items)
        EXPECT_TRUE(item.checkable);
    const UiMenuEntry* tools = FindMenu(bar, MenuModel::kMenuTools);
    ASSERT_NE(tools, nullptr);
    ASSERT_GE(tools->items.size(), 4u);
    EXPECT_EQ(tools->items[3].id, kCmdStatistics);
    EXPECT_TRUE(tools->items[3].checkable);

    // Recorded viewpoints follow the scene's after a separator; "No viewpoints" only when both are empty.
    const std::vector<ViewpointMenuNode> scene = {{"Hall", true, false, {}}};
    const struct {
        std::vector<ViewpointMenuNode> nodes;
        std::vector<std::string> recorded;
        int bound;
        std::vector<std::string> tail; // the labels after New Viewpoint, Export, Tour and the go-to block
        int checked;                   // the id that carries the mark, 0 for none among recorded items
    } cases[] = {
        {{}, {}, -1, {"No viewpoints"}, 0},
        {{}, {"A & B"}, 0, {"A && B"}, kCmdRecordedViewpointFirst},
        {scene, {"One", "Two"}, 1, {"Hall", "-", "One", "Two"}, kCmdRecordedViewpointFirst + 1},
        {scene, {"One"}, -1, {"Hall", "-", "One"}, 0},
    };
    for (const auto& c : cases) {
        const std::vector<UiMenuEntry> items = MenuModel::BuildViewpointsMenu(c.nodes, c.recorded, c.bound);
        ASSERT_GT(items.size(), 6u);
        EXPECT_EQ(items[0].id, kCmdNewViewpoint);
        // The tour is greyed while there is nothing recorded to fly over; Export Viewpoints only when the
        // window says so (after recordings were discarded) and nothing is recorded.
        EXPECT_EQ(items[1].id, kCmdExportViewpoints);
        EXPECT_EQ(items[3].id, kCmdViewpointTour);
        EXPECT_TRUE(items[1].enabled);
        EXPECT_EQ(items[3].enabled, !c.recorded.empty());
        EXPECT_EQ(MenuModel::BuildViewpointsMenu(c.nodes, c.recorded, c.bound, false)[1].enabled, !c.recorded.empty());
        // The go-to block is a submenu of its own, its keys shown beside its items.
        EXPECT_EQ(items[4].label, "&Go To");
        EXPECT_EQ(Labels(items[4].items),
                  (std::vector<std::string>{"First Viewpoint \tHome", "Previous Viewpoint \tPage Up",
                                            "Next Viewpoint \tPage Down", "Last Viewpoint \tEnd"}));
        const std::vector<std::string> tail = Labels({items.begin() + 6, items.end()});
        EXPECT_EQ(tail, c.tail);
        for (const UiMenuEntry& item : items) {
            if (item.id >= kCmdRecordedViewpointFirst && item.id <= kCmdRecordedViewpointLast) {
                EXPECT_EQ(item.checked, item.id == c.checked) << item.label;
            }
        }
    }
}

} // namespace
