#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>

#include "app/AppTestSupport.h"
#include "app/History.h"
#include "app/ImportCommand.h"
#include "app/MainWindow.h"
#include "app/MenuModel.h"
#include "app/ToolbarLayout.h"
#include "app/WindowMessages.h"
#include "core/abstract/ViewpointBase.h"
#include "core/module/PluginBase.h"
#include "core/scene/SceneBase.h"
#include "io/viewpoints/RecordedViewpoint.h"
#include "io/viewpoints/ViewpointFileOpener.h"
#include "io/viewpoints/ViewpointRecorder.h"
#include "core/scene/AvatarBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"
#include "services/TempFolder.h"
#include "services/support/LoopbackHttpServer.h"

namespace {

namespace fs = std::filesystem;
using namespace core::ui;

const std::string kWorlds = KELVRA_TEST_DATA_DIR "/app/";

// A started application without a window: commands run as a menu would send them.
struct Commands {
    Commands() : app(apptest::MakeInitialized()) {
        app->Start(0, true);
        registry = app->GetRegistry();
        window = static_cast<core::MainWindow*>(app->GetMainWindow());
        window->CreateMenu();
        registry->TakeLogText();
    }
    std::string Bound() const {
        core::SceneBase* scene = registry->GetCurrentScene();
        core::ViewpointBase* bound = scene ? scene->GetBoundViewpoint() : nullptr;
        return bound ? bound->GetName() : std::string();
    }
    void Run(int id) { window->HandleRenderMessage(kMsgCommand, static_cast<uintptr_t>(id), 0, 0); }

    apptest::UserFolders folders;
    apptest::ApplicationPtr app;
    core::Registry* registry = nullptr;
    core::MainWindow* window = nullptr;
};

bool HasId(const std::vector<platform::UiMenuEntry>& entries, int id) {
    for (const platform::UiMenuEntry& entry : entries)
        if (entry.id == id || HasId(entry.items, id))
            return true;
    return false;
}

// 1 for an enabled item, 0 for a greyed one, -1 when no item has the id.
int EnabledOf(const std::vector<platform::UiMenuEntry>& entries, int id) {
    for (const platform::UiMenuEntry& entry : entries) {
        if (entry.id == id)
            return entry.enabled ? 1 : 0;
        if (const int found = EnabledOf(entry.items, id); found >= 0)
            return found;
    }
    return -1;
}

TEST(MainWindowCommands, ViewpointMenuAndGoToCommandsWalkTheDescribedViewpoints) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "viewpoint-menu.x3dv", "", "", true, false, ""));
    std::vector<std::string> names;
    for (core::NodeBase* node : c.window->CollectViewpoints())
        names.push_back(node->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"})) << "no undescribed or hidden viewpoints";
    ASSERT_EQ(c.Bound(), "A");

    const std::pair<int, std::string> steps[] = {
        {kCmdNextViewpoint, "B"},      {kCmdNextViewpoint, "C"},      {kCmdNextViewpoint, "A"},
        {kCmdPreviousViewpoint, "C"},  {kCmdFirstViewpoint, "A"},     {kCmdLastViewpoint, "C"},
        {kCmdViewpointFirst + 1, "B"}, {kCmdViewpointFirst + 7, "B"},
    };
    for (const auto& [command, expected] : steps) {
        c.Run(command);
        EXPECT_EQ(c.Bound(), expected) << command;
    }

    // With an undescribed viewpoint bound, Previous and Next have nowhere to go.
    core::SceneBase* scene = c.registry->GetCurrentScene();
    for (core::NodeBase* node : scene->GetViewpoints())
        if (node->GetName() == "Plain")
            c.window->BindViewpoint(node);
    ASSERT_EQ(c.Bound(), "Plain");
    c.Run(kCmdNextViewpoint);
    c.Run(kCmdPreviousViewpoint);
    EXPECT_EQ(c.Bound(), "Plain");

    const core::MenuState state = c.window->GetMenuState();
    ASSERT_EQ(state.viewpoints.size(), 3u) << "a group that offers no item has no submenu";
    EXPECT_TRUE(state.viewpoints[2].group);
    EXPECT_EQ(state.viewpoints[2].label, "Rooms");
}

// The page of a host the window lives in: it keeps the addresses it is asked to open, with their frames.
struct HostPage final : core::PluginBase {
    std::vector<std::pair<std::string, std::string>>* asked;
    explicit HostPage(std::vector<std::pair<std::string, std::string>>* list) : asked(list) {}
    bool Navigate(const std::string& url, const std::string& frame) override {
        asked->emplace_back(url, frame);
        return true;
    }
};

