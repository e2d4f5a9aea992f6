#include <gtest/gtest.h>

#include <fcntl.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <mutex>
#include <random>
#include <sstream>
#include <thread>

#include "app/AppTestSupport.h"
#include "app/History.h"
#include "app/ConsoleWindow.h"
#include "app/MainWindow.h"
#include "app/WindowMessages.h"
#include "app/PrivateXServer.h"
#include "app/WindowManager.h"
#include "app/XTestPointer.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/RenderStatistics.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneBase.h"
#include "nodes/structure/Inline.h"
#include "render/opengl/gl/GLTextureFormats.h"
#include "platform/ScreenMetrics.h"
#include "platform/gtk/UiFrame.h"
#include "runtime/Avatar.h"
#include "runtime/CursorManager.h"
#include "runtime/SceneManager.h"
#include "services/support/LoopbackHttpServer.h"
#include "support/GtkWidgetSearch.h"

// The player as a user meets it: the real program stopped by signals, and the real window fed broken
// worlds, keys and drops through the toolkit's own paths.
// The test programs' leak suppressions (tests/support/LeakSuppressions.cpp).
extern "C" const char* __lsan_default_suppressions();

namespace {

using testsupport::FindWidget;

using apptest::UserFolders;
namespace fs = std::filesystem;
using namespace core::ui;

const std::string kData = KELVRA_TEST_DATA_DIR "/app/";
const std::string kDisplayName = "Kelvra Player (64-bit)";

// The player in this process with its own window, driven by its own frame loop.
struct Player {
    Player(const std::vector<std::string>& arguments = {}) : app(apptest::MakeInitialized(arguments)) {
        app->Start(0, true);
        created = app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240);
        registry = app->GetRegistry();
        window = static_cast<core::MainWindow*>(app->GetMainWindow());
        manager = registry->GetWindowManager();
        frame = window ? window->GetFrame() : nullptr;
    }
    // Opens a world of the test data as the open commands do and runs the frames that read it.
    void Open(const std::string& name) {
        window->LoadUrl(kData + name, "", "", true, true, "");
        Frames(3);
    }
    void Frames(uint64_t count) {
        manager->SetFrameLimit(count);
        app->Run();
    }
    // Lets the loop run on its own, without a frame limit, until it has drawn `count` more frames or
    // `limitSeconds` have passed; answers the frames drawn meanwhile.
    uint64_t RunFreeFor(uint64_t count, double limitSeconds) {
        struct Watch {
            core::WindowManager* manager;
            uint64_t until;
            std::chrono::steady_clock::time_point end;
        };
        const uint64_t before = manager->GetFramesDrawn();
        Watch watch{manager, before + count,
                    std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                           std::chrono::duration<double>(limitSeconds))};
        manager->SetFrameLimit(0);
        g_timeout_add(10, [](gpointer data) -> gboolean {
            auto* w = static_cast<Watch*>(data);
            if (w->manager->GetFramesDrawn() < w->until && std::chrono::steady_clock::now() < w->end)
                return G_SOURCE_CONTINUE;
            w->manager->Quit();
            return G_SOURCE_REMOVE;
        }, &watch);
        app->Run();
        return manager->GetFramesDrawn() - before;
    }
    core::SceneManager* Scenes() const { return static_cast<core::SceneManager*>(registry->GetSceneManager()); }
    core::RootNode* Current() const { return Scenes()->GetCurrentRoot(); }
    std::vector<std::string> History() const {
        return window->GetHistory() ? window->GetHistory()->GetEntries() : std::vector<std::string>();
    }
    // A key pressed or released as the X server would report it to the frame.
    void Key(guint keyval, bool press, guint modifiers = 0) {
        GtkWidget* top = static_cast<GtkWidget*>(frame->GetNativeWindow());
        GdkDisplay* display = gtk_widget_get_display(top);
        GdkEvent* event = gdk_event_new(press ? GDK_KEY_PRESS : GDK_KEY_RELEASE);
        event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
        event->key.send_event = FALSE;
        event->key.time = GDK_CURRENT_TIME;
        event->key.keyval = keyval;
        event->key.state = modifiers;
        GdkKeymapKey* keys = nullptr;
        gint count = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(display), keyval, &keys, &count) && count > 0)
            event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
        g_free(keys);
        gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
        gtk_main_do_event(event);
        gdk_event_free(event);
    }
    void Type(guint keyval, guint modifiers = 0) {
        Key(keyval, true, modifiers);
        Key(keyval, false, modifiers);
    }

    UserFolders folders;
    apptest::ApplicationPtr app;
    bool created = false;
    core::Registry* registry = nullptr;
    core::MainWindow* window = nullptr;
    core::WindowManager* manager = nullptr;
    platform::UiFrame* frame = nullptr;
};

TEST(PlayerAsUser, AWorldThatCannotBeReadEndsTheLoadingSceneWithTheProgramNameAndTheWarningMark) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    const fs::path noise = player.folders.Root() / "noise.wrl";
    {
        std::mt19937 random(31);
        std::ofstream out(noise, std::ios::binary);
        for (int i = 0; i < 4096; ++i)
            out.put(static_cast<char>(random() & 0xFF));
    }
    for (const std::string& path : {noise.string(), kData + "cut-short.wrl", kData + "no-such-world.wrl"}) {
        SCOPED_TRACE(path);
        ASSERT_TRUE(player.window->LoadUrl(kData + "two-viewpoints.wrl", "", "", true, true, ""));
        player.Frames(3);
        ASSERT_EQ(player.window->GetTitle(), "Two viewpoints - " + kDisplayName);
        player.window->LoadUrl(path, "", "", true, true, "");
        player.Frames(4);
        EXPECT_EQ(player.Scenes()->GetPendingRoot(), nullptr);
        EXPECT_NE(player.Current(), player.Scenes()->GetLoadingRoot()) << "the loading scene does not stay";
        // What could be read stays shown: the world's info, its box and the Transform it broke off in.
        EXPECT_EQ(player.Current()->GetChildren().GetCount(), path == kData + "cut-short.wrl" ? 3u : 0u);
        EXPECT_EQ(player.window->GetTitle(), kDisplayName);
        EXPECT_TRUE(player.frame->IsIndicatorShown(platform::UiFrame::kIndicatorWarning));
        EXPECT_EQ(player.History().front().find(fs::path(path).filename().string()), std::string::npos)
            << "a failed world is no recent file";
        EXPECT_EQ(player.manager->GetMaxFrameRate(), 70);
    }
}

TEST(PlayerAsUser, AWorldFromTheCommandLineIsARecentFileOnceItWasRead) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player({kData + "two-viewpoints.wrl"});
    ASSERT_TRUE(player.created);
    player.Frames(4);
    ASSERT_EQ(player.window->GetTitle(), "Two viewpoints - " + kDisplayName);
    ASSERT_FALSE(player.History().empty());
    EXPECT_NE(player.History().front().find("two-viewpoints.wrl"), std::string::npos);
}

// The next start's window is built once, as the last session left it: the toolbar in its saved style with
// every button, the recent world in the bar, the view's cross shown before any world is read, and the
// indicators, hidden at start, with their icons when shown.
TEST(PlayerAsUser, TheFirstWindowIsBuiltAsTheLastSessionLeftIt) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    size_t buttons = 0;
    {
        apptest::ApplicationPtr app = apptest::MakeInitialized({kData + "two-viewpoints.wrl"});
        app->Start(0, true);
        ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
        auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
        app->GetRegistry()->GetWindowManager()->SetFrameLimit(4);
        app->Run();
        ASSERT_FALSE(window->GetHistory()->GetEntries().empty());
        window->OnCommand(kCmdToolbarText);
        buttons = window->GetFrame()->GetToolbarButtonCount();
    }
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    app->Start(0, true);
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    platform::UiFrame* frame = window->GetFrame();
    auto* top = static_cast<GtkWidget*>(frame->GetNativeWindow());
    GtkWidget* toolbar = FindWidget(top, [](GtkWidget* widget) { return GTK_IS_TOOLBAR(widget); });
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(gtk_toolbar_get_style(GTK_TOOLBAR(toolbar)), GTK_TOOLBAR_TEXT);
    EXPECT_EQ(frame->GetToolbarButtonCount(), buttons);
    EXPECT_TRUE(frame->HasCommand(kCmdRecentFirst)) << "the recent world is in the bar";
    EXPECT_TRUE(frame->IsEnabled(kCmdRecentFirst));
    ASSERT_NE(window->GetCursorManager(), nullptr);
    EXPECT_EQ(window->GetCursorManager()->GetShownId(), 615) << "the cross";
    GtkWidget* view = FindWidget(top, [](GtkWidget* widget) { return GTK_IS_DRAWING_AREA(widget); });
    ASSERT_NE(view, nullptr);
    EXPECT_NE(gdk_window_get_cursor(gtk_widget_get_window(view)), nullptr);
    // The warning's indicator, hidden at start, comes with its icon.
    frame->SetIndicator(platform::UiFrame::kIndicatorWarning, true, "Content has Warnings");
    GtkWidget* icon = FindWidget(top, [](GtkWidget* widget) {
        const gchar* name = nullptr;
        if (GTK_IS_IMAGE(widget) && gtk_image_get_storage_type(GTK_IMAGE(widget)) == GTK_IMAGE_ICON_NAME)
            gtk_image_get_icon_name(GTK_IMAGE(widget), &name, nullptr);
        return name && std::string(name) == "dialog-warning";
    });
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(gtk_widget_is_visible(icon));
}

// "-c" names the settings file as the user typed it: an absolute name as it is, a relative one in the
// folder the program was started in; a new file is made there when the program saves the changed toolbar.
TEST(PlayerAsUser, TheSettingsFileOfTheCommandLineIsWrittenWhereTheUserNamedIt) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    const fs::path started = folders.Root() / "started-here";
    fs::create_directories(started);
    const fs::path absolute = folders.Root() / "elsewhere" / "mine.xml";
    fs::create_directories(absolute.parent_path());
    const std::pair<std::string, fs::path> cases[] = {{absolute.string(), absolute},
                                                      {"relative.xml", started / "relative.xml"}};
    const fs::path before = fs::current_path();
    fs::current_path(started);
    for (const auto& [argument, expected] : cases) {
        SCOPED_TRACE(argument);
        {
            Player player({"-c", argument});
            ASSERT_TRUE(player.created);
            EXPECT_EQ(player.registry->GetConfigFile(), expected.string());
            player.window->OnCommand(kCmdToolbarText);
        }
        EXPECT_TRUE(fs::exists(expected)) << "the toolbar's change is saved to the named file at the end";
    }
    fs::current_path(before);
}

// The frame carries the program's picture at the sizes desktops ask for, drawn (not blank) at each.
TEST(PlayerAsUser, TheWindowCarriesTheProgramsPicture) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    GList* pictures = gtk_window_get_icon_list(GTK_WINDOW(player.frame->GetNativeWindow()));
    std::vector<int> sizes;
    for (GList* each = pictures; each; each = each->next) {
        GdkPixbuf* picture = GDK_PIXBUF(each->data);
        sizes.push_back(gdk_pixbuf_get_width(picture));
        EXPECT_EQ(gdk_pixbuf_get_width(picture), gdk_pixbuf_get_height(picture));
        ASSERT_TRUE(gdk_pixbuf_get_has_alpha(picture));
        const int half = gdk_pixbuf_get_width(picture) / 2;
        const guchar* centre = gdk_pixbuf_get_pixels(picture) + half * gdk_pixbuf_get_rowstride(picture) +
                               half * gdk_pixbuf_get_n_channels(picture);
        EXPECT_EQ(centre[3], 255) << "drawn at " << sizes.back();
    }
    g_list_free(pictures);
    EXPECT_EQ(sizes, (std::vector<int>{16, 24, 32, 48, 256}));
}

