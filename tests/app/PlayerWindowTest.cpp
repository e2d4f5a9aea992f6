/*
 * Drives the player's main window through its commands, messages and frames, and reads the results
 * back from the frame, the window manager, the registry and the disk. The window tests share one
 * order: user folders, application, start, main window, then a world. Frames come either from Run,
 * bounded by the frame limit set before it, or from a direct AfterFrame call that only brings the
 * interface up to date. The launcher tests fork and execute the built program instead, and judge
 * it by its exit status and its error output.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "app/AppTestSupport.h"
#include "app/History.h"
#include "platform/gtk/UiFrame.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "image/TGALoader.h"
#include "runtime/CursorManager.h"
#include "services/settings/OptionsFile.h"

namespace {

using apptest::UserFolders;
namespace fs = std::filesystem;
using namespace core::ui;

// The macro has to expand to a string literal, because the path is joined to it by literal
// concatenation at compile time.
const std::string kWorld = KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl";

// The number of distinct pixel colours of a TGA file; 0 when it cannot be read.
size_t DistinctColours(const std::string& path) {
    // The smart pointer owns the loader only; the pixel buffer it hands out is a separate
    // allocation that goes back through FreeImage.
    core::SPtr<core::TGALoader> loader(new core::TGALoader());
    uint8_t* pixels = nullptr;
    int32_t width = 0, height = 0, format = 0, mipLevels = 0;
    // A failed read gives 0, which a caller testing for more than one colour also counts as a
    // failure.
    if (!loader->LoadImage(path, pixels, width, height, format, mipLevels, 1))
        return 0;
    std::set<uint32_t> colours;
    // Two format values mean four bytes a pixel, any other is taken as three. A wrong step would
    // mix the channels of neighbouring pixels and invent colours.
    const int32_t components = format == 0x1908 || format == 0x80E1 ? 4 : 3;
    for (int32_t i = 0; i < width * height; ++i) {
        const uint8_t* p = pixels + static_cast<size_t>(i) * components;
        // Packs three bytes into one key: 255, 0, 16 becomes 0xFF0010. A fourth byte is left out,
        // so pixels that differ only there count as one colour. The channel order does not affect
        // the count.
        colours.insert(static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2]);
    }
    loader->FreeImage(pixels);
    return colours.size();
}

// One session in sequence: a load that succeeds, one that fails, a screenshot, the tool windows
// and the close. Each part starts from the state the previous one left, so the order of the blocks
// matters.
TEST(PlayerWindow, OpensAWorldDrawsItTakesAScreenshotAndShowsItsToolWindows) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    // Declared before the application, so it is destroyed after it and the folders outlast
    // whatever the application does while it ends.
    UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    // A rate far from the loading rate of 20 lets the checks below tell the two apart. Storing the
    // setting is followed by the call that makes the manager take it over.
    registry->SetSetting("config/interface/maxFPS", 1000);
    manager->ApplyMaxFrameRateSetting();

    // The launcher's road: a replacing load read by the frames, then activated. The frame that read it
    // still shows the loading scene, and the next one, which shows the world, keeps the configured pace.
    EXPECT_TRUE(app->LoadUrl(kWorld, "", "", true, true, ""));
    // The loading rate is in force as soon as LoadUrl returns, before a frame has run.
    EXPECT_EQ(manager->GetMaxFrameRate(), 20);
    // Exactly one frame: the world has been read and waits as the pending root. A higher limit
    // could run past its activation and leave nothing pending to check.
    manager->SetFrameLimit(1);
    app->Run();
    EXPECT_NE(registry->GetSceneManager()->GetPendingRoot(), nullptr);
    EXPECT_EQ(manager->GetMaxFrameRate(), 1000);
    manager->SetFrameLimit(10);
    app->Run();
    core::RootNode* current = registry->GetSceneManager()->GetCurrentRoot();
    // Fatal, because the next line goes through the pointer.
    ASSERT_NE(current, nullptr);
    EXPECT_NE(current->GetWorldUrl().find("two-viewpoints.wrl"), std::string::npos);
    EXPECT_EQ(window->GetTitle(), "Two viewpoints - Kelvra Player (64-bit)");
    EXPECT_EQ(manager->GetMaxFrameRate(), 1000) << "the configured rate is back after the load";
    ASSERT_NE(window->GetHistory(), nullptr);
    // Fatal as well: front() on an empty list is undefined.
    ASSERT_FALSE(window->GetHistory()->GetEntries().empty());
    EXPECT_NE(window->GetHistory()->GetEntries().front().find("two-viewpoints.wrl"), std::string::npos);
    EXPECT_TRUE(fs::exists(registry->GetRecentFilesPath()));

    // A world file that cannot be read is dropped by the frames, and the loading rate ends with it.
    EXPECT_TRUE(app->LoadUrl(KELVRA_TEST_DATA_DIR "/app/no-such-world.wrl", "", "", true, true, ""));
    EXPECT_EQ(manager->GetMaxFrameRate(), 20);
    // LoadUrl still returned true for the missing file, so the failure shows only once frames have
    // run: no pending root is left.
    manager->SetFrameLimit(3);
    app->Run();
    EXPECT_EQ(registry->GetSceneManager()->GetPendingRoot(), nullptr);
    EXPECT_EQ(manager->GetMaxFrameRate(), 1000);
    // Loads the readable world again, so the screenshot does not depend on what the failed load
    // left in the view.
    ASSERT_TRUE(app->LoadUrl(kWorld, "", "", true, true, ""));
    manager->SetFrameLimit(3);
    app->Run();

    const std::string shot = (folders.Root() / "shot.tga").string();
    // The name goes in before the command, and the file is looked for only after one more frame
    // has run.
    window->SetScreenshotFileName(shot);
    window->OnCommand(kCmdScreenshot);
    manager->SetFrameLimit(1);
    app->Run();
    ASSERT_TRUE(fs::exists(shot));
    // An unreadable file counts 0 colours and a merely cleared picture 1, so both fail here.
    EXPECT_GT(DistinctColours(shot), 1u) << "the world is drawn, not only the clear colour";

    window->OnCommand(kCmdOptions);
    EXPECT_TRUE(manager->IsOptionsVisible());
    // The console command is a toggle: this one opens it, and the same command after three frames
    // with both tool windows up closes it.
    window->OnCommand(kCmdConsole);
    EXPECT_TRUE(manager->IsConsoleVisible());
    manager->SetFrameLimit(3);
    app->Run();
    window->OnCommand(kCmdConsole);
    EXPECT_FALSE(manager->IsConsoleVisible());

    // Closing the window ends the loop.
    window->HandleRenderMessage(kMsgClose, 0, 0, 0);
    EXPECT_TRUE(manager->IsQuitting());
}

// No frame loop runs here. Changes in the registry and the world reach the toolbar, the indicators
// and the status bar through AfterFrame, so a check made before that call would see the old state.
TEST(PlayerWindow, TheToolbarFollowsTheWorldsNavigationEveryFrame) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    platform::UiFrame* frame = window->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetToolbarTooltip(kCmdViewAll), "View Entire Model");
    // The mode commands are numbered in a row from the first one: Walk is +0, Fly +1, Examine +2
    // and Look At +4.
    EXPECT_EQ(frame->GetToolbarTooltip(kCmdNavigationModeFirst + 4), "Look At Mode");
    // The warning indicator is there with nothing to report, and says so. (The render engine may have
    // warned about a software renderer while the window was made.)
    registry->WarningFlag() = false;
    window->AfterFrame();
    EXPECT_TRUE(frame->IsIndicatorShown(platform::UiFrame::kIndicatorWarning));
    EXPECT_EQ(frame->GetIndicatorTooltip(platform::UiFrame::kIndicatorWarning), "No Warnings");
    // WarningFlag gives a reference, so the assignment changes the registry's own flag; the
    // tooltip follows at the next AfterFrame.
    registry->WarningFlag() = true;
    window->AfterFrame();
    EXPECT_EQ(frame->GetIndicatorTooltip(platform::UiFrame::kIndicatorWarning), "Content has Warnings");
    EXPECT_EQ(frame->GetStatusText(2), "");

    // Only EXAMINE is allowed: the frame greys the other modes without the Navigation menu being opened.
    ASSERT_TRUE(window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/examine-only.x3dv", "", "", true, false, ""));
    window->AfterFrame();
    EXPECT_FALSE(frame->IsEnabled(kCmdNavigationModeFirst)) << "Walk";
    EXPECT_FALSE(frame->IsEnabled(kCmdNavigationModeFirst + 1)) << "Fly";
    EXPECT_TRUE(frame->IsEnabled(kCmdNavigationModeFirst + 2)) << "Examine";
    EXPECT_TRUE(frame->IsChecked(kCmdNavigationModeFirst + 2));
    // Its hiding list names no button, and still locks the toolbar until the next world.
    EXPECT_TRUE(window->GetToolbar().IsLocked());
    // Loading a world without such a list has to undo both effects: the toolbar lock goes and Walk
    // can be chosen again.
    ASSERT_TRUE(window->LoadUrl(kWorld, "", "", true, false, ""));
    window->AfterFrame();
    EXPECT_FALSE(window->GetToolbar().IsLocked());
    EXPECT_TRUE(frame->IsEnabled(kCmdNavigationModeFirst));

    // Icons alone is saved at once, not only at the exit.
    window->OnCommand(kCmdToolbarIcons);
    // A fresh registry filled from the file shows what is on disk. The live registry would hold
    // the new value even if nothing had been written.
    core::Registry saved;
    ASSERT_TRUE(core::ReadOptionsFile(registry->GetConfigFile(), saved));
    // Starts as the opposite of the expected value, so a lookup that leaves it untouched is caught
    // by the last check.
    bool text = true;
    EXPECT_TRUE(saved.GetSetting("config/toolbar/showText", text));
    EXPECT_FALSE(text);
    window->Close();
}

// The Viewpoints menu is rebuilt as its viewpoints change; what a world removed from it stays out of the bar.
// Without recordings only the tour is greyed; the accelerator texts read as written.
TEST(PlayerWindow, TheRebuiltViewpointsMenuKeepsTheWorldsRemovals) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    platform::UiFrame* frame = window->GetFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(window->LoadUrl(kWorld, "", "", true, false, ""));
    window->AfterFrame();
    EXPECT_TRUE(frame->HasMenuItem(kCmdNewViewpoint));
    EXPECT_TRUE(frame->IsEnabled(kCmdExportViewpoints));
    EXPECT_FALSE(frame->IsEnabled(kCmdViewpointTour));
    // Pairs a command with the shortcut text its menu item shows; the empty text expects Reload to
    // have none.
    struct Shown {
        int id;
        const char* keys;
    } const shown[] = {{kCmdFullScreen, "Alt+Enter"}, {kCmdConsole, "Ctrl+Shift+C"},
                       {kCmdNewViewpoint, "Ctrl+V"}, {kCmdNextViewpoint, "Page Down"}, {kCmdReload, ""}};
    for (const Shown& s : shown)
        EXPECT_EQ(frame->GetAcceleratorText(s.id), s.keys) << s.id;

    ASSERT_TRUE(window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/no-recording-menus.x3dv", "", "", true, false, ""));
    // Several frames, since a rebuild in a later one could bring the removed items back. The first
    // viewpoint's item has to stay, which shows that the menu itself is there and only the named
    // items are missing.
    for (int frames = 0; frames < 3; ++frames) {
        window->AfterFrame();
        for (int id : {kCmdNewViewpoint, kCmdExportViewpoints, kCmdViewpointTour})
            EXPECT_FALSE(frame->HasMenuItem(id)) << id << " after frame " << frames;
        EXPECT_TRUE(frame->HasMenuItem(kCmdFirstViewpoint));
    }
    // Moving to another viewpoint is a further occasion for a rebuild, and the removal has to
    // survive that too.
    window->OnCommand(kCmdNextViewpoint);
    window->AfterFrame();
    EXPECT_FALSE(frame->HasMenuItem(kCmdNewViewpoint)) << "the bound viewpoint changed";
    window->Close();
}

// Loads a world that trims the interface and then one that does not, and compares both with the
// untouched state. The menu checks directly follow LoadUrl, so the menus have to be rebuilt within
// that call.
TEST(PlayerWindow, BuildsItsMenusToolbarAndStatusBarFromTheWorld) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    platform::UiFrame* frame = window->GetFrame();
    ASSERT_NE(frame, nullptr);
    // Labels keep the underscore that marks the mnemonic letter in GTK. Comparing whole vectors
    // fixes the order of the menus as well as their presence.
    const std::vector<std::string> menus = {"_File", "_View", "_Navigation", "View_points", "_Tools", "_Recording", "_Help"};
    EXPECT_EQ(frame->GetMenuBarLabels(), menus);
    EXPECT_GT(frame->GetToolbarButtonCount(), 10u);

    // A world that removes menus and buttons, then one that does not: everything is back.
    ASSERT_TRUE(window->LoadUrl(KELVRA_TEST_DATA_DIR "/app/viewpoint-menu.x3dv", "", "", true, false, ""));
    EXPECT_EQ(frame->GetMenuBarLabels(),
              (std::vector<std::string>{"_File", "_View", "_Navigation", "View_points", "_Recording", "_Help"}));
    EXPECT_FALSE(frame->HasCommand(kCmdConsole));
    EXPECT_TRUE(frame->HasCommand(kCmdSceneHelp));
    EXPECT_TRUE(frame->HasCommand(kCmdViewpointFirst + 2)) << "the viewpoint items are built";
    // Counted while the world's removals are in force; the next world has to bring back exactly
    // one button more.
    const size_t buttons = frame->GetToolbarButtonCount();
    window->OnCommand(kCmdNextViewpoint);
    window->AfterFrame();
    EXPECT_TRUE(frame->IsChecked(kCmdViewpointFirst + 1)) << "the bound viewpoint is marked";
    ASSERT_TRUE(window->LoadUrl(kWorld, "", "", true, false, ""));
    EXPECT_EQ(frame->GetMenuBarLabels(), menus);
    EXPECT_TRUE(frame->HasCommand(kCmdConsole));
    EXPECT_EQ(frame->GetToolbarButtonCount(), buttons + 1);
    // The third viewpoint belonged to the previous world, so its command must not stay selectable.
    EXPECT_FALSE(frame->IsEnabled(kCmdViewpointFirst + 2));

    // Text set in the registry waits for AfterFrame to reach the status bar, while the update
    // indicator below appears directly from SetUpdateInfo.
    registry->SetStatusText("Over the box");
    window->AfterFrame();
    EXPECT_EQ(frame->GetStatusText(1), "Over the box");
    EXPECT_FALSE(frame->IsIndicatorShown(platform::UiFrame::kIndicatorUpdate));
    window->SetUpdateInfo("5.1.0", "https://example.invalid/kelvra.deb");
    EXPECT_TRUE(frame->IsIndicatorShown(platform::UiFrame::kIndicatorUpdate));

    // A script's request to hide or show the pointer reaches the view's cursors at the window's next update.
    ASSERT_NE(window->GetCursorManager(), nullptr);
    for (const bool hide : {true, false}) {
        // Assigned, not combined, so one request is pending per pass. Hiding comes first, so the
        // second pass proves that the pointer comes back.
        registry->pendingRequests =
            hide ? core::Registry::kRequestHideCursor : core::Registry::kRequestShowCursor;
        window->ProcessUIRequests();
        EXPECT_EQ(window->GetCursorManager()->IsHidden(), hide);
    }

    // The toolbar's text-only mode is kept in the settings for the next start.
    window->OnCommand(kCmdToolbarText);
    // Switches the toolbar off after its mode was changed, so the text-only choice has to be kept
    // even with the bar hidden.
    window->OnCommand(kCmdToolbar);
    EXPECT_FALSE(frame->IsChecked(kCmdToolbar));
    window->Close();
    bool bitmaps = true;
    EXPECT_TRUE(registry->GetSetting("config/toolbar/showBitmaps", bitmaps));
    EXPECT_FALSE(bitmaps);
}

// Runs the real program in a child process, so its own startup and exit are covered and not just
// the classes behind them.
TEST(Launcher, RunsAWorldForSomeFramesAndExitsWithZero) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    UserFolders folders;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Set after the fork, so only the child sees it. The waitpid below has no timeout and
        // relies on the program ending by itself.
        setenv("KELVRA_FRAME_LIMIT", "20", 1);
        // The program is checked for its exit, not for the toolkit's leaks (the in-process test owns those).
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(KELVRA_PLAYER_PROGRAM, KELVRA_PLAYER_PROGRAM, kWorld.c_str(), static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit skips the exit handlers and buffers copied from the
        // test process, and 127 fails the status check in the parent.
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code means something only for a normal exit; death by a signal stops the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The program is copied alone into a new folder and started without a library path, so it cannot
// find its engine. It needs no display, which is why the display check is absent.
TEST(Launcher, WithoutItsEngineSaysSoAndStillExitsWithZero) {
    UserFolders folders;
    const fs::path alone = folders.Root() / "bin" / "KelvraPlayer";
    fs::create_directories(alone.parent_path());
    fs::copy_file(KELVRA_PLAYER_PROGRAM, alone);
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Sends the child's standard error into the pipe; the redirection survives execl.
        dup2(pipeEnds[1], 2);
        close(pipeEnds[0]);
        unsetenv("DISPLAY");
        unsetenv("LD_LIBRARY_PATH");
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(alone.c_str(), alone.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to drop its write end, or read would wait forever for an end of file that its
    // own descriptor holds back.
    close(pipeEnds[1]);
    std::string output;
    char buffer[256];
    // Reads until end of file or an error. The chunks have no terminating zero, so their length is
    // passed along. Draining the pipe before waitpid keeps a talkative child from blocking on a
    // full pipe.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof(buffer))) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The blank after the library name belongs to the match, so the message has to go on after the
    // name.
    EXPECT_NE(output.find("Unable to load libKelvraEngine.so "), std::string::npos) << output;
}

} // namespace