// A world's help page beside it opens in a new browser window: inside a host's page through the page.
TEST(MainWindowCommands, SceneHelpOpensThroughTheHostsPageWhenThereIsOne) {
    Commands c;
    const fs::path folder = c.folders.Root() / "helped";
    fs::create_directories(folder);
    std::ofstream(folder / "world.x3dv") << "#X3D V3.3 utf8\nPROFILE Interchange\nMETA \"CustomHelpMenuURL\" \"guide.html\"\n";
    std::ofstream(folder / "guide.html") << "<html></html>";
    std::vector<std::pair<std::string, std::string>> asked;
    c.app->SetPlugin(new HostPage(&asked));
    // Should the desktop be asked instead, it finds no opener.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", folder.c_str(), 1);
    ASSERT_TRUE(c.window->LoadUrl((folder / "world.x3dv").string(), "", "", true, false, ""));
    c.Run(kCmdSceneHelp);
    setenv("PATH", path.c_str(), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "file://" + (folder / "guide.html").string());
    EXPECT_EQ(asked[0].second, "_blank");
}

// Answers the message boxes that open while `action` runs, and gives their texts.
std::vector<std::string> MessageBoxesOf(const std::function<void()>& action) {
    std::vector<std::string> texts;
    const guint answering = g_timeout_add(100, [](gpointer data) -> gboolean {
        GList* windows = gtk_window_list_toplevels();
        for (GList* each = windows; each; each = each->next)
            if (GTK_IS_MESSAGE_DIALOG(each->data) && gtk_widget_get_visible(GTK_WIDGET(each->data))) {
                gchar* text = nullptr;
                g_object_get(each->data, "text", &text, nullptr);
                static_cast<std::vector<std::string>*>(data)->push_back(text ? text : "");
                g_free(text);
                gtk_dialog_response(GTK_DIALOG(each->data), GTK_RESPONSE_OK);
            }
        g_list_free(windows);
        return G_SOURCE_CONTINUE;
    }, &texts);
    action();
    g_source_remove(answering);
    return texts;
}

// The manual opens in a new browser window, inside a host's page through the page; without an address a
// box says that none is set.
TEST(MainWindowCommands, TheManualOpensThroughTheHostsPageOrSaysThatNoAddressIsSet) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Commands c;
    std::vector<std::pair<std::string, std::string>> asked;
    c.app->SetPlugin(new HostPage(&asked));
    c.registry->SetSetting<std::string>("config/interface/userManualUrl", "https://example.invalid/manual.html");
    {
        // Should the desktop be asked instead, it finds no opener.
        const core::test::ScopedEnv noOpener("PATH", c.folders.Root().c_str());
        EXPECT_TRUE(MessageBoxesOf([&c] { c.Run(kCmdManual); }).empty());
    }
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "https://example.invalid/manual.html");
    EXPECT_EQ(asked[0].second, "_blank");

    c.registry->SetSetting<std::string>("config/interface/userManualUrl", "");
    const std::vector<std::string> boxes = MessageBoxesOf([&c] { c.Run(kCmdManual); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("No address is set for the online user manual"), std::string::npos) << boxes[0];
    EXPECT_EQ(asked.size(), 1u);
}

TEST(MainWindowCommands, AWorldsRemovalsLastUntilTheNextWorld) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "viewpoint-menu.x3dv", "", "", true, false, ""));
    std::vector<platform::UiMenuEntry> bar = c.window->GetMenus().BuildBar(c.window->GetMenuState());
    EXPECT_FALSE(HasId(bar, kCmdViewAll));
    EXPECT_FALSE(HasId(bar, kCmdConsole)) << "the Tools menu is gone";
    EXPECT_TRUE(HasId(bar, kCmdSceneHelp));
    EXPECT_TRUE(c.window->GetToolbar().IsLocked());

    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    bar = c.window->GetMenus().BuildBar(c.window->GetMenuState());
    EXPECT_TRUE(HasId(bar, kCmdViewAll));
    EXPECT_TRUE(HasId(bar, kCmdConsole));
    EXPECT_FALSE(HasId(bar, kCmdSceneHelp));
    EXPECT_FALSE(c.window->GetToolbar().IsLocked());
    const std::vector<std::string> labels = c.window->GetToolbar().Labels();
    EXPECT_NE(std::find(labels.begin(), labels.end(), "Fly"), labels.end());
    ASSERT_NE(c.window->GetHistory(), nullptr);
    EXPECT_NE(c.window->GetHistory()->GetEntries().front().find("two-viewpoints.wrl"), std::string::npos);
}