// A touch under way when the window loses the focus ends there: the world's gesture sensors hear the end.
TEST(PlayerAsUser, LosingTheFocusEndsATouchGesture) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("gesture-sensor.x3dv");
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    ASSERT_NE(view, nullptr);
    player.registry->TakeLogText();
    GdkEvent* touch = gdk_event_new(GDK_TOUCH_BEGIN);
    touch->touch.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
    touch->touch.sequence = reinterpret_cast<GdkEventSequence*>(1);
    touch->touch.x = 30;
    touch->touch.y = 30;
    gdk_event_set_device(touch, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
    gtk_main_do_event(touch);
    gdk_event_free(touch);
    player.Frames(2);
    ASSERT_NE(player.registry->TakeLogText().find("gesture began"), std::string::npos);

    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    focus->focus_change.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(top)));
    focus->focus_change.in = FALSE;
    gtk_main_do_event(focus);
    gdk_event_free(focus);
    player.Frames(2);
    EXPECT_NE(player.registry->TakeLogText().find("gesture ended"), std::string::npos);
}

// Opening a world and reading scene text both show the wait cursor while they run.
TEST(PlayerAsUser, EveryLoadShowsTheWaitCursor) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    core::CursorManager* cursors = player.window->GetCursorManager();
    ASSERT_NE(cursors, nullptr);
    const std::function<void()> loads[] = {
        [&] { player.window->LoadUrl(kData + "two-viewpoints.wrl", "", "", true, false, ""); },
        [&] { player.window->LoadModelAsString("#VRML V2.0 utf8\nGroup {}", "", "vrml"); },
    };
    for (const auto& load : loads) {
        cursors->SetDefaultCursor();
        ASSERT_NE(cursors->GetShownId(), 0);
        load();
        EXPECT_EQ(cursors->GetShownId(), 0);
    }
}

TEST(PlayerAsUser, AFailedOpenLocationLeavesNoOldTitle) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    testsupport::LoopbackHttpServer server;
    server.Route("/garbage.wrl", {200, std::string(2048, '\x7f'), {"Content-Type: model/vrml"}});
    player.Open("two-viewpoints.wrl");
    ASSERT_EQ(player.window->GetTitle(), "Two viewpoints - " + kDisplayName);
    player.window->OpenLocation(server.Url("/garbage.wrl"));
    player.Frames(4);
    EXPECT_EQ(player.window->GetTitle(), kDisplayName);
    EXPECT_EQ(player.History().front().find("garbage"), std::string::npos);
}

// Open Location fetches a world once and gives up the world on screen only when the new one is here: it
// waits for a server slower than any quick check, and a failed address says why and changes nothing else.
TEST(PlayerAsUser, OpenLocationFetchesOnceWaitsForASlowServerAndSaysWhyItFailed) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    ASSERT_EQ(player.window->GetTitle(), "Keys - " + kDisplayName);
    const core::RootNode* shown = player.Current();
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response slow{
        200, "#VRML V2.0 utf8\nWorldInfo { title \"Slow\" }\n", {"Content-Type: model/vrml"}};
    slow.delayMs = 3000;
    server.Route("/slow.wrl", slow);
    player.window->OpenLocation(server.Url("/slow.wrl"));
    player.RunFreeFor(20, 1.0);
    core::SceneManager* scenes = player.Scenes();
    EXPECT_EQ(player.Current(), shown) << "still waiting for the answer, the world stays";
    EXPECT_EQ(player.window->GetTitle(), "Keys - " + kDisplayName);
    EXPECT_EQ(player.window->GetStatusPart(1), "Loading " + server.Url("/slow.wrl") + "...");
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(10) &&
           player.window->GetTitle() != "Slow - " + kDisplayName)
        player.RunFreeFor(10, 0.2);
    EXPECT_EQ(player.window->GetTitle(), "Slow - " + kDisplayName) << player.registry->GetLogText();
    EXPECT_EQ(server.Requests("/slow.wrl"), 1);
    const core::RootNode* arrived = player.Current();
    ASSERT_NE(arrived, shown);

    std::string refused;
    {
        testsupport::LoopbackHttpServer gone;
        refused = gone.Url("/w.wrl");
    }
    const struct {
        std::string url;
        const char* reason;
    } failures[] = {{server.Url("/none.wrl"), ": not found (status 404)"},
                    {refused, ": the connection was refused"}};
    // The console window, when there is one, takes the lines from the log as they come.
    auto logged = [&](std::string& log) {
        log += player.registry->TakeLogText();
        const core::ConsoleWindow* console = player.manager->GetConsoleWindow();
        return console ? console->GetText() + log : log;
    };
    for (const auto& f : failures) {
        // A load opened while another is still pending is refused, so the last one ends first.
        for (int i = 0; i < 200 && scenes->GetPendingRoot(); ++i)
            player.RunFreeFor(5, 0.1);
        std::string log;
        player.window->OpenLocation(f.url);
        const std::string wanted = "Unable to load url: " + f.url + f.reason;
        const auto begun = std::chrono::steady_clock::now();
        std::string seen;
        while (std::chrono::steady_clock::now() - begun < std::chrono::seconds(20) &&
               (seen = logged(log)).find(wanted) == std::string::npos)
            player.RunFreeFor(5, 0.1);
        EXPECT_NE(seen.find(wanted), std::string::npos) << seen;
        player.RunFreeFor(5, 0.5);
        EXPECT_EQ(player.Current(), arrived) << f.url;
        EXPECT_EQ(scenes->GetPendingRoot(), nullptr) << f.url;
        EXPECT_EQ(player.window->GetTitle(), "Slow - " + kDisplayName) << f.url;
    }
}

TEST(PlayerAsUser, AStillWorldIsDrawnNoFasterThanTheMaximumFrameRate) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    ASSERT_EQ(player.manager->GetMaxFrameRate(), 70);
    // The loop runs on its own for a few seconds; a toolkit timer ends it.
    constexpr guint kMilliseconds = 3000;
    const uint64_t before = player.manager->GetFramesDrawn();
    player.manager->SetFrameLimit(0);
    g_timeout_add(kMilliseconds, [](gpointer manager) -> gboolean {
        static_cast<core::WindowManager*>(manager)->Quit();
        return G_SOURCE_REMOVE;
    }, player.manager);
    const auto start = std::chrono::steady_clock::now();
    player.app->Run();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double rate = static_cast<double>(player.manager->GetFramesDrawn() - before) / seconds;
    EXPECT_LE(rate, 70.0 * 1.03) << "frames per second over " << seconds << " s";
    EXPECT_GE(rate, 20.0) << "the frames still run";
}

// The lines of the log that begin with the prefix, without it.
std::vector<std::string> LoggedAfter(const std::string& log, const std::string& prefix) {
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind(prefix, 0) == 0)
            found.push_back(line.substr(prefix.size()));
    }
    return found;
}

TEST(PlayerAsUser, KeysReachKeyAndStringSensorsOnceWithTheirRepeats) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    ASSERT_EQ(player.window->GetTitle(), "Keys - " + kDisplayName);
    player.registry->TakeLogText();
    for (guint key : {GDK_KEY_a, GDK_KEY_b, GDK_KEY_c, GDK_KEY_d}) {
        player.Type(key);
        player.Frames(1);
    }
    player.Type(GDK_KEY_BackSpace);
    player.Frames(1);
    player.Type(GDK_KEY_Return);
    player.Frames(2);
    // A held key: the second press without a release is the keyboard's repeat.
    player.Key(GDK_KEY_x, true);
    player.Frames(1);
    player.Key(GDK_KEY_x, true);
    player.Frames(1);
    player.Key(GDK_KEY_x, false);
    player.Frames(2);
    // Every event the world's script saw, in order: each key once, Backspace erasing one character, Enter
    // ending the text once, and a held key's repeat typing again without a second press.
    std::vector<std::string> seen;
    std::istringstream lines(player.registry->GetLogText());
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("pressed ", 0) == 0 || line.rfind("typed ", 0) == 0 || line.rfind("done ", 0) == 0)
            seen.push_back(line);
    }
    const std::vector<std::string> expected = {"pressed A", "typed [a]", "pressed B", "typed [ab]", "pressed C",
                                               "typed [abc]", "pressed D", "typed [abcd]", "typed [abc]",
                                               "done [abc]", "pressed X", "typed [x]", "typed [xx]"};
    EXPECT_EQ(seen, expected);
}

// Escape leaves full screen and types nothing: a StringSensor's text is what the other keys typed.
TEST(PlayerAsUser, EscapeTypesNothingIntoAStringSensor) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    ASSERT_EQ(player.window->GetTitle(), "Keys - " + kDisplayName);
    player.registry->TakeLogText();
    for (guint key : {GDK_KEY_a, GDK_KEY_Escape, GDK_KEY_7, GDK_KEY_Return}) {
        player.Type(key);
        player.Frames(1);
    }
    player.Frames(1);
    EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "done "), std::vector<std::string>{"[a7]"});
    EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "typed "), (std::vector<std::string>{"[a]", "[a7]"}));
}

// A shortcut's key runs its command and reaches the key sensors as well: Home and Page Down as action keys
// 13 and 16, F11 as 11 each time it enters and leaves full screen.
TEST(PlayerAsUser, ShortcutKeysRunTheirCommandAndReachTheKeySensors) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    player.registry->TakeLogText();
    const struct {
        guint key;
        bool fullScreen;
    } steps[] = {{GDK_KEY_Home, false}, {GDK_KEY_Page_Down, false}, {GDK_KEY_F11, true}, {GDK_KEY_F11, false}};
    for (const auto& step : steps) {
        player.Type(step.key);
        player.Frames(1);
        EXPECT_EQ(player.window->IsFullScreen(), step.fullScreen) << step.key;
        EXPECT_EQ(player.frame->IsChecked(kCmdFullScreen), step.fullScreen) << "the View menu's mark";
    }
    EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "action "),
              (std::vector<std::string>{"13", "16", "11", "11"}));
}

// In full screen Escape still reaches the key sensors as a key (action key 26) and leaves full screen as a
// character; a second Escape, windowed, is a key again and changes nothing.
TEST(PlayerAsUser, EscapeReachesTheKeySensorsAndLeavesFullScreen) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    player.window->OnCommand(kCmdFullScreen);
    ASSERT_TRUE(player.window->IsFullScreen());
    player.registry->TakeLogText();
    player.Type(GDK_KEY_Escape);
    player.Frames(1);
    EXPECT_FALSE(player.window->IsFullScreen());
    player.Type(GDK_KEY_Escape);
    player.Frames(1);
    EXPECT_FALSE(player.window->IsFullScreen());
    EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "action "), (std::vector<std::string>{"26", "26"}));
}

// A world's requests of one frame run in a fixed order against the state the frame began with: entering
// and leaving full screen asked together toggle once; a pointer the world hid shows again at the next frame
// of a window (in full screen it stays hidden while the pointer is idle).
TEST(PlayerAsUser, AWorldsWindowRequestsActAsOneFrameAsksThem) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    constexpr uint32_t kEnter = core::Registry::kRequestEnterFullScreen;
    constexpr uint32_t kLeave = core::Registry::kRequestLeaveFullScreen;
    const struct {
        uint32_t requests;
        bool fullScreen;
    } steps[] = {{kEnter | kLeave, true}, {kEnter, true}, {kEnter | kLeave, false}, {kLeave, false}};
    for (const auto& step : steps) {
        player.registry->pendingRequests = step.requests;
        player.Frames(1);
        EXPECT_EQ(player.window->IsFullScreen(), step.fullScreen) << step.requests;
    }

    core::CursorManager* cursors = player.window->GetCursorManager();
    player.registry->pendingRequests = core::Registry::kRequestHideCursor;
    player.Frames(1);
    EXPECT_TRUE(cursors->IsHidden()) << "hidden for the rest of the frame that asked";
    player.Frames(1);
    EXPECT_FALSE(cursors->IsHidden()) << "a window shows it again";
    player.window->OnCommand(kCmdFullScreen);
    player.registry->SetTimeOffset(-10.0);
    player.registry->pendingRequests = core::Registry::kRequestHideCursor;
    player.Frames(2);
    EXPECT_TRUE(cursors->IsHidden()) << "full screen, no movement for ten seconds";
    player.registry->SetTimeOffset(0.0);
    player.window->OnCommand(kCmdFullScreen);
    player.Frames(1);
    EXPECT_FALSE(cursors->IsHidden()) << "out of full screen";
}

