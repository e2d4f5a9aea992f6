#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/ConsoleWindow.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/module/PluginBase.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "core/abstract/ViewpointBase.h"

namespace {

using apptest::UserFolders;

const std::string kWorlds = KELVRA_TEST_DATA_DIR "/app/";

// A started application without a window: loads run, frames are not drawn.
struct Started {
    Started() : app(apptest::MakeInitialized()) {
        app->Start(0, true);
        registry = app->GetRegistry();
        window = static_cast<core::MainWindow*>(app->GetMainWindow());
        registry->TakeLogText();
    }
    core::RootNode* Current() const { return registry->GetSceneManager()->GetCurrentRoot(); }

    UserFolders folders;
    apptest::ApplicationPtr app;
    core::Registry* registry = nullptr;
    core::MainWindow* window = nullptr;
};

TEST(WorldLoading, FragmentBindsTheNamedViewpointOfAWorldLoadedInPlace) {
    Started s;
    ASSERT_TRUE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl#Second", "", "", true, false, ""));
    core::SceneBase& scene = s.Current()->GetRootScene();
    ASSERT_NE(scene.GetBoundViewpoint(), nullptr);
    EXPECT_EQ(scene.GetBoundViewpoint()->GetName(), "Second");
    EXPECT_NE(s.registry->TakeLogText().find("Loading file: '"), std::string::npos);

    // A '#' at the end names nothing: the first viewpoint stays bound.
    ASSERT_TRUE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl#", "", "", true, false, ""));
    ASSERT_NE(s.Current()->GetRootScene().GetBoundViewpoint(), nullptr);
    EXPECT_EQ(s.Current()->GetRootScene().GetBoundViewpoint()->GetName(), "First");

    // A data: world keeps its whole text as its URL: the fragment is there once.
    const std::string data = "data:model/vrml,%23VRML%20V2.0%20utf8%0ADEF%20First%20Viewpoint%20%7B%20%7D%0A"
                             "DEF%20Second%20Viewpoint%20%7B%20position%204%200%208%20%7D%0A";
    ASSERT_TRUE(s.window->LoadWorld(data + "#Second", "", "", true, false, "")) << s.registry->TakeLogText();
    EXPECT_EQ(s.Current()->GetWorldUrl(), data + "#Second");
    ASSERT_NE(s.Current()->GetRootScene().GetBoundViewpoint(), nullptr);
    EXPECT_EQ(s.Current()->GetRootScene().GetBoundViewpoint()->GetName(), "Second");
}

TEST(WorldLoading, FailedLoadWarnsKeepsNoPendingWorldAndNeverTakesTheFailedUrl) {
    Started s;
    // A replacing load of a world file is read by the frames; one that no reader takes fails at once.
    const std::pair<std::string, bool> cases[] = {{kWorlds + "no-such-world.wrl", false},
                                                  {kWorlds + "no-such-world.xyz", true}};
    for (const auto& [missing, replace] : cases) {
        EXPECT_FALSE(s.window->LoadWorld(missing, "", "", true, replace, ""));
        EXPECT_NE(s.registry->TakeLogText().find("WARNING: Unable to load file: '" + missing + "'"), std::string::npos);
        EXPECT_EQ(s.registry->GetSceneManager()->GetPendingRoot(), nullptr);
        EXPECT_EQ(s.Current()->GetWorldUrl().find("no-such-world"), std::string::npos);
        EXPECT_FALSE(s.registry->newWorldPending);
    }
    // A megabyte of address is named by its start and its length, once in each message.
    const std::string huge = kWorlds + std::string(1000000, 'n') + ".xyz";
    EXPECT_FALSE(s.window->LoadWorld(huge, "", "", true, true, ""));
    const std::string log = s.registry->TakeLogText();
    EXPECT_NE(log.find("WARNING: Unable to load file: '" + huge.substr(0, 100)), std::string::npos);
    EXPECT_NE(log.find(" (" + std::to_string(huge.size()) + " characters)'"), std::string::npos);
    EXPECT_LT(log.size(), 4000u);
}

TEST(WorldLoading, ReplacingLoadShowsTheLoadingSceneAtTwentyFramesAndRefusesASecondLoad) {
    Started s;
    core::WindowManager* manager = s.registry->GetWindowManager();
    ASSERT_TRUE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl", "", "", true, true, ""));
    core::SceneManagerBase* scenes = s.registry->GetSceneManager();
    ASSERT_NE(scenes->GetPendingRoot(), nullptr);
    EXPECT_EQ(scenes->GetCurrentRoot(), scenes->GetLoadingRoot());
    EXPECT_EQ(manager->GetMaxFrameRate(), 20);
    // Scripts read the limit in force from the browser.
    EXPECT_EQ(s.registry->maxFrameRate, 20);
    const core::RootNode* pending = scenes->GetPendingRoot();
    EXPECT_FALSE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl", "", "", true, true, ""));
    EXPECT_EQ(scenes->GetPendingRoot(), pending);
}

TEST(WorldLoading, SceneTextReplacesTheWorldAndBadTextWarns) {
    Started s;
    EXPECT_TRUE(s.app->LoadModelAsString("#VRML V2.0 utf8\nDEF Here Viewpoint { description \"t\" }", "", "vrml"));
    EXPECT_EQ(s.Current()->GetRootScene().GetBoundViewpoint()->GetName(), "Here");
    s.registry->TakeLogText();
    s.app->LoadModelAsString("#VRML V2.0 utf8\nTransform { children [ Shape { ", "", "vrml");
    EXPECT_NE(s.registry->TakeLogText().find("WARNING: Unable to LoadModelAsString!"), std::string::npos);
}

TEST(WorldLoading, GravityCommandTogglesBothWays) {
    Started s;
    ASSERT_TRUE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl", "", "", false, false, ""));
    const bool before = s.window->GetGravity();
    s.window->OnCommand(core::ui::kCmdGravity);
    EXPECT_NE(s.window->GetGravity(), before);
    s.window->OnCommand(core::ui::kCmdGravity);
    EXPECT_EQ(s.window->GetGravity(), before);
}

TEST(WorldLoading, ExportTellsWhatTheWriterReported) {
    Started s;
    ASSERT_TRUE(s.window->LoadWorld(kWorlds + "two-viewpoints.wrl", "", "", false, false, ""));
    s.registry->TakeLogText();
    const std::string written = (s.folders.Root() / "out.x3d").string();
    EXPECT_TRUE(s.window->ExportWorld(written, false));
    EXPECT_TRUE(std::filesystem::exists(written));
    EXPECT_NE(s.registry->TakeLogText().find("Exported file: " + written), std::string::npos);

    EXPECT_FALSE(s.window->ExportWorld((s.folders.Root() / "out.abc").string(), false));
    EXPECT_NE(s.registry->TakeLogText().find("WARNING: Unable to create exporter for the specified file format"),
              std::string::npos);
    EXPECT_FALSE(s.window->ExportWorld((s.folders.Root() / "missing" / "out.wrl").string(), false));
    EXPECT_EQ(s.registry->TakeLogText().find("Exported file:"), std::string::npos);
}

TEST(FrameLoop, FrameRateSettingIsAtLeastOneFramePerSecond) {
    Started s;
    core::WindowManager* manager = s.registry->GetWindowManager();
    struct Case {
        int setting;
        int rate;
    };
    for (const Case c : {Case{70, 70}, Case{0, 1}, Case{-5, 1}, Case{1000, 1000}}) {
        s.registry->SetSetting("config/interface/maxFPS", c.setting);
        manager->ApplyMaxFrameRateSetting();
        EXPECT_EQ(manager->GetMaxFrameRate(), c.rate) << c.setting;
        EXPECT_FLOAT_EQ(manager->GetMinimumFramePeriod(), 1.0f / static_cast<float>(c.rate));
    }
}

// An embedded view is paced by its host's timer: the period it asks for at its window's creation and after
// a new frame rate is the frame period in whole milliseconds, and never 0, which would stop the timer.
TEST(FrameLoop, TheHostsFrameTimerTakesThePeriodOfTheFrameRate) {
    struct TimerHost : core::PluginBase {
        explicit TimerHost(std::vector<uint32_t>& periods) : periods(periods) {}
        bool SetWindowTimer(uint32_t id, uint32_t milliseconds) override {
            if (id == core::ui::kFrameTimerId)
                periods.push_back(milliseconds);
            return true;
        }
        std::vector<uint32_t>& periods;
    };
    Started s;
    std::vector<uint32_t> periods;
    s.registry->SetPlugin(new TimerHost(periods));
    core::WindowManager* manager = s.registry->GetWindowManager();
    struct Case {
        int rate;
        uint32_t period;
    };
    for (const Case c : {Case{25, 40}, Case{70, 14}, Case{1000, 1}, Case{2000, 1}, Case{5000, 1}}) {
        periods.clear();
        s.registry->SetSetting("config/interface/maxFPS", c.rate);
        manager->ApplyMaxFrameRateSetting();
        EXPECT_EQ(periods, std::vector<uint32_t>{c.period}) << c.rate;
        EXPECT_EQ(s.app->WindowProc(0, core::ui::kMsgCreate, 0, 0, nullptr), static_cast<intptr_t>(c.period))
            << c.rate;
    }
}

TEST(FrameLoop, StatisticsListOnlyCountersThatAreNotZero) {
    core::FrameStatistics statistics;
    statistics.totalMilliseconds = 250.0;
    statistics.routes = 350;
    statistics.joysticks = 100;
    EXPECT_EQ(statistics.Format(), "Simulation time: 2.5 ms (400 fps), 3 routes, 1 active joystics");
}

TEST(FrameLoop, FramesAdvanceTheWorldClockAndStopAtTheLimit) {
    Started s;
    core::WindowManager* manager = s.registry->GetWindowManager();
    s.registry->SetSetting("config/interface/maxFPS", 1000);
    manager->ApplyMaxFrameRateSetting();
    manager->SetFrameLimit(3);
    const double before = s.registry->GetEventTime();
    manager->Run();
    EXPECT_EQ(manager->GetFramesDrawn(), 3u);
    EXPECT_TRUE(manager->IsQuitting());
    EXPECT_GT(s.registry->GetEventTime(), before);
}

TEST(Shortcuts, KeysWithExactlyTheirModifiersNameTheirCommands) {
    using namespace core::ui;
    struct Case {
        int key;
        int modifiers;
        int command;
    };
    const Case cases[] = {
        {'O', kModControl, kCmdOpen},
        {'O', kModControl | kModShift, kCmdOptions},
        {'1', kModControl | kModAlt, kCmdNavigationModeFirst},
        {'1', kModControl | kModAlt | kModShift, 0},
        {'G', kModControl | kModAlt, kCmdGravity},
        {kKeyF11, 0, kCmdFullScreen},
        {kKeyReturn, kModAlt, kCmdFullScreen},
        {'O', 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::MainWindow::ShortcutCommand(c.key, c.modifiers), c.command) << c.key << "/" << c.modifiers;
}

TEST(Console, KeepsTheNewestWholeLinesAndLosesNothingWithoutAWindow) {
    std::string text;
    core::ConsoleWindow::AppendTrimmed(text, "first\nsecond\n", 100);
    EXPECT_EQ(text, "first\nsecond\n");
    core::ConsoleWindow::AppendTrimmed(text, "third\n", 14);
    EXPECT_EQ(text, "second\nthird\n");
    // An excess that ends exactly at a line break drops only the lines before it.
    core::ConsoleWindow::AppendTrimmed(text, "fourth\n", 13);
    EXPECT_EQ(text, "third\nfourth\n");

    Started s;
    core::ConsoleWindow console(s.registry);
    s.registry->LogWarning("kept for later");
    console.Refresh();
    console.Refresh();
    EXPECT_NE(console.GetText().find("WARNING: kept for later"), std::string::npos);

    // Clearing drops the lines not collected yet as well; what is logged afterwards shows.
    s.registry->LogWarning("logged before the clear");
    console.Clear();
    console.Refresh();
    EXPECT_EQ(console.GetText(), "");
    s.registry->LogWarning("after the clear");
    console.Refresh();
    EXPECT_EQ(console.GetText().find("before the clear"), std::string::npos) << console.GetText();
    EXPECT_NE(console.GetText().find("WARNING: after the clear"), std::string::npos) << console.GetText();
}

// Paused, the console leaves new lines in the log; resumed, they come with the next line logged.
TEST(Console, APausedConsoleLeavesNewLinesInTheLogUntilTheNextLineAfterTheResume) {
    Started s;
    core::ConsoleWindow console(s.registry);
    s.registry->LogWarning("before the pause");
    console.Refresh();
    console.SetPaused(true);
    s.registry->LogWarning("while paused");
    console.Refresh();
    EXPECT_EQ(console.GetText().find("while paused"), std::string::npos) << console.GetText();
    console.SetPaused(false);
    EXPECT_EQ(console.GetText().find("while paused"), std::string::npos) << "nothing logged since the resume";
    s.registry->LogWarning("after the resume");
    console.Refresh();
    EXPECT_NE(console.GetText().find("WARNING: before the pause\r\nWARNING: while paused\r\nWARNING: after the "
                                     "resume"),
              std::string::npos)
        << console.GetText();
}

// The console's buttons say what they do, and inside a host's page its caption names the program.
TEST(Console, ButtonsTellWhatTheyDoAndTheCaptionNamesTheProgramWhenEmbedded) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    for (bool embedded : {false, true}) {
        Started s;
        if (embedded)
            s.registry->SetPlugin(new core::PluginBase());
        core::ConsoleWindow console(s.registry);
        console.Show(nullptr);
        auto* window = static_cast<GtkWidget*>(console.GetNativeWindow());
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(std::string(gtk_window_get_title(GTK_WINDOW(window))),
                  embedded ? s.registry->GetDisplayName() + " Console" : std::string("Console"));
        std::vector<std::string> tips;
        std::vector<GtkWidget*> pending = {window};
        while (!pending.empty()) {
            GtkWidget* widget = pending.back();
            pending.pop_back();
            if (GTK_IS_BUTTON(widget)) {
                gchar* tip = gtk_widget_get_tooltip_text(widget);
                tips.push_back(tip ? tip : "");
                g_free(tip);
            }
            if (GTK_IS_CONTAINER(widget)) {
                GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
                for (GList* child = children; child; child = child->next)
                    pending.push_back(GTK_WIDGET(child->data));
                g_list_free(children);
            }
        }
        for (const char* tip : {"Copy All To Clipboard", "Clear Console", "Toggle Scrolling"})
            EXPECT_NE(std::find(tips.begin(), tips.end(), tip), tips.end()) << tip;
        console.Hide();
    }
}

// Three icon buttons in a row above the text, in the order copy, clear, scrolling; the last one's icon
// tells whether new lines scroll in or wait.
TEST(Console, ThreeIconButtonsSitAboveTheText) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Started s;
    core::ConsoleWindow console(s.registry);
    console.Show(nullptr);
    auto* window = static_cast<GtkWidget*>(console.GetNativeWindow());
    ASSERT_NE(window, nullptr);
    platform::DispatchAllUiEvents();
    std::vector<GtkWidget*> buttons;
    GtkWidget* text = nullptr;
    std::vector<GtkWidget*> pending = {window};
    while (!pending.empty()) {
        GtkWidget* widget = pending.front();
        pending.erase(pending.begin());
        if (GTK_IS_BUTTON(widget))
            buttons.push_back(widget);
        if (GTK_IS_TEXT_VIEW(widget))
            text = widget;
        if (GTK_IS_CONTAINER(widget)) {
            GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
            for (GList* child = children; child; child = child->next)
                pending.push_back(GTK_WIDGET(child->data));
            g_list_free(children);
        }
    }
    ASSERT_EQ(buttons.size(), 3u);
    ASSERT_NE(text, nullptr);
    GList* pictures = gtk_window_get_icon_list(GTK_WINDOW(window));
    EXPECT_NE(pictures, nullptr) << "the console has the program's small icon";
    g_list_free(pictures);
    const auto icon = [](GtkWidget* button) {
        GtkWidget* image = gtk_button_get_image(GTK_BUTTON(button));
        const gchar* name = nullptr;
        if (image && GTK_IS_IMAGE(image))
            gtk_image_get_icon_name(GTK_IMAGE(image), &name, nullptr);
        return std::string(name ? name : "");
    };
    std::vector<std::string> tips;
    int textX = 0, textY = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(text, window, 0, 0, &textX, &textY));
    for (GtkWidget* button : buttons) {
        gchar* tip = gtk_widget_get_tooltip_text(button);
        tips.push_back(tip ? tip : "");
        g_free(tip);
        EXPECT_EQ(gtk_button_get_label(GTK_BUTTON(button)), nullptr) << tips.back();
        EXPECT_FALSE(icon(button).empty()) << tips.back();
        int x = 0, y = 0;
        ASSERT_TRUE(gtk_widget_translate_coordinates(button, window, 0, 0, &x, &y));
        EXPECT_LT(y + gtk_widget_get_allocated_height(button), textY + 1) << tips.back();
    }
    EXPECT_EQ(tips, (std::vector<std::string>{"Copy All To Clipboard", "Clear Console", "Toggle Scrolling"}));
    const std::string scrolling = icon(buttons[2]);
    gtk_button_clicked(GTK_BUTTON(buttons[2]));
    const std::string paused = icon(buttons[2]);
    EXPECT_NE(paused, scrolling);
    gtk_button_clicked(GTK_BUTTON(buttons[2]));
    EXPECT_EQ(icon(buttons[2]), scrolling);
    console.Hide();
}

} // namespace