// The recorded viewpoints given up for another world grey Export Viewpoints; after a world that removed
// menu items the bar is built afresh, where only the tour is greyed.
TEST(MainWindowCommands, ABarRebuiltAfterAWorldsRemovalsGreysOnlyTheTour) {
    Commands c;
    const auto enabled = [&c](int id) {
        return EnabledOf(c.window->GetMenus().BuildBar(c.window->GetMenuState()), id);
    };
    const struct {
        const char* world;
        int exportEnabled;
    } cases[] = {{"two-viewpoints.wrl", 0}, {"viewpoint-menu.x3dv", 1}};
    for (const auto& step : cases) {
        ASSERT_TRUE(c.window->LoadUrl(kWorlds + step.world, "", "", true, false, ""));
        // What the open commands do before the next world.
        c.window->DiscardRecordedViewpoints();
        ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
        EXPECT_EQ(enabled(kCmdExportViewpoints), step.exportEnabled) << "after " << step.world;
        EXPECT_EQ(enabled(kCmdViewpointTour), 0) << "after " << step.world;
    }
}

TEST(MainWindowCommands, RecentFilesFollowTheLengthSettingAndOutliveTheWindow) {
    Commands c;
    c.registry->SetSetting("config/interface/historyLength", 2);
    c.window->CreateMenu();
    for (const char* name : {"two-viewpoints.wrl", "viewpoint-menu.x3dv", "two-viewpoints.wrl"})
        ASSERT_TRUE(c.window->LoadUrl(kWorlds + name, "", "", true, false, ""));
    const auto names = [&c] {
        std::vector<std::string> list;
        for (const std::string& url : c.window->GetHistory()->GetEntries())
            list.push_back(fs::path(url).filename().string());
        return list;
    };
    const std::vector<std::string> expected = {"two-viewpoints.wrl", "viewpoint-menu.x3dv"};
    EXPECT_EQ(names(), expected);
    c.window->CreateMenu();
    EXPECT_EQ(names(), expected) << "read back from the recent-files file";
    // A recent file opens as a replacing load; it moves to the top once its world was read (no frames run
    // here: the player's own tests see that).
    c.Run(kCmdRecentFirst + 1);
    ASSERT_NE(c.registry->GetSceneManager()->GetPendingRoot(), nullptr);
    EXPECT_NE(c.registry->GetSceneManager()->GetPendingRoot()->GetWorldUrl().find("viewpoint-menu.x3dv"),
              std::string::npos);
    EXPECT_EQ(names(), expected);
}

// The window's list is what the file holds after the window closes, whatever was written there meanwhile.
TEST(MainWindowCommands, ClosingTheWindowWritesItsRecentFiles) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    const std::string path = c.registry->GetRecentFilesPath();
    const auto read = [&path] {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    const std::string written = read();
    ASSERT_NE(written.find("two-viewpoints.wrl\r\n"), std::string::npos) << written;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "other.wrl\r\n";
    c.window->Close();
    EXPECT_EQ(read(), written);
}