TEST(PlayerAsUser, DroppedFilesGoToTheDropSensorUnderThemOrOpenTheFirst) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    int width = 0, height = 0;
    player.frame->GetViewSize(width, height);
    const std::vector<std::string> files = {"file://" + kData + "two-viewpoints.wrl", "file://" + kData + "keys.wrl"};
    struct Case {
        std::string world;
        int x, y;
        bool opensFirst;
    };
    // The box fills the middle of the view; a corner is empty sky. A world whose only DropSensor is in an
    // Inline scene holds none itself: the drop opens the file there, whatever the world's META says.
    const Case cases[] = {{"drop-target.x3dv", width / 2, height / 2, false},
                          {"drop-target.x3dv", 2, 2, true},
                          {"drop-target-only.x3dv", 2, 2, false},
                          {"drop-target-inlined.x3dv", width / 2, height / 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.world + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        player.Open(c.world);
        const std::string title = player.window->GetTitle();
        ASSERT_NE(title.find("Drop target"), std::string::npos) << title;
        player.registry->TakeLogText();
        player.frame->DropUris(files, c.x, c.y);
        player.Frames(4);
        const std::string log = player.registry->GetLogText();
        const bool sensed = log.find("files dropped on the target") != std::string::npos;
        EXPECT_EQ(sensed, !c.opensFirst && c.x > 2) << log;
        EXPECT_EQ(player.window->GetTitle() == "Two viewpoints - " + kDisplayName, c.opensFirst) << log;
    }
}

// A start where no render module can be made: the window cannot draw, the console shows why and the
// window reports that it could not be made.
TEST(PlayerAsUser, WithoutARenderModuleTheConsoleShowsTheErrors) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    core::Registry* registry = app->GetRegistry();
    // Asked first, before the player's own module.
    registry->RegisterModule(core::kModuleRenderEngine, [](core::Registry*) -> core::ModuleBase* { return nullptr; });
    app->Start(0, true);
    EXPECT_FALSE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    core::WindowManager* manager = registry->GetWindowManager();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsConsoleVisible());
    ASSERT_NE(manager->GetConsoleWindow(), nullptr);
    const std::string text = manager->GetConsoleWindow()->GetText();
    EXPECT_NE(text.find("ERROR: No rendering module available!\r\nERROR: Render Object Factory haven't been "
                        "initialized!\r\n"),
              std::string::npos)
        << text;
}

// A window of this process that offers files to drag, and the X server's own pointer moved through the
// server's test extension, so a drop reaches the player through the desktop's drag-and-drop protocol.
class DragSource {
public:
    explicit DragSource(std::vector<std::string> uris) : uris_(std::move(uris)) {
        window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        gtk_window_set_default_size(GTK_WINDOW(window_), 60, 60);
        gtk_window_move(GTK_WINDOW(window_), 1150, 900);
        GtkWidget* area = gtk_event_box_new();
        gtk_container_add(GTK_CONTAINER(window_), area);
        gtk_drag_source_set(area, GDK_BUTTON1_MASK, nullptr, 0, GDK_ACTION_COPY);
        gtk_drag_source_add_uri_targets(area);
        g_signal_connect(area, "drag-data-get",
                         G_CALLBACK(+[](GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint,
                                        gpointer self) {
                             std::vector<gchar*> list;
                             for (std::string& uri : static_cast<DragSource*>(self)->uris_)
                                 list.push_back(uri.data());
                             list.push_back(nullptr);
                             gtk_selection_data_set_uris(data, list.data());
                         }),
                         this);
        gtk_widget_show_all(window_);
        Pump(300);
    }
    ~DragSource() { gtk_widget_destroy(window_); }
    DragSource(const DragSource&) = delete;
    DragSource& operator=(const DragSource&) = delete;

    // Presses the first button over the source, moves to the point of the screen in steps and lets go.
    void DragTo(int x, int y) {
        gint sourceX = 0, sourceY = 0;
        gdk_window_get_origin(gtk_widget_get_window(window_), &sourceX, &sourceY);
        sourceX += 30;
        sourceY += 30;
        apptest::MoveScreenPointer(sourceX, sourceY);
        Pump(100);
        apptest::PressScreenPointer(1, true);
        Pump(100);
        constexpr int kSteps = 12;
        for (int step = 1; step <= kSteps; ++step) {
            apptest::MoveScreenPointer(sourceX + (x - sourceX) * step / kSteps, sourceY + (y - sourceY) * step / kSteps);
            Pump(50);
        }
        Pump(200);
        apptest::PressScreenPointer(1, false);
        Pump(300);
    }

    // Runs the toolkit's events for about that long.
    static void Pump(int milliseconds) {
        gdk_display_flush(gdk_display_get_default());
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

private:
    std::vector<std::string> uris_;
    GtkWidget* window_ = nullptr;
};

// A test that moves the display's one pointer, or opens menus (which take the pointer and keyboard while
// they are open), runs again in a program of its own on an X server of its own, where no window of a test
// running beside it is in the way: true in that program, false (with the outcome checked) in the first.
bool OnItsOwnDisplay() {
    constexpr const char* kOnItsOwnDisplay = "KELVRA_TEST_ON_ITS_OWN_DISPLAY";
    if (std::getenv(kOnItsOwnDisplay))
        return true;
    apptest::PrivateXServer server;
    EXPECT_FALSE(server.Name().empty()) << "Xvfb could not start";
    if (!server.Name().empty()) {
        std::string output;
        EXPECT_EQ(apptest::RunThisTestOnDisplay(server.Name(), kOnItsOwnDisplay, 300, output), 0) << output;
    }
    return false;
}

// The point of the screen at the widget's point.
std::pair<int, int> ScreenPoint(GtkWidget* widget, int x, int y) {
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    gint topX = 0, topY = 0, originX = 0, originY = 0;
    gtk_widget_translate_coordinates(widget, top, x, y, &topX, &topY);
    gdk_window_get_origin(gtk_widget_get_window(top), &originX, &originY);
    return {originX + topX, originY + topY};
}

// Files dragged from another window onto the menu bar, the toolbar or the status bar open as a drop on the
// view's background does; one let go over the view goes to the DropSensor under it.
TEST(PlayerAsUser, FilesDraggedOntoAnyPartOfTheWindowAreTaken) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    // The drag moves the display's one pointer, and a window of a test running beside this one could take
    // the drop.
    if (!OnItsOwnDisplay())
        return;
    Player player;
    ASSERT_TRUE(player.created);
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    GtkWidget* toolbar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_TOOLBAR(w); });
    GtkWidget* menuBar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_MENU_BAR(w); });
    ASSERT_TRUE(view && toolbar && menuBar);
    DragSource source({"file://" + kData + "two-viewpoints.wrl", "file://" + kData + "keys.wrl"});
    enum Place { MenuBar, Toolbar, StatusBar, ViewCentre };
    struct Case {
        const char* world;
        Place place;
        bool sensed, opensFirst;
    };
    // drop-target-only.x3dv keeps the drops no DropSensor takes.
    const Case cases[] = {{"drop-target.x3dv", Toolbar, false, true},
                          {"drop-target.x3dv", StatusBar, false, true},
                          {"drop-target.x3dv", MenuBar, false, true},
                          {"drop-target.x3dv", ViewCentre, true, false},
                          {"drop-target-only.x3dv", StatusBar, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.world) + " place " + std::to_string(c.place));
        player.Open(c.world);
        ASSERT_NE(player.window->GetTitle().find("Drop target"), std::string::npos);
        GtkAllocation box{};
        std::pair<int, int> point;
        switch (c.place) {
        case MenuBar: {
            // Right of the last menu, inside the window.
            gtk_widget_get_allocation(menuBar, &box);
            GtkAllocation whole{};
            gtk_widget_get_allocation(top, &whole);
            gint x = 0, y = 0;
            gtk_widget_translate_coordinates(menuBar, top, 0, box.height / 2, &x, &y);
            point = ScreenPoint(top, whole.width - 4, y);
            break;
        }
        case Toolbar:
            gtk_widget_get_allocation(toolbar, &box);
            point = ScreenPoint(toolbar, box.width / 2, box.height / 2);
            break;
        case StatusBar:
            gtk_widget_get_allocation(top, &box);
            point = ScreenPoint(top, 20, box.height - 5);
            break;
        case ViewCentre:
            gtk_widget_get_allocation(view, &box);
            point = ScreenPoint(view, box.width / 2, box.height / 2);
            break;
        }
        player.registry->TakeLogText();
        source.DragTo(point.first, point.second);
        std::string log;
        for (int wait = 0; wait < 50 && log.find("INFO: File dropped") == std::string::npos; ++wait) {
            player.Frames(2);
            log += player.registry->TakeLogText();
        }
        player.Frames(4);
        log += player.registry->TakeLogText();
        EXPECT_NE(log.find("INFO: File dropped"), std::string::npos) << log;
        EXPECT_EQ(log.find("files dropped on the target") != std::string::npos, c.sensed) << log;
        EXPECT_EQ(player.window->GetTitle() == "Two viewpoints - " + kDisplayName, c.opensFirst) << log;
    }
}

// The text a menu item shows, without its mnemonic mark ("" for a separator).
std::string MenuItemText(GtkWidget* item) {
    GtkWidget* label = FindWidget(item, [](GtkWidget* w) { return GTK_IS_LABEL(w); });
    return label ? gtk_label_get_text(GTK_LABEL(label)) : "";
}

// The item of the menu or of one of its submenus that shows the text.
GtkWidget* FindMenuItem(GtkWidget* menu, const std::string& text) {
    GtkWidget* inSubmenu = nullptr;
    GtkWidget* item = FindWidget(menu, [&](GtkWidget* w) {
        if (!GTK_IS_MENU_ITEM(w))
            return false;
        if (GtkWidget* submenu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(w)))
            inSubmenu = FindMenuItem(submenu, text);
        return inSubmenu || MenuItemText(w) == text;
    });
    return inSubmenu ? inSubmenu : item;
}

// The text of the menu bar's menu that is open, "" when none is.
std::string OpenBarMenu(GtkWidget* menuBar) {
    GtkWidget* open = FindWidget(menuBar, [](GtkWidget* w) {
        GtkWidget* submenu = GTK_IS_MENU_ITEM(w) ? gtk_menu_item_get_submenu(GTK_MENU_ITEM(w)) : nullptr;
        return submenu && gtk_widget_get_visible(submenu);
    });
    return open ? MenuItemText(open) : "";
}

// The keyboard follows the pointer, which rests over the widget, as on a display without a window manager: a
// menu that takes the keyboard then takes no focus from the window.
void RestPointerOver(Player& player, GtkWidget* widget) {
    apptest::LetKeyboardFollowScreenPointer();
    const auto [x, y] = ScreenPoint(widget, 100, 100);
    apptest::MoveScreenPointer(x, y);
    player.Frames(2);
}

// F10 and Alt with a menu's letter open the menu bar's menus, as on any desktop; in an open menu an item's
// own letter chooses it. The key that opened the menu reached the key sensors, and pressed again once the
// menu is gone it is a new press, although the menu took its release.
TEST(PlayerAsUser, TheMenuBarOpensFromTheKeyboardAndAnItemIsChosenByItsLetter) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* menuBar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_MENU_BAR(w); });
    ASSERT_NE(menuBar, nullptr);
    RestPointerOver(player, top);
    const struct {
        guint key;
        guint modifiers;
        const char* opens;
    } cases[] = {{GDK_KEY_F10, 0, "File"},
                 {GDK_KEY_t, GDK_MOD1_MASK, "Tools"},
                 {GDK_KEY_v, GDK_MOD1_MASK, "View"},
                 {GDK_KEY_t, GDK_CONTROL_MASK | GDK_MOD1_MASK, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        player.Type(c.key, c.modifiers);
        player.Frames(2);
        EXPECT_EQ(OpenBarMenu(menuBar), c.opens);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menuBar));
        player.Frames(1);
    }
    ASSERT_TRUE(player.window->GetHeadlight());
    player.registry->TakeLogText();
    player.Type(GDK_KEY_n, GDK_MOD1_MASK);
    player.Frames(2);
    ASSERT_EQ(OpenBarMenu(menuBar), "Navigation");
    player.Type(GDK_KEY_h);
    player.Frames(2);
    EXPECT_FALSE(player.window->GetHeadlight()) << "HeadLight chosen";
    EXPECT_EQ(OpenBarMenu(menuBar), "") << "the menu closes with the choice";
    player.Type(GDK_KEY_n);
    player.Frames(2);
    EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "pressed "), (std::vector<std::string>{"N", "N"}));
}

// A menu takes the release of the keys that opened it, or that were held when it opened: they are released
// to the key sensors as it opens, so none stays down for them (nor for the keyboard's navigation).
TEST(PlayerAsUser, KeysHeldWhenAMenuOpensAreReleasedToTheKeySensors) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("keys.wrl");
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    GtkWidget* menuBar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_MENU_BAR(w); });
    ASSERT_TRUE(view && menuBar);
    RestPointerOver(player, view);
    const auto closeMenus = [&] {
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menuBar));
        for (GList* menu = gtk_menu_get_for_attach_widget(view); menu; menu = menu->next)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->data));
        player.Frames(2);
    };
    const auto logged = [&](const char* prefix) { return LoggedAfter(player.registry->GetLogText(), prefix); };
    using Lines = std::vector<std::string>;

    // F10 opens the first menu on its press; its release goes to the menu.
    player.registry->TakeLogText();
    player.Key(GDK_KEY_F10, true);
    player.Frames(2);
    ASSERT_EQ(OpenBarMenu(menuBar), "File");
    EXPECT_EQ(logged("lifted "), Lines{"10"});
    player.Key(GDK_KEY_F10, false);
    closeMenus();
    EXPECT_EQ(logged("lifted "), Lines{"10"}) << "released once";

    // Alt and a menu's letter: both are released.
    player.registry->TakeLogText();
    player.Key(GDK_KEY_Alt_L, true);
    player.Frames(1);
    player.Key(GDK_KEY_t, true, GDK_MOD1_MASK);
    player.Frames(2);
    ASSERT_EQ(OpenBarMenu(menuBar), "Tools");
    player.Key(GDK_KEY_t, false, GDK_MOD1_MASK);
    player.Key(GDK_KEY_Alt_L, false, GDK_MOD1_MASK);
    closeMenus();
    EXPECT_EQ(logged("released "), Lines{"T"});
    EXPECT_EQ(logged("alt "), (Lines{"true", "false"}));

    // A letter held while the right-click menu opens, and let go only once it is closed: released once.
    player.registry->TakeLogText();
    player.Key(GDK_KEY_w, true);
    apptest::PressScreenPointer(3, true);
    player.Frames(2);
    apptest::PressScreenPointer(3, false);
    player.Frames(3);
    ASSERT_NE(gtk_menu_get_for_attach_widget(view), nullptr) << "no right-click menu";
    closeMenus();
    player.Key(GDK_KEY_w, false);
    player.Frames(2);
    EXPECT_EQ(logged("released "), Lines{"W"});
}

// The right-click menu holds copies of the bar's submenus: they show the bar's marks and greys as they are
// when it opens, and an item chosen there runs its command.
TEST(PlayerAsUser, TheRightClickMenuShowsTheMarksOfTheBarAndRunsTheChosenCommand) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    Player player;
    ASSERT_TRUE(player.created);
    // Only EXAMINE is allowed, and collision is off.
    player.Open("examine-only.x3dv");
    player.window->OnCommand(kCmdCollision);
    ASSERT_FALSE(player.window->GetCollision());
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    ASSERT_NE(view, nullptr);
    const auto [x, y] = ScreenPoint(view, gtk_widget_get_allocated_width(view) / 2,
                                    gtk_widget_get_allocated_height(view) / 2);
    apptest::MoveScreenPointer(x, y);
    player.Frames(2);
    apptest::PressScreenPointer(3, true);
    player.Frames(2);
    apptest::PressScreenPointer(3, false);
    player.Frames(3);
    GList* attached = gtk_menu_get_for_attach_widget(view);
    ASSERT_NE(attached, nullptr) << "no right-click menu";
    GtkWidget* popup = GTK_WIDGET(g_list_last(attached)->data);
    EXPECT_TRUE(gtk_widget_get_visible(popup));
    // It opens beside the pointer with its bottom edge at the pointer.
    gint menuX = 0, menuY = 0;
    GtkWidget* menuWindow = gtk_widget_get_toplevel(popup);
    gdk_window_get_origin(gtk_widget_get_window(menuWindow), &menuX, &menuY);
    EXPECT_NEAR(menuX, x, 2);
    EXPECT_NEAR(menuY + gtk_widget_get_allocated_height(menuWindow), y, 2);
    const struct {
        const char* item;
        bool checked, enabled;
    } cases[] = {{"Walk", false, false},     {"Examine", true, true}, {"HeadLight", true, true},
                 {"Collision", false, true}, {"Smooth", true, true},  {"Wireframe", false, true},
                 {"Fullscreen", false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        GtkWidget* item = FindMenuItem(popup, c.item);
        ASSERT_TRUE(item && GTK_IS_CHECK_MENU_ITEM(item));
        EXPECT_EQ(gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)), c.checked);
        EXPECT_EQ(gtk_widget_get_sensitive(item), c.enabled);
    }
    // Chosen with the keys: the Navigation submenu, then HeadLight.
    player.Type(GDK_KEY_n);
    player.Frames(2);
    player.Type(GDK_KEY_h);
    player.Frames(2);
    EXPECT_FALSE(player.window->GetHeadlight());
    EXPECT_FALSE(gtk_widget_get_visible(popup)) << "the menu closes with the choice";
}

// The right-click menu opens on the press and takes the button from the view: the world hears it held while
// the menu is shown and let go as the menu closes, and a drag does not turn the view although the mode binds
// the right button. A world that turns the menu off keeps the right button for itself: held until the
// release, and a right drag turns the view.
TEST(PlayerAsUser, TheRightClickMenuOpensOnThePressUnlessTheWorldTurnsItOff) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    using Lines = std::vector<std::string>;
    const struct {
        const char* world;
        bool menu;
    } cases[] = {{"right-button.wrl", true}, {"right-button-no-menu.wrl", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.world);
        Player player;
        ASSERT_TRUE(player.created);
        player.Open(c.world);
        GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
        GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
        ASSERT_NE(view, nullptr);
        const auto menuShown = [&] {
            GList* attached = gtk_menu_get_for_attach_widget(view);
            return attached && gtk_widget_get_visible(GTK_WIDGET(g_list_last(attached)->data));
        };
        auto* avatar = dynamic_cast<core::Avatar*>(player.registry->GetNavigationScene()->GetAvatar());
        ASSERT_NE(avatar, nullptr);
        const auto [x, y] = ScreenPoint(view, gtk_widget_get_allocated_width(view) / 2,
                                        gtk_widget_get_allocated_height(view) / 2);
        apptest::MoveScreenPointer(x, y);
        player.Frames(2);
        player.registry->TakeLogText();
        apptest::PressScreenPointer(3, true);
        player.Frames(3);
        EXPECT_EQ(menuShown(), c.menu) << "before the release";
        EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "right "), Lines{"true"});
        // Down and away from the menu, whose bottom edge is at the press.
        const core::Quaternion<float> before = avatar->GetOrientation();
        apptest::MoveScreenPointer(x + 40, y + 40);
        player.Frames(3);
        EXPECT_EQ(avatar->GetOrientation() != before, !c.menu) << "the drag turns the view";
        apptest::PressScreenPointer(3, false);
        player.Frames(3);
        // The toolkit closes a menu whose button went up away from it after a while, or keeps it open.
        EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "right "),
                  (menuShown() ? Lines{"true"} : Lines{"true", "false"}));
        for (GList* menu = gtk_menu_get_for_attach_widget(view); menu; menu = menu->next)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->data));
        player.Frames(3);
        EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "right "), (Lines{"true", "false"}));
    }
}

// The setting that allows the right-click menu is read as the window opens: false in the settings file keeps
// the menu away, and a change made while the window is open waits for the next start.
TEST(PlayerAsUser, TheRightClickMenuSettingIsReadAsTheWindowOpens) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    UserFolders folders;
    const fs::path off = folders.Root() / "menu-off.xml";
    std::ofstream(off) << "<Kelvra><Key name=\"interface\"><Bool name=\"enableRightClickMenu\" value=\"false\" />"
                          "</Key></Kelvra>";
    const struct {
        const char* how;
        std::vector<std::string> arguments;
        bool setLater;
        bool menu;
    } cases[] = {{"off in the file", {"-c", off.string()}, true, false},
                 {"turned off while open", {}, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Player player(c.arguments);
        ASSERT_TRUE(player.created);
        player.Open("two-viewpoints.wrl");
        player.registry->SetSetting("config/interface/enableRightClickMenu", c.setLater);
        GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
        GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
        ASSERT_NE(view, nullptr);
        RestPointerOver(player, view);
        apptest::PressScreenPointer(3, true);
        player.Frames(3);
        GList* attached = gtk_menu_get_for_attach_widget(view);
        EXPECT_EQ(attached && gtk_widget_get_visible(GTK_WIDGET(g_list_last(attached)->data)), c.menu);
        apptest::PressScreenPointer(3, false);
        for (GList* menu = gtk_menu_get_for_attach_widget(view); menu; menu = menu->next)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->data));
        player.Frames(2);
    }
}

// A menu that opens while the left button drags on the view takes that button's release: the view lets go
// of it as the menu opens, so the world hears it up and the view does not turn on with no button held.
TEST(PlayerAsUser, AMenuThatOpensDuringADragEndsTheDrag) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    if (!OnItsOwnDisplay())
        return;
    using Lines = std::vector<std::string>;
    const struct {
        const char* how;
        std::function<void(Player&)> open;
    } cases[] = {
        {"right click",
         [](Player&) {
             apptest::PressScreenPointer(3, true);
             apptest::PressScreenPointer(3, false);
         }},
        {"F10",
         [](Player& player) {
             player.Key(GDK_KEY_F10, true);
             player.Key(GDK_KEY_F10, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        Player player;
        ASSERT_TRUE(player.created);
        player.Open("right-button.wrl");
        player.window->OnCommand(kCmdNavigationModeFirst + player.registry->GetNavigationTypeId("EXAMINE"));
        GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
        GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
        GtkWidget* menuBar = FindWidget(top, [](GtkWidget* w) { return GTK_IS_MENU_BAR(w); });
        ASSERT_TRUE(view && menuBar);
        auto* avatar = dynamic_cast<core::Avatar*>(player.registry->GetNavigationScene()->GetAvatar());
        ASSERT_NE(avatar, nullptr);
        RestPointerOver(player, view);
        player.registry->TakeLogText();
        // Held beyond the drag zone, the button keeps the view turning.
        apptest::PressScreenPointer(1, true);
        player.Frames(2);
        const auto [x, y] = ScreenPoint(view, 160, 160);
        apptest::MoveScreenPointer(x, y);
        player.Frames(3);
        core::Quaternion<float> turned = avatar->GetOrientation();
        ASSERT_NE(turned, core::Quaternion<float>()) << "the drag turns the view";
        c.open(player);
        player.Frames(3);
        GList* attached = gtk_menu_get_for_attach_widget(view);
        ASSERT_TRUE(!OpenBarMenu(menuBar).empty() ||
                    (attached && gtk_widget_get_visible(GTK_WIDGET(g_list_last(attached)->data))))
            << "no menu";
        EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "left "), (Lines{"true", "false"}));
        turned = avatar->GetOrientation();
        player.Frames(3);
        EXPECT_EQ(avatar->GetOrientation(), turned) << "the view stands still while the menu is open";
        apptest::PressScreenPointer(1, false);
        gtk_menu_shell_deactivate(GTK_MENU_SHELL(menuBar));
        for (GList* menu = gtk_menu_get_for_attach_widget(view); menu; menu = menu->next)
            gtk_menu_shell_deactivate(GTK_MENU_SHELL(menu->data));
        player.Frames(3);
        EXPECT_EQ(avatar->GetOrientation(), turned) << "and once it is gone";
        EXPECT_EQ(LoggedAfter(player.registry->GetLogText(), "left "), (Lines{"true", "false"}));
    }
}