TEST(MainWindowCommands, SwitchesSpeedsAndLocations) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    auto* avatar = dynamic_cast<core::Avatar*>(c.registry->GetNavigationScene()->GetAvatar());
    ASSERT_NE(avatar, nullptr);
    const float speed = avatar->speedFactor;
    c.Run(kCmdSpeedUp);
    c.Run(kCmdSpeedUp);
    c.Run(kCmdSpeedDown);
    EXPECT_FLOAT_EQ(avatar->speedFactor, speed * 2.0f);

    for (int id : {kCmdGravity, kCmdCollision, kCmdHeadlight}) {
        bool* value = id == kCmdGravity     ? &avatar->gravityOn
                      : id == kCmdCollision ? &avatar->collisionOn
                                            : &avatar->headlight;
        const bool before = *value;
        c.Run(id);
        EXPECT_NE(*value, before) << id;
        c.Run(id);
        EXPECT_EQ(*value, before) << id << " switches back as well";
    }

    // Ids past the lists and unknown ids do nothing.
    for (int id : {int(kCmdRecentFirst) + 60, int(kCmdViewpointLast), int(kCmdNavigationModeLast), 1})
        c.Run(id);
    EXPECT_NE(c.registry->GetSceneManager()->GetCurrentRoot()->GetWorldUrl().find("two-viewpoints"),
              std::string::npos);

    // Missing local files are warned about without a network probe.
    const std::string missing = c.folders.Root().string() + "/no such.wrl";
    for (const std::string& typed : {missing, "file://" + c.folders.Root().string() + "/no%20such.wrl"}) {
        c.window->OpenLocation(typed);
        EXPECT_NE(c.registry->TakeLogText().find("Unable to load url: "), std::string::npos) << typed;
    }
    const std::string copy = c.folders.Root().string() + "/a world.wrl";
    fs::copy_file(kWorlds + "two-viewpoints.wrl", copy);
    c.window->OpenLocation(c.folders.Root().string() + "/a%20world.wrl");
    ASSERT_NE(c.registry->GetSceneManager()->GetPendingRoot(), nullptr);
    EXPECT_NE(c.registry->GetSceneManager()->GetPendingRoot()->GetWorldUrl().find("a world.wrl"), std::string::npos);
}

TEST(MainWindowCommands, ImportLoadsTheConvertedFileAndUpdateCheckReachesTheWindow) {
    Commands c;
    const std::string input = c.folders.Root().string() + "/model's \"1\".obj";
    fs::copy_file(kWorlds + "two-viewpoints.wrl", input);
    const core::Importer copy{"Objects", "*.obj", "cp %1 %2", ".wrl"};
    // A PATH of the converter alone, without a terminal emulator: the converter shares the player's output.
    const fs::path tools = c.folders.Root() / "tools";
    fs::create_directories(tools);
    fs::create_symlink("/bin/cp", tools / "cp");
    std::optional<core::test::ScopedEnv> onlyTheConverter(std::in_place, "PATH", tools.c_str());
    ASSERT_TRUE(c.window->StartImport(copy, input));
    EXPECT_TRUE(c.window->IsImporting());
    bool finished = false;
    for (int i = 0; i < 500 && !(finished = c.window->PollImport()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(finished);
    ASSERT_NE(c.registry->GetSceneManager()->GetPendingRoot(), nullptr);
    EXPECT_NE(c.registry->GetSceneManager()->GetPendingRoot()->GetWorldUrl().find("model's \"1\".obj.wrl"),
              std::string::npos);

    EXPECT_FALSE(c.window->StartImport({"Objects", "*.obj", "/nonexistent/converter %1", ".wrl"}, input));
    EXPECT_NE(c.registry->TakeLogText().find("Could not start conversion process2"), std::string::npos);
    onlyTheConverter.reset();

    testsupport::LoopbackHttpServer server;
    server.Route("/software/KelvraPlayer/5.0/checkforupdates.php?&version=5.0.8&system=linux64",
                 {200, "yes 5.1.0 https://example.invalid/kelvra.deb", {}, 0, false, false});
    c.registry->SetSetting<std::string>("config/network/updateServer", server.Url(""));
    c.window->StartUpdateCheck();
    c.window->FinishUpdateCheck();
    EXPECT_TRUE(c.window->IsUpdateAvailable());
    EXPECT_EQ(c.window->GetUpdateVersion(), "5.1.0");
}

} // namespace

namespace {

TEST(MainWindowCommands, FirstNextPreviousAndLastGoRoundTheWorldsViewpointsThenTheRecordedOnes) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "viewpoint-menu.x3dv", "", "", true, false, ""));
    for (const char* name : {"R0", "R1"}) {
        c.window->SetNextViewpointName(name);
        c.Run(kCmdNewViewpoint);
    }
    ASSERT_EQ(c.window->GetViewpointRecorder().GetCount(), 2u);
    const auto where = [&c] {
        const int recorded = c.window->GetMenuState().boundRecordedViewpoint;
        return recorded >= 0 ? "R" + std::to_string(recorded) : c.Bound();
    };
    const std::pair<int, std::string> steps[] = {
        {kCmdFirstViewpoint, "A"},    {kCmdLastViewpoint, "R1"},    {kCmdNextViewpoint, "A"},
        {kCmdPreviousViewpoint, "R1"}, {kCmdPreviousViewpoint, "R0"}, {kCmdPreviousViewpoint, "C"},
        {kCmdNextViewpoint, "R0"},    {kCmdNextViewpoint, "R1"},
    };
    for (const auto& [command, expected] : steps) {
        c.Run(command);
        EXPECT_EQ(where(), expected) << command;
    }
}

TEST(MainWindowCommands, ExportWritesTheFormatOfTheChosenFilter) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    const std::string folder = c.folders.Config() + "/export";
    fs::create_directories(folder + "/my.worlds");
    struct Case {
        int filter;
        const char* typed;
        const char* written;
        bool sideFile;
    };
    const Case cases[] = {
        {0, "plain", "plain.wrl", false},
        {1, "binary", "binary.wrl", true},
        {1, "named.wrl", "named.wrl", true},
        {2, "xml", "xml.x3d", false},
        // A dot in a folder's name is not the file's extension.
        {0, "my.worlds/plain", "my.worlds/plain.wrl", false},
    };
    for (const Case& c2 : cases) {
        c.window->SetNextExportChoice(folder + "/" + c2.typed, c2.filter);
        c.Run(kCmdExport);
        const std::string written = folder + "/" + c2.written;
        ASSERT_TRUE(fs::exists(written)) << written;
        EXPECT_EQ(fs::exists(written + ".dat"), c2.sideFile) << written;
        std::ifstream in(written);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.find("<X3D") != std::string::npos, c2.filter == 2) << written;
    }
}

TEST(MainWindowCommands, RenderModesStatisticsAndRecordedViewpoints) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    core::SceneBase* scene = c.registry->GetCurrentScene();
    ASSERT_NE(scene, nullptr);
    const std::pair<int, int> modes[] = {
        {kCmdRenderPoints, 3}, {kCmdRenderWireframe, 2}, {kCmdRenderSolid, 1}, {kCmdRenderSmooth, 0}};
    for (const auto& [command, mode] : modes) {
        c.Run(command);
        EXPECT_EQ(scene->GetRenderMode(), mode) << command;
        EXPECT_EQ(core::MainWindow::RenderModeCommand(mode), command);
    }
    // Without a render engine the switch has nothing to turn on.
    c.Run(kCmdStatistics);
    EXPECT_FALSE(c.window->IsStatisticsShown());

    // The name dialog's answer is given ahead: a long name is cut, an empty one is kept.
    const core::ViewpointRecorder& recorder = c.window->GetViewpointRecorder();
    c.window->SetNextViewpointName(std::string(300, 'v'));
    c.Run(kCmdNewViewpoint);
    c.window->SetNextViewpointName("");
    c.Run(kCmdNewViewpoint);
    ASSERT_EQ(recorder.GetCount(), 2u);
    EXPECT_EQ(recorder.GetViewpoint(0).description, std::string(255, 'v'));
    EXPECT_EQ(recorder.GetViewpoint(1).description, "");

    core::MenuState state = c.window->GetMenuState();
    EXPECT_EQ(state.recordedViewpoints.size(), 2u);
    EXPECT_EQ(state.boundRecordedViewpoint, -1);
    const std::string sceneBound = c.Bound();
    c.Run(kCmdRecordedViewpointFirst + 1);
    EXPECT_NE(c.Bound(), sceneBound) << "the flight binds a viewpoint of its own";
    EXPECT_EQ(c.window->GetMenuState().boundRecordedViewpoint, 1);
    c.Run(kCmdRecordedViewpointFirst + 7);
    EXPECT_EQ(c.window->GetMenuState().boundRecordedViewpoint, 1) << "a number past the records does nothing";
    // The scene's own viewpoints still take over.
    c.Run(kCmdFirstViewpoint);
    EXPECT_EQ(c.window->GetMenuState().boundRecordedViewpoint, -1);
}

} // namespace