// The frames go on behind a modal dialog at the pace of the maximum frame rate, also when the loop started
// at another pace: a world given on the command line is still loading at the slower pace of the loading
// scene then.
TEST(PlayerAsUser, TheViewKeepsDrawingBehindAModalDialog) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    const struct {
        bool loadingWhenTheLoopStarts;
        uint64_t least, most;
    } cases[] = {{false, 10, 75}, {true, 40, 75}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loadingWhenTheLoopStarts ? "loading" : "loaded");
        if (c.loadingWhenTheLoopStarts)
            player.window->LoadUrl(kData + "two-viewpoints.wrl", "", "", true, true, "");
        // An event of the loop opens a message box, once a loading world has been read; a second timer
        // answers it a second later.
        struct Probe {
            core::WindowManager* manager;
            uint64_t during = 0;
        } probe{player.manager};
        g_timeout_add(c.loadingWhenTheLoopStarts ? 500 : 50, [](gpointer data) -> gboolean {
            auto* probe = static_cast<Probe*>(data);
            g_timeout_add(1000, [](gpointer) -> gboolean {
                GList* windows = gtk_window_list_toplevels();
                for (GList* each = windows; each; each = each->next)
                    if (GTK_IS_DIALOG(each->data) && gtk_widget_get_visible(GTK_WIDGET(each->data)))
                        gtk_dialog_response(GTK_DIALOG(each->data), GTK_RESPONSE_OK);
                g_list_free(windows);
                return G_SOURCE_REMOVE;
            }, nullptr);
            const uint64_t before = probe->manager->GetFramesDrawn();
            platform::ShowMessageBox("A question", "Kelvra Player", false);
            probe->during = probe->manager->GetFramesDrawn() - before;
            probe->manager->Quit();
            return G_SOURCE_REMOVE;
        }, &probe);
        player.manager->SetFrameLimit(0);
        player.app->Run();
        EXPECT_GE(probe.during, c.least) << "frames drawn while the box was open for a second";
        EXPECT_LE(probe.during, c.most);
    }
}

// A stop signal that arrives while World Information is open ends the program all the same: the dialog
// closes and the loop ends, without a frame limit or anyone answering the dialog.
TEST(PlayerAsUser, AStopSignalEndsTheProgramBehindAModalDialog) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Player player;
        ASSERT_TRUE(player.created);
        player.Open("two-viewpoints.wrl");
        struct Probe {
            core::MainWindow* window;
            int signal;
            bool dialogShown = false;
            bool dialogReturned = false;
        } probe{player.window, signal};
        g_timeout_add(50, [](gpointer data) -> gboolean {
            auto* probe = static_cast<Probe*>(data);
            g_timeout_add(300, [](gpointer data) -> gboolean {
                auto* probe = static_cast<Probe*>(data);
                GList* windows = gtk_window_list_toplevels();
                for (GList* each = windows; each; each = each->next)
                    probe->dialogShown = probe->dialogShown || (GTK_IS_DIALOG(each->data) &&
                                                                gtk_widget_get_visible(GTK_WIDGET(each->data)));
                g_list_free(windows);
                raise(probe->signal);
                return G_SOURCE_REMOVE;
            }, probe);
            probe->window->OnCommand(kCmdWorldInfo);
            probe->dialogReturned = true;
            return G_SOURCE_REMOVE;
        }, &probe);
        // Should the stop never arrive, the loop still ends, and the test fails rather than hangs.
        const guint guard = g_timeout_add(10000, [](gpointer manager) -> gboolean {
            GList* windows = gtk_window_list_toplevels();
            for (GList* each = windows; each; each = each->next)
                if (GTK_IS_DIALOG(each->data) && gtk_widget_get_visible(GTK_WIDGET(each->data)))
                    gtk_dialog_response(GTK_DIALOG(each->data), GTK_RESPONSE_OK);
            g_list_free(windows);
            static_cast<core::WindowManager*>(manager)->Quit();
            return G_SOURCE_REMOVE;
        }, player.manager);
        player.manager->SetFrameLimit(0);
        const auto start = std::chrono::steady_clock::now();
        player.app->Run();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        g_source_remove(guard);
        EXPECT_TRUE(probe.dialogShown);
        EXPECT_TRUE(probe.dialogReturned);
        EXPECT_LT(seconds, 3.0) << "the stop ended the loop behind the dialog";
    }
}

TEST(PlayerAsUser, TheConsoleOpensOverTheViewKeepsItsSmallestSizeAndAltEnterHidesIt) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    auto* frame = static_cast<GtkWindow*>(player.frame->GetNativeWindow());
    gtk_window_move(frame, 200, 150);
    platform::DispatchAllUiEvents();
    player.window->OnCommand(kCmdConsole);
    ASSERT_TRUE(player.manager->IsConsoleVisible());
    auto* console = static_cast<GtkWindow*>(player.manager->GetConsoleWindow()->GetNativeWindow());
    ASSERT_NE(console, nullptr);
    platform::DispatchAllUiEvents();
    // Centred over the 3D view, not over the frame with its menu bar, toolbar and status bar.
    GtkWidget* view = FindWidget(GTK_WIDGET(frame), [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    ASSERT_NE(view, nullptr);
    int viewX = 0, viewY = 0, x = 0, y = 0, width = 0, height = 0;
    gdk_window_get_origin(gtk_widget_get_window(view), &viewX, &viewY);
    gtk_window_get_position(console, &x, &y);
    gtk_window_get_size(console, &width, &height);
    EXPECT_NEAR(x + width / 2, viewX + gtk_widget_get_allocated_width(view) / 2, 2);
    EXPECT_NEAR(y + height / 2, viewY + gtk_widget_get_allocated_height(view) / 2, 2);

    gtk_window_resize(console, 50, 20);
    for (int i = 0; i < 20; ++i) {
        platform::DispatchAllUiEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    gtk_window_get_size(console, &width, &height);
    EXPECT_GE(width, 300);
    EXPECT_GE(height, 150);

    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(console))));
    event->key.keyval = GDK_KEY_Return;
    event->key.state = GDK_MOD1_MASK;
    GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(console));
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(display)));
    gtk_main_do_event(event);
    gdk_event_free(event);
    EXPECT_FALSE(player.manager->IsConsoleVisible());
}

// The settings' full-screen size is asked of the screen: one it does not offer leaves the window as it is.
TEST(PlayerAsUser, AFullScreenSizeTheScreenDoesNotOfferLeavesTheWindowAsItIs) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    const fs::path settings = folders.Root() / "odd-size.xml";
    std::ofstream(settings) << "<Kelvra><Key name=\"interface\"><Int name=\"fullScreenWidth\" value=\"1234\" />"
                               "<Int name=\"fullScreenHeight\" value=\"567\" /></Key></Kelvra>";
    Player player({"-c", settings.string()});
    ASSERT_TRUE(player.created);
    player.window->OnCommand(kCmdFullScreen);
    EXPECT_FALSE(player.window->IsFullScreen());
    EXPECT_FALSE(player.registry->fullScreen);
}

// The cursor is chosen before each frame from what that frame's pick found under the pointer: a pointer
// that jumps onto a sensor shows the hand in the frames that follow, one that jumps off shows the cross.
TEST(PlayerAsUser, TheCursorFollowsWhatThePointerJumpedOnto) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("touch-box.wrl");
    core::CursorManager* cursors = player.window->GetCursorManager();
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    ASSERT_NE(view, nullptr);
    auto moveTo = [&](double x, double y) {
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
        event->motion.x = x;
        event->motion.y = y;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
        gtk_main_do_event(event);
        gdk_event_free(event);
    };
    const double middleX = gtk_widget_get_allocated_width(view) / 2.0;
    const double middleY = gtk_widget_get_allocated_height(view) / 2.0;
    for (int round = 0; round < 2; ++round) {
        moveTo(middleX, middleY);
        player.Frames(2);
        EXPECT_EQ(cursors->GetShownId(), 619) << "onto the TouchSensor, round " << round;
        moveTo(3, 3);
        player.Frames(2);
        EXPECT_EQ(cursors->GetShownId(), 615) << "off it, round " << round;
    }
}

// In full screen a pointer left still over the view for more than five seconds is hidden; it comes back
// with the next movement or when full screen ends, and a pointer outside the view is never hidden.
TEST(PlayerAsUser, FullScreenHidesAnIdlePointerOverTheViewOnly) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    core::CursorManager* cursors = player.window->GetCursorManager();
    GtkWidget* top = static_cast<GtkWidget*>(player.frame->GetNativeWindow());
    GtkWidget* view = FindWidget(top, [](GtkWidget* w) { return GTK_IS_DRAWING_AREA(w); });
    ASSERT_NE(view, nullptr);
    auto move = [&] {
        GdkEvent* event = gdk_event_new(GDK_MOTION_NOTIFY);
        event->motion.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
        event->motion.x = 20;
        event->motion.y = 20;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
        gtk_main_do_event(event);
        gdk_event_free(event);
    };
    auto leave = [&] {
        GdkEvent* event = gdk_event_new(GDK_LEAVE_NOTIFY);
        event->crossing.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(view)));
        event->crossing.mode = GDK_CROSSING_NORMAL;
        gdk_event_set_device(event, gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(view))));
        gtk_main_do_event(event);
        gdk_event_free(event);
    };
    // The frames' clock runs `seconds` ahead of the wall clock from now on.
    auto later = [&](double seconds) {
        player.registry->SetTimeOffset(-seconds);
        player.Frames(1);
    };
    player.window->OnCommand(kCmdFullScreen);
    move();
    player.Frames(1);
    EXPECT_FALSE(cursors->IsHidden());
    later(6.0);
    EXPECT_TRUE(cursors->IsHidden()) << "idle for six seconds";
    move();
    player.Frames(1);
    EXPECT_FALSE(cursors->IsHidden()) << "moved again";
    leave();
    later(20.0);
    EXPECT_FALSE(cursors->IsHidden()) << "the pointer is not over the view";
    move();
    later(40.0);
    ASSERT_TRUE(cursors->IsHidden());
    player.window->OnCommand(kCmdFullScreen);
    player.Frames(1);
    EXPECT_FALSE(cursors->IsHidden()) << "out of full screen";
    move();
    later(60.0);
    EXPECT_FALSE(cursors->IsHidden()) << "a window is never idle-hidden";
    player.registry->SetTimeOffset(0.0);
}

// The text a tool window shows in its text view.
std::string ShownText(GtkWidget* widget) {
    if (GTK_IS_TEXT_VIEW(widget)) {
        GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(widget));
        GtkTextIter start, end;
        gtk_text_buffer_get_bounds(buffer, &start, &end);
        gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
        std::string shown = text;
        g_free(text);
        return shown;
    }
    std::string shown;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* child = children; child && shown.empty(); child = child->next)
            shown = ShownText(GTK_WIDGET(child->data));
        g_list_free(children);
    }
    return shown;
}

TEST(PlayerAsUser, TheConsoleWindowIsMadeWhenFirstShownWithTheWholeLogSoFar) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    core::ConsoleWindow* console = player.manager->GetConsoleWindow();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(console->GetNativeWindow(), nullptr) << "the start makes no console window";
    player.registry->LogWarning("written before the console opened");
    // Requests before the window exists do nothing harmful, and the pause is kept for the window.
    player.manager->HideConsole();
    console->SetPaused(true);
    player.Frames(1);
    EXPECT_FALSE(player.manager->IsConsoleVisible());
    EXPECT_EQ(console->GetNativeWindow(), nullptr);

    player.window->OnCommand(kCmdConsole);
    ASSERT_TRUE(player.manager->IsConsoleVisible());
    auto* window = static_cast<GtkWidget*>(console->GetNativeWindow());
    ASSERT_NE(window, nullptr);
    // Paused, the log waits: what it held before the window opened too.
    EXPECT_EQ(ShownText(window).find("written before the console opened"), std::string::npos);
    EXPECT_TRUE(console->IsPaused());
    player.registry->LogWarning("written while paused");
    player.Frames(1);
    EXPECT_EQ(ShownText(window).find("written while paused"), std::string::npos);
    // The lines kept meanwhile show with the next one logged.
    console->SetPaused(false);
    EXPECT_EQ(ShownText(window).find("written while paused"), std::string::npos) << "nothing logged since";
    player.registry->LogWarning("written while it is open");
    player.Frames(1);
    EXPECT_NE(ShownText(window).find("WARNING: written before the console opened\r\nWARNING: written while "
                                     "paused\r\nWARNING: written while it is open"),
              std::string::npos)
        << ShownText(window);

    // A console paused, hidden and shown again shows what it showed when it was paused; Copy All below
    // copies that.
    const std::string beforePause = console->GetText();
    console->SetPaused(true);
    player.registry->LogWarning("written while paused and hidden");
    player.Frames(1);
    player.window->OnCommand(kCmdConsole);
    player.Frames(1);
    player.window->OnCommand(kCmdConsole);
    ASSERT_TRUE(player.manager->IsConsoleVisible());
    player.Frames(1);
    window = static_cast<GtkWidget*>(console->GetNativeWindow());
    EXPECT_EQ(ShownText(window).find("written while paused and hidden"), std::string::npos) << ShownText(window);
    EXPECT_EQ(console->GetText(), beforePause);
    console->SetPaused(false);

    // Copy All takes the whole text (the toolkit hands it out with its line ends as line feeds); of an empty
    // console it leaves the clipboard alone.
    GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    const auto copied = [clipboard] {
        gchar* text = gtk_clipboard_wait_for_text(clipboard);
        const std::string copy = text ? text : "(none)";
        g_free(text);
        return copy;
    };
    console->CopyAll();
    std::string shown = console->GetText();
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());
    EXPECT_EQ(copied(), shown);
    gtk_clipboard_set_text(clipboard, "kept", -1);
    console->Clear();
    console->CopyAll();
    EXPECT_EQ(copied(), "kept");
    player.window->OnCommand(kCmdConsole);
    EXPECT_FALSE(player.manager->IsConsoleVisible());
}

TEST(PlayerAsUser, TheStatisticsCountTheTrianglesDrawnInEachFrame) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    const fs::path world = player.folders.Root() / "boxes.wrl";
    {
        // Two boxes (12 triangles each) and a face set of two quads (4 triangles), nothing that moves.
        std::ofstream out(world);
        out << "#VRML V2.0 utf8\nViewpoint { position 0 0 12 }\n"
               "Transform { translation -2 0 0 children Shape { geometry Box { } } }\n"
               "Transform { translation 2 0 0 children Shape { geometry Box { } } }\n"
               "Shape { geometry IndexedFaceSet { coord Coordinate { point [ -1 -3 0, 1 -3 0, 1 -2 0, -1 -2 0,"
               " -1 -4 0, 1 -4 0 ] } coordIndex [ 0 1 2 3 -1 4 5 1 0 -1 ] solid FALSE } }\n";
    }
    player.window->LoadUrl(world.string(), "", "", true, true, "");
    player.Frames(3);
    player.window->OnCommand(kCmdStatistics);
    ASSERT_TRUE(player.window->IsStatisticsShown());
    for (int frame = 0; frame < 3; ++frame) {
        player.Frames(1);
        EXPECT_EQ(player.window->GetRenderEngine()->GetStatistics().trianglesRendered, 28) << "frame " << frame;
    }
}

// The centre pixel's red channel as the window shows the current world now.
int CentreRed(Player& player) {
    core::RenderEngineBase* engine = player.registry->GetMainRenderEngine();
    const int32_t width = player.window->GetWidth(), height = player.window->GetHeight();
    std::lock_guard<std::recursive_mutex> lock(player.registry->GetSceneManager()->GetSceneLock());
    engine->MakeCurrent();
    engine->SetCaptureFormat(0x1907);
    engine->SetCapture(true, width, height);
    engine->BeginFrame();
    engine->RenderFrame();
    int w = 0, h = 0;
    const uint8_t* pixels = engine->GetCapturedFrame(w, h);
    const int red = pixels && w > 0 && h > 0 ? pixels[(static_cast<size_t>(h / 2) * w + w / 2) * 3] : -1;
    engine->SetCapture(false, width, height);
    return red;
}

TEST(PlayerAsUser, TheHeadLightCommandSwitchesTheLightOfTheViewAndItStaysSo) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    const fs::path world = player.folders.Root() / "lit.wrl";
    // A white box lit by nothing but the headlight.
    std::ofstream(world) << "#VRML V2.0 utf8\nNavigationInfo { headlight TRUE }\nViewpoint { position 0 0 10 }\n"
                            "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } "
                            "geometry Box { size 4 4 4 } }\n";
    player.window->LoadUrl(world.string(), "", "", true, true, "");
    player.Frames(3);
    EXPECT_GT(CentreRed(player), 200);
    player.window->OnCommand(kCmdHeadlight);
    EXPECT_FALSE(player.window->GetHeadlight());
    player.Frames(3);
    EXPECT_LT(CentreRed(player), 80) << "the world's headlight is not copied back over the command";
    player.window->OnCommand(kCmdHeadlight);
    player.Frames(3);
    EXPECT_GT(CentreRed(player), 200);
}

TEST(PlayerAsUser, ScreenshotsWriteEachFormatOrSayWhyNot) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    Player player;
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    const std::pair<const char*, std::string> cases[] = {
        {"shot.png", "\x89PNG"}, {"shot.jpg", "\xFF\xD8"}, {"shot.tga", ""}, {"shot.xyz", "none"}};
    for (const auto& [name, signature] : cases) {
        SCOPED_TRACE(name);
        const fs::path path = player.folders.Root() / name;
        player.registry->TakeLogText();
        player.window->SetScreenshotFileName(path.string());
        player.window->OnCommand(kCmdScreenshot);
        player.Frames(1);
        if (signature == "none") {
            EXPECT_FALSE(fs::exists(path)) << "no empty file is left";
            EXPECT_NE(player.registry->GetLogText().find("Unable to write image file: " + path.string()),
                      std::string::npos);
            continue;
        }
        ASSERT_TRUE(fs::exists(path));
        EXPECT_GT(fs::file_size(path), 100u);
        std::ifstream in(path, std::ios::binary);
        std::string head(signature.size(), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, signature);
    }
}

// The colour at the middle of the view, from a screenshot the File menu's command takes.
std::array<int, 3> ViewCentre(Player& player, const fs::path& shot) {
    player.window->SetScreenshotFileName(shot.string());
    player.window->OnCommand(kCmdScreenshot);
    player.Frames(1);
    std::array<int, 3> rgb{-1, -1, -1};
    core::SPtr<core::ContentHandlerBase> handler(
        player.registry->CreateLoader(core::kModuleImageLoader, shot.string(), ""));
    auto* loader = dynamic_cast<core::ImageLoaderBase*>(handler.Get());
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, format = 0, levels = 1;
    if (!loader || !loader->LoadImage(shot.string(), pixels, width, height, format, levels, 1) || !pixels)
        return rgb;
    const auto components = static_cast<size_t>(core::GetTextureFormat(format).components);
    const size_t at = (static_cast<size_t>(height / 2) * static_cast<size_t>(width) + static_cast<size_t>(width / 2)) *
                      components;
    if (components >= 3)
        rgb = {pixels[at], pixels[at + 1], pixels[at + 2]};
    loader->FreeImage(pixels);
    return rgb;
}

core::Inline* FirstInline(core::RootNode& root) {
    for (const core::SPtr<core::NodeBase>& child : root.GetChildren().GetNodes())
        if (auto* found = dynamic_cast<core::Inline*>(child.Get()))
            return found;
    return nullptr;
}

// A world's own Box is drawn and the window goes on while its Inline and a texture are on their way from a
// server that holds its answer, even with "waitForResources" on; the Inline comes in once the server
// answers, and closing the window waits for no download, not even one that never ends.
TEST(PlayerAsUser, DownloadsNeitherHoldTheWorldNorTheWindow) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response slow{
        200, "#VRML V2.0 utf8\nTransform { translation 0 3 0 children Shape { geometry Sphere { } } }\n",
        {"Content-Type: model/vrml"}};
    slow.held = true;
    server.Route("/slow.wrl", slow);
    testsupport::LoopbackHttpServer::Response picture{200, std::string(64, 'x'), {"Content-Type: image/png"}};
    picture.held = true;
    server.Route("/slow.png", picture);
    testsupport::LoopbackHttpServer::Response never;
    never.silent = true;
    server.Route("/never.wrl", never);
    for (const std::string path : {"/slow.wrl", "/never.wrl"}) {
        SCOPED_TRACE(path);
        auto player = std::make_unique<Player>();
        ASSERT_TRUE(player->created);
        player->registry->SetSetting("config/rendering/waitForResources", true);
        const fs::path world = player->folders.Root() / "held.wrl";
        std::ofstream(world) << "#VRML V2.0 utf8\nWorldInfo { title \"Held\" }\nViewpoint { position 0 0 6 }\n"
                                "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                                "emissiveColor 1 0 0 } } geometry Box { } }\n"
                                "Transform { translation 0 -3 0 children Shape { appearance Appearance { "
                                "texture ImageTexture { url \""
                             << server.Url("/slow.png") << "\" } } geometry Box { } } }\n"
                             << "Inline { url \"" << server.Url(path) << "\" }\n";
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // The server answers nothing until it is told to: a world or frame that waited would never come.
        player->window->LoadUrl(world.string(), "", "", true, true, "");
        player->Frames(3);
        EXPECT_LT(seconds(), 15.0) << "the world opens without waiting for its downloads";
        ASSERT_EQ(player->window->GetTitle(), "Held - " + kDisplayName);
        const std::array<int, 3> centre = ViewCentre(*player, player->folders.Root() / "held.png");
        EXPECT_GT(centre[0], 200) << "the Box is drawn";
        EXPECT_LT(centre[1], 60);
        // The loop runs on its own: it draws at its pace and dispatches the window's events.
        EXPECT_GE(player->RunFreeFor(10, 30.0), 10u);
        core::Inline* held = FirstInline(*player->Current());
        ASSERT_NE(held, nullptr);
        if (path == "/slow.wrl") {
            EXPECT_EQ(held->GetContent().GetCount(), 0u);
            server.Release();
            const double released = seconds();
            while (held->GetState() != core::Inline::StateInUse && seconds() < released + 30.0)
                player->Frames(5);
            EXPECT_EQ(held->GetState(), core::Inline::StateInUse);
            EXPECT_EQ(held->GetContent().GetCount(), 1u) << "the Inline's content came in";
        }
        // The never-ending download is still open: a close that waited for it would not end at all.
        const auto closing = std::chrono::steady_clock::now();
        player.reset();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count(), 15.0)
            << "closing waits for no download";
    }
}

// A 2 x 2 BMP of one colour.
std::string OneColourBmp(unsigned char r, unsigned char g, unsigned char b) {
    const auto le32 = [](std::string& out, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string bmp = "BM";
    le32(bmp, 54 + 16);
    le32(bmp, 0);
    le32(bmp, 54);
    le32(bmp, 40);
    le32(bmp, 2);
    le32(bmp, 2);
    bmp += std::string("\x01\x00\x18\x00", 4);
    le32(bmp, 0);
    le32(bmp, 16);
    le32(bmp, 2835);
    le32(bmp, 2835);
    le32(bmp, 0);
    le32(bmp, 0);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column)
            bmp += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)};
        bmp += std::string(2, '\0');
    }
    return bmp;
}