namespace {

TEST(MainWindowCommands, RecordedViewpointsAreSavedReadBackAndOfferedBeforeTheyGo) {
    Commands c;
    ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
    const core::ViewpointRecorder& recorder = c.window->GetViewpointRecorder();
    EXPECT_FALSE(c.window->DiscardRecordedViewpoints()) << "nothing recorded, nothing asked";

    c.window->SetNextViewpointName("Hall");
    c.Run(kCmdNewViewpoint);
    ASSERT_EQ(recorder.GetCount(), 1u);
    // A name without a dot takes the viewpoint file's extension; the answer Yes saves before clearing.
    const std::string saved = c.folders.Root().string() + "/views";
    c.window->SetSaveViewpointsAnswer(true);
    c.window->SetViewpointExportFileName(saved);
    EXPECT_TRUE(c.window->DiscardRecordedViewpoints());
    EXPECT_EQ(recorder.GetCount(), 0u);
    ASSERT_TRUE(fs::exists(saved + ".kvf"));

    // Opening the viewpoint file brings the records back with the world it names.
    ASSERT_TRUE(c.window->LoadUrl(saved + ".kvf", "", "", false, false, ""));
    ASSERT_EQ(recorder.GetCount(), 1u);
    EXPECT_EQ(recorder.GetViewpoint(0).description, "Hall");
    EXPECT_NE(c.registry->GetCurrentScene(), nullptr);
    EXPECT_FALSE(c.window->DiscardRecordedViewpoints()) << "records read from a file are not unsaved";
    EXPECT_EQ(recorder.GetCount(), 0u);

    // Export through the menu command writes VRML by its ending; an unknown ending writes nothing.
    c.window->SetNextViewpointName("Door");
    c.Run(kCmdNewViewpoint);
    c.window->SetViewpointExportFileName(c.folders.Root().string() + "/views.txt");
    c.Run(kCmdExportViewpoints);
    EXPECT_FALSE(fs::exists(c.folders.Root().string() + "/views.txt"));
    c.window->SetViewpointExportFileName(c.folders.Root().string() + "/views.wrl");
    c.Run(kCmdExportViewpoints);
    std::ifstream vrml(c.folders.Root().string() + "/views.wrl");
    const std::string text((std::istreambuf_iterator<char>(vrml)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Door"), std::string::npos);
    // A record added after the save is unsaved again: the question comes, and No clears without writing.
    c.window->SetNextViewpointName("Stair");
    c.Run(kCmdNewViewpoint);
    c.window->SetSaveViewpointsAnswer(false);
    EXPECT_TRUE(c.window->DiscardRecordedViewpoints());
    EXPECT_EQ(recorder.GetCount(), 0u);

    // A missing viewpoint file loads no world; a bare ".kvf" or an upper-case ending is a world name.
    EXPECT_FALSE(c.window->LoadUrl(c.folders.Root().string() + "/none.kvf", "", "", false, false, ""));
    EXPECT_FALSE(core::ViewpointFileOpener::IsViewpointFileUrl(".kvf"));
    EXPECT_FALSE(core::ViewpointFileOpener::IsViewpointFileUrl("a.KVF"));
    EXPECT_TRUE(core::ViewpointFileOpener::IsViewpointFileUrl("a.kvf"));
    const struct {
        const char* chosen;
        int filter;
        const char* name;
    } names[] = {{"views", 0, "views.kvf"},
                 {"views", 1, "views.wrl"},
                 {"my.views", 0, "my.views"},
                 {"/home/j.doe/views", 0, "/home/j.doe/views.kvf"},
                 {"/home/j.doe/my.views", 1, "/home/j.doe/my.views"}};
    for (const auto& n : names)
        EXPECT_EQ(core::MainWindow::ViewpointFileNameFor(n.chosen, n.filter), n.name);
}

} // namespace

namespace {

// Exit closes the window as its close box does: unsaved recorded viewpoints are offered before they go.
TEST(MainWindowCommands, ExitOffersToSaveRecordedViewpointsAsTheCloseBoxDoes) {
    const struct {
        const char* way;
        uint32_t message;
        uintptr_t wParam;
        int modifiers;
    } ways[] = {{"File > Exit", kMsgCommand, kCmdExit, 0},
                {"Ctrl+Q", kMsgKeyDown, 'Q', kModControl},
                {"close box", kMsgClose, 0, 0}};
    for (const auto& w : ways) {
        Commands c;
        ASSERT_TRUE(c.window->LoadUrl(kWorlds + "two-viewpoints.wrl", "", "", true, false, ""));
        c.window->SetNextViewpointName("Hall");
        c.Run(kCmdNewViewpoint);
        ASSERT_EQ(c.window->GetViewpointRecorder().GetCount(), 1u);
        const std::string saved = c.folders.Root().string() + "/views.kvf";
        c.window->SetSaveViewpointsAnswer(true);
        c.window->SetViewpointExportFileName(saved);
        c.window->HandleRenderMessage(w.message, w.wParam, 0, w.modifiers);
        EXPECT_TRUE(fs::exists(saved)) << w.way;
        EXPECT_EQ(c.window->GetViewpointRecorder().GetCount(), 0u) << w.way;
    }
}

} // namespace