bool IsRed(const std::array<int, 3>& rgb) {
    return rgb[0] > 200 && rgb[1] < 60 && rgb[2] < 60;
}

bool IsBlue(const std::array<int, 3>& rgb) {
    return rgb[0] < 60 && rgb[1] < 60 && rgb[2] > 200;
}

// Each world draws blue at the centre of the view until a file that the server holds back arrives, and
// red once it has taken effect. Meanwhile the frames run and the window answers.
TEST(PlayerAsUser, LateBackgroundsShadersScriptsPrototypesAndTilesTakeEffectWithoutHoldingTheFrames) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    const std::string blueBox = "Viewpoint { position 0 0 6 }\n"
                                "Shape { appearance Appearance { material DEF M Material { diffuseColor 0 0 0 "
                                "emissiveColor 0 0 1 } ";
    const std::string header = "#X3D V3.2 utf8\nPROFILE Full\n";
    const struct {
        const char* name;
        const char* path;
        std::string body;
        const char* type;
        std::string world; // "@" stands for the held file's address
    } kCases[] = {
        {"background", "/sky.bmp", OneColourBmp(255, 0, 0), "image/bmp",
         header + "Viewpoint { }\nBackground { skyColor 0 0 1 frontUrl \"@\" }\n"},
        {"composed shader", "/red.frag", "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", "text/plain",
         header + blueBox +
             "shaders ComposedShader { language \"GLSL\" parts [ ShaderPart { type \"VERTEX\" url \"void main() "
             "{ gl_Position = ftransform(); }\" } ShaderPart { type \"FRAGMENT\" url \"@\" } ] } } geometry Box { } }\n"},
        {"program shader", "/red.frag", "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n", "text/plain",
         header + blueBox +
             "shaders ProgramShader { language \"GLSL\" programs [ ShaderProgram { type \"VERTEX\" url \"void main() "
             "{ gl_Position = ftransform(); }\" } ShaderProgram { type \"FRAGMENT\" url \"@\" } ] } } geometry Box { } }\n"},
        // Events reach the Script before its file does: they are kept in its fields and run nothing.
        {"script", "/late.js", "function initialize() { colour = new SFColor(1, 0, 0); }\nfunction tick(value) { }\n",
         "application/javascript",
         header + blueBox +
             "} geometry Box { } }\nDEF T TimeSensor { loop TRUE }\n"
             "DEF S Script { url \"@\" inputOnly SFFloat tick outputOnly SFColor colour }\n"
             "ROUTE T.fraction_changed TO S.tick\nROUTE S.colour TO M.set_emissiveColor\n"},
        // A script's File object: opening fails while the file is on its way, and reads it once it is here.
        {"script File object", "/word.txt", "red", "text/plain",
         header + blueBox +
             "} geometry Box { } }\nDEF T TimeSensor { loop TRUE }\n"
             "DEF S Script { inputOnly SFFloat tick outputOnly SFColor colour url \"ecmascript: var f; var done = "
             "false; function initialize() { f = new File(); } function tick(value) { if (!done && f.open('@')) { "
             "done = true; if (f.readString() == 'red') colour = new SFColor(1, 0, 0); f.close(); } }\" }\n"
             "ROUTE T.fraction_changed TO S.tick\nROUTE S.colour TO M.set_emissiveColor\n"},
        // The instance gets its body when the file comes, and the body's Script starts then.
        {"EXTERNPROTO", "/protos.x3dv",
         header + "PROTO Cover [ ] { Group { children [ Shape { appearance Appearance { material DEF PM Material { "
                  "diffuseColor 0 0 0 emissiveColor 0 0 1 } } geometry Box { size 4 4 4 } }\n"
                  "DEF PS Script { outputOnly SFColor c url \"ecmascript: function initialize() { c = new "
                  "SFColor(1, 0, 0); }\" } ] }\nROUTE PS.c TO PM.set_emissiveColor }\n",
         "model/x3d+vrml",
         header + "EXTERNPROTO Cover [ ] \"@#Cover\"\n" + blueBox + "} geometry Box { } }\nCover { }\n"},
        {"GeoLOD tile", "/tile.x3dv",
         header + "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 } } "
                  "geometry Box { size 4 4 4 } }\n",
         "model/x3d+vrml",
         header + blueBox + "} geometry Box { } }\nGeoLOD { geoSystem \"GC\" range 1000 child1Url \"@\" }\n"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        testsupport::LoopbackHttpServer server;
        testsupport::LoopbackHttpServer::Response held{200, row.body, {std::string("Content-Type: ") + row.type}};
        held.held = true;
        server.Route(row.path, held);
        auto player = std::make_unique<Player>();
        ASSERT_TRUE(player->created);
        const fs::path world = player->folders.Root() / "late.x3dv";
        std::string text = row.world;
        text.replace(text.find('@'), 1, server.Url(row.path));
        std::ofstream(world) << text;
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        // The server answers only when told to: a world or a frame that waited for the file would never come.
        player->window->LoadUrl(world.string(), "", "", true, true, "");
        player->Frames(3);
        EXPECT_LT(seconds(), 15.0) << "the world opens without waiting for the file";
        const fs::path shot = player->folders.Root() / "late.png";
        std::array<int, 3> centre = ViewCentre(*player, shot);
        EXPECT_TRUE(IsBlue(centre)) << centre[0] << " " << centre[1] << " " << centre[2];
        // The loop runs on its own while the file is held.
        EXPECT_GE(player->RunFreeFor(5, 30.0), 5u) << "the frames run while the file is held";
        centre = ViewCentre(*player, shot);
        EXPECT_TRUE(IsBlue(centre)) << "nothing took effect before the file: " << centre[0] << " " << centre[1]
                                    << " " << centre[2];
        server.Release();
        const double released = seconds();
        while (!IsRed(centre) && seconds() < released + 30.0) {
            player->Frames(3);
            centre = ViewCentre(*player, shot);
        }
        EXPECT_TRUE(IsRed(centre)) << "the late file took effect: " << centre[0] << " " << centre[1] << " "
                                   << centre[2];
        EXPECT_EQ(server.Requests(row.path), 1);
        const auto closing = std::chrono::steady_clock::now();
        player.reset();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count(), 15.0);
    }
}

// A WAV file of `samples` 8-bit mono samples at 8000 Hz.
std::string TinyWav(uint32_t samples) {
    const auto le = [](std::string& out, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string wav = "RIFF";
    le(wav, 36 + samples, 4);
    wav += "WAVEfmt ";
    le(wav, 16, 4);
    le(wav, 1, 2);
    le(wav, 1, 2);
    le(wav, 8000, 4);
    le(wav, 8000, 4);
    le(wav, 1, 2);
    le(wav, 8, 2);
    wav += "data";
    le(wav, samples, 4);
    for (uint32_t i = 0; i < samples; ++i)
        wav += static_cast<char>(i % 16 < 8 ? 0x40 : 0xC0);
    return wav;
}

// A side data file with one block: the corners of a square of side 6 at z = 2, facing the viewer.
std::string SquareSideData() {
    std::string data = "KELBINV2";
    const auto le32 = [&data](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            data += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    le32(4);
    const float corners[4][3] = {{-3, -3, 2}, {3, -3, 2}, {3, 3, 2}, {-3, 3, 2}};
    for (const auto& corner : corners)
        for (const float value : corner) {
            uint32_t bits = 0;
            std::memcpy(&bits, &value, 4);
            le32(bits);
        }
    return data;
}

// A server that sends each file a few bytes at a time, for about two seconds, keeps its downloads alive
// without ever stalling. Each world draws blue at the centre of the view until its dripped file has taken
// effect, and red afterwards; no frame waits for the drip meanwhile.
TEST(PlayerAsUser, DrippedFilesHoldNoFrameAndTakeEffectWhenTheyAreWhole) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    const std::string header = "#X3D V3.2 utf8\nPROFILE Full\n";
    const std::string blueBox = "Viewpoint { position 0 0 6 }\n"
                                "Shape { appearance Appearance { material DEF M Material { diffuseColor 0 0 0 "
                                "emissiveColor 0 0 1 } ";
    const std::string redBox = "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor "
                               "1 0 0 } } geometry Box { size 4 4 4 } }\n";
    const std::string makeRed = "ROUTE S.colour TO M.set_emissiveColor\n";
    const std::string createFromUrl = "function initialize() { Browser.createVrmlFromURL(new MFString('@'), G, "
                                      "'addChildren'); }";
    const struct {
        const char* name;
        std::string path;
        std::string body;
        std::string world; // "@" stands for the dripped file's address, "^" for the server's own
        std::string quickPath = ""; // a file the server sends at once, if any
        std::string quickBody = "";
    } kCases[] = {
        {"background", "/sky.bmp", OneColourBmp(255, 0, 0),
         header + "Viewpoint { }\nBackground { skyColor 0 0 1 frontUrl \"@\" }\n"},
        {"composed shader", "/red.frag", "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }\n",
         header + blueBox +
             "shaders ComposedShader { language \"GLSL\" parts [ ShaderPart { type \"VERTEX\" url \"void main() "
             "{ gl_Position = ftransform(); }\" } ShaderPart { type \"FRAGMENT\" url \"@\" } ] } } geometry Box { } }\n"},
        // The clip learns its length once its file is whole.
        {"sound clip", "/tone.wav", TinyWav(400),
         header + blueBox + "} geometry Box { } }\n"
             "Sound { spatialize FALSE minFront 1000 minBack 1000 maxFront 1000 maxBack 1000 source DEF C "
             "AudioClip { url \"@\" } }\n"
             "DEF S Script { inputOnly SFTime length outputOnly SFColor colour url \"ecmascript: function "
             "length(value) { if (value > 0.04 && value < 0.06) colour = new SFColor(1, 0, 0); }\" }\n"
             "ROUTE C.duration_changed TO S.length\n" + makeRed},
        // The prototype file comes at once and its side data file drips: the file names no side data in the
        // first, and takes its square's corners from it in the second.
        {"EXTERNPROTO file beside a side data file", "/protos.x3dv.dat", "KELBINV2" + std::string(120, '\0'),
         header + "EXTERNPROTO Cover [ ] \"^/protos.x3dv#Cover\"\n" + blueBox + "} geometry Box { } }\nCover { }\n",
         "/protos.x3dv", header + "PROTO Cover [ ] { " + redBox + " }\n"},
        {"EXTERNPROTO file naming side data", "/square.x3dv.dat", SquareSideData(),
         header + "EXTERNPROTO Cover [ ] \"^/square.x3dv#Cover\"\n" + blueBox + "} geometry Box { } }\nCover { }\n",
         "/square.x3dv",
         header + "PROTO Cover [ ] { Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
                  "emissiveColor 1 0 0 } } geometry IndexedFaceSet { solid FALSE coord Coordinate { point [#*DATA-8* "
                  "#(4)\n]\n } coordIndex [ 0 1 2 3 -1 ] } } }\n"},
        {"createVrmlFromURL", "/red.wrl", "#VRML V2.0 utf8\n" + redBox,
         header + "Viewpoint { position 0 0 6 }\nBackground { skyColor 0 0 1 }\nDEF G Group { }\n"
             "DEF S Script { initializeOnly SFNode G USE G url \"ecmascript: " + createFromUrl + "\" }\n"},
        {"createVrmlFromURL in V8", "/red.wrl", "#VRML V2.0 utf8\n" + redBox,
         header + "Viewpoint { position 0 0 6 }\nBackground { skyColor 0 0 1 }\nDEF G Group { }\n"
             "DEF S Script { initializeOnly SFNode G USE G url \"javascript://V8\n" + createFromUrl + "\" }\n"},
    };
    for (const auto& row : kCases) {
        SCOPED_TRACE(row.name);
        testsupport::LoopbackHttpServer server;
        testsupport::LoopbackHttpServer::Response drip{200, row.body, {}};
        drip.dripBytes = std::max<size_t>(1, row.body.size() / 100);
        drip.pauseMs = 30;
        server.Route(row.path, drip);
        if (!row.quickPath.empty())
            server.Route(row.quickPath, {200, row.quickBody, {}});
        auto player = std::make_unique<Player>();
        ASSERT_TRUE(player->created);
        const fs::path world = player->folders.Root() / "drip.x3dv";
        std::string text = row.world;
        if (text.find('@') != std::string::npos)
            text.replace(text.find('@'), 1, server.Url(row.path));
        if (text.find('^') != std::string::npos)
            text.replace(text.find('^'), 1, server.Url(""));
        std::ofstream(world) << text;
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        player->window->LoadUrl(world.string(), "", "", true, true, "");
        // The drip goes on for about three seconds. A frame that waited for it would take most of that; a
        // frame that does not still takes a few tenths on a loaded machine under the sanitizers.
        double longest = 0;
        int frames = 0;
        while (seconds() < 2.0) {
            const auto before = std::chrono::steady_clock::now();
            player->Frames(1);
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
            ++frames;
        }
        EXPECT_LT(longest, 1.0) << "the longest frame while the file dripped, in seconds";
        EXPECT_GE(frames, 5);
        const fs::path shot = player->folders.Root() / "drip.png";
        std::array<int, 3> centre = ViewCentre(*player, shot);
        while (!IsRed(centre) && seconds() < 30.0) {
            player->Frames(3);
            centre = ViewCentre(*player, shot);
        }
        EXPECT_TRUE(IsRed(centre)) << "the dripped file took effect: " << centre[0] << " " << centre[1] << " "
                                   << centre[2];
        const auto closing = std::chrono::steady_clock::now();
        player.reset();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count(), 15.0);
    }
}

// A world that its server holds back: the loading scene shows and the frames and the window go on while it
// downloads, then the world replaces it; a second open while it is on its way is refused without a message.
TEST(PlayerAsUser, AWorldOnItsWayShowsTheLoadingSceneWhileTheWindowAnswers) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    testsupport::LoopbackHttpServer server;
    testsupport::LoopbackHttpServer::Response held{
        200, "#VRML V2.0 utf8\nWorldInfo { title \"Held world\" }\nShape { geometry Box { } }\n",
        {"Content-Type: model/vrml"}};
    held.held = true;
    server.Route("/held.wrl", held);
    testsupport::LoopbackHttpServer::Response never;
    never.silent = true;
    server.Route("/never.wrl", never);
    for (const std::string path : {"/held.wrl", "/never.wrl"}) {
        SCOPED_TRACE(path);
        auto player = std::make_unique<Player>();
        ASSERT_TRUE(player->created);
        const auto start = std::chrono::steady_clock::now();
        const auto seconds = [&start] {
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        };
        EXPECT_TRUE(player->window->LoadUrl(server.Url(path), "", "", true, true, ""));
        player->Frames(3);
        // The server answers only when told to: an opening that waited for it would never end.
        EXPECT_LT(seconds(), 15.0) << "opening waits for no download";
        EXPECT_EQ(player->Current(), player->Scenes()->GetLoadingRoot());
        EXPECT_GE(player->RunFreeFor(5, 30.0), 5u) << "the loading scene runs";
        EXPECT_EQ(player->Current(), player->Scenes()->GetLoadingRoot());
        if (path == "/held.wrl") {
            server.Release();
            const double released = seconds();
            while (player->window->GetTitle() != "Held world - " + kDisplayName && seconds() < released + 30.0)
                player->Frames(5);
            EXPECT_EQ(player->window->GetTitle(), "Held world - " + kDisplayName);
            EXPECT_NE(player->Current(), player->Scenes()->GetLoadingRoot());
            EXPECT_EQ(player->Current()->GetChildren().GetCount(), 2u);
            ASSERT_FALSE(player->History().empty());
            EXPECT_NE(player->History().front().find("held.wrl"), std::string::npos);
            EXPECT_EQ(server.Requests("/held.wrl"), 1);
        } else {
            player->registry->TakeLogText();
            const auto opening = std::chrono::steady_clock::now();
            EXPECT_FALSE(player->window->LoadUrl(kData + "two-viewpoints.wrl", "", "", true, true, ""));
            player->Frames(3);
            EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - opening).count(), 15.0)
                << "the refusal waits for nothing";
            EXPECT_EQ(player->registry->TakeLogText(), "") << "refused without a message";
            EXPECT_EQ(player->Current(), player->Scenes()->GetLoadingRoot()) << "the world on its way keeps its place";
            EXPECT_NE(player->Scenes()->GetPendingRoot(), nullptr);
            EXPECT_EQ(player->window->GetTitle(), kDisplayName);
        }
        const auto closing = std::chrono::steady_clock::now();
        player.reset();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - closing).count(), 15.0)
            << "closing waits for no download";
    }
}

// The real program in a process of its own, with the given arguments, in the test's user folders.
// With an output file, what it prints goes there; with a frame limit it ends by itself after that many frames.
// With `leakSuppressions` (a file of the test programs' own suppressions) the program's memory is checked as
// it ends: a leak found makes its exit status 1.
pid_t StartPlayer(const std::vector<std::string>& arguments, const std::string& output = "", int frameLimit = 0,
                  const std::string& leakSuppressions = "") {
    const pid_t child = fork();
    if (child != 0)
        return child;
    setenv("ASAN_OPTIONS", leakSuppressions.empty() ? "detect_leaks=0" : "detect_leaks=1", 1);
    if (!leakSuppressions.empty())
        setenv("LSAN_OPTIONS", ("suppressions=" + leakSuppressions).c_str(), 1);
    if (frameLimit > 0)
        setenv("KELVRA_FRAME_LIMIT", std::to_string(frameLimit).c_str(), 1);
    if (!output.empty()) {
        const int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
    }
    std::vector<char*> argv{const_cast<char*>(KELVRA_PLAYER_PROGRAM)};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(KELVRA_PLAYER_PROGRAM, argv.data());
    _exit(127);
}

// True once the process catches the signal (its message loop runs), false when it ended or time ran out.
bool WaitUntilCaught(pid_t pid, int signal, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("SigCgt:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1)
                return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// The exit status, or -1 when the process was still running after the time (it is killed then).
int WaitForExit(pid_t pid, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

// A free body falls g dt² n(n + 1) / 2 in n steps of the collection's 1/60 s: its height counts the steps,
// and each frame the real program draws advances it by one step. The program, physics and GL driver
// included, leaves nothing behind beyond what the test programs' suppressions name.
TEST(PlayerAsUser, ThePhysicsStepsOncePerDrawnFrame) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    const fs::path output = folders.Root() / "printed.txt";
    const fs::path suppressions = folders.Root() / "leaks.supp";
    std::ofstream(suppressions) << __lsan_default_suppressions();
    const pid_t player = StartPlayer({kData + "falling-body.x3dv"}, output.string(), 30, suppressions.string());
    ASSERT_GT(player, 0);
    const int status = WaitForExit(player, 60.0);
    std::ifstream in(output);
    const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(status, 0) << printed;
    std::vector<long> steps;
    for (const std::string& height : LoggedAfter(printed, "position ")) {
        const double halfProducts = -2.0 * std::stod(height) / (9.8 / 3600.0);
        steps.push_back(std::lround((std::sqrt(1.0 + 4.0 * halfProducts) - 1.0) / 2.0));
    }
    ASSERT_GE(steps.size(), 10u) << printed;
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(steps[i] - steps[i - 1], 1) << "frame " << i;
}

// A stored window size of billions of pixels is fitted to the screen, as a window manager would: the window
// opens on it and draws.
TEST(PlayerAsUser, AStoredWindowSizeBeyondTheScreenIsFittedToIt) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    const fs::path settings = folders.Root() / "huge-window.xml";
    std::ofstream(settings) << "<Kelvra><Key name=\"startUp\"><Key name=\"window\">"
                               "<Int name=\"x\" value=\"2147483647\" /><Int name=\"y\" value=\"2147483647\" />"
                               "<Int name=\"width\" value=\"2147483647\" /><Int name=\"height\" value=\"2147483647\" />"
                               "</Key></Key></Kelvra>";
    Player player({"-c", settings.string()});
    ASSERT_TRUE(player.created);
    player.Open("two-viewpoints.wrl");
    core::ScreenMetrics screen;
    ASSERT_TRUE(core::QueryScreenMetrics(screen));
    const int screenWidth = static_cast<int>(screen.width), screenHeight = static_cast<int>(screen.height);
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(player.frame->GetNativeWindow()), &width, &height);
    EXPECT_LE(width, screenWidth);
    EXPECT_LE(height, screenHeight);
    EXPECT_GT(width, 0);
    EXPECT_LE(player.window->GetWidth(), screenWidth);
    EXPECT_LE(player.window->GetHeight(), screenHeight);
    EXPECT_GE(player.manager->GetFramesDrawn(), 3u);
}

// The real program with settings and recent files made to hurt it: nested past the XML readers' depth, a key
// path of a million levels, a window of billions of pixels, a FIFO or a device as the recent files. Each time
// it starts, draws its frames and ends cleanly.
TEST(PlayerAsUser, ThePlayerRunsAndEndsWhateverItsSettingsAndRecentFilesHold) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    std::string nested = "<Kelvra>";
    for (int i = 0; i < 40000; ++i)
        nested += "<Key name=\"k\">";
    std::string million = "<Kelvra><Bool name=\"";
    for (int i = 0; i < 1000000; ++i)
        million += "a/";
    million += "x\" value=\"true\" /></Kelvra>";
    const std::string window = "<Kelvra><Key name=\"startUp\"><Key name=\"window\">"
                               "<Int name=\"width\" value=\"2147483647\" /><Int name=\"height\" value=\"2147483647\" />"
                               "</Key></Key></Kelvra>";
    const struct {
        const char* name;
        std::string settings; // empty: the player's own
        const char* recentFiles; // "fifo", "zero" or null
    } cases[] = {
        {"nested 40,000 deep", nested + "</Kelvra>", nullptr},
        {"a million levels", million, nullptr},
        {"a huge window", window, nullptr},
        {"recent files a FIFO", "", "fifo"},
        {"recent files a device", "", "zero"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders folders;
        std::vector<std::string> arguments;
        if (!c.settings.empty()) {
            const fs::path settings = folders.Root() / "settings.xml";
            std::ofstream(settings) << c.settings;
            arguments = {"-c", settings.string()};
        }
        const fs::path own = fs::path(folders.Config()) / "Kelvra" / "KelvraPlayer";
        fs::create_directories(own);
        const std::string recent = (own / "RecentFiles.tmp").string();
        const std::string kind = c.recentFiles ? c.recentFiles : "";
        if (kind == "fifo") {
            ASSERT_EQ(mkfifo(recent.c_str(), 0600), 0);
        } else if (kind == "zero") {
            ASSERT_EQ(symlink("/dev/zero", recent.c_str()), 0);
        }
        arguments.push_back(kData + "two-viewpoints.wrl");
        const fs::path output = folders.Root() / "printed.txt";
        const pid_t player = StartPlayer(arguments, output.string(), 10);
        ASSERT_GT(player, 0);
        const int status = WaitForExit(player, 120.0);
        std::ifstream in(output);
        const std::string printed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(status, 0) << printed.substr(0, 4000);
    }
}

TEST(PlayerAsUser, CtrlCAndSigtermEndTheProgramAsExitDoes) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        UserFolders folders;
        const pid_t player = StartPlayer({kData + "two-viewpoints.wrl"});
        ASSERT_GT(player, 0);
        // At the loop's first turn the start world is still to be read: the stop comes while it loads.
        ASSERT_TRUE(WaitUntilCaught(player, signal, 60.0));
        ASSERT_EQ(kill(player, signal), 0);
        EXPECT_EQ(WaitForExit(player, 30.0), 0);
        // What File > Exit saves is saved: the recent files went to the user's folder.
        bool saved = false;
        for (const auto& entry : fs::recursive_directory_iterator(folders.Config()))
            saved = saved || entry.path().filename() == "RecentFiles.tmp";
        EXPECT_TRUE(saved);
    }
}

} // namespace
