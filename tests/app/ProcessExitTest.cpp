#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "app/AppTestSupport.h"
#include "app/WindowManager.h"
#include "platform/gtk/UiFrame.h"

namespace {

// The launcher's end, in a process of its own: Shutdown leaves the window to the exit; what the session
// saved stays saved, and the window's late events reach nothing that is gone.
TEST(ProcessExit, AShutdownBeforeTheExitKeepsWhatWasSaved) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            apptest::UserFolders folders;
            apptest::ApplicationPtr app = apptest::MakeInitialized();
            app->Start(0, true);
            app->CreateMainWindow(0, core::ui::kUseDefault, core::ui::kUseDefault, 320, 240);
            core::Registry* registry = app->GetRegistry();
            const std::string recentFiles = registry->GetRecentFilesPath();
            app->LoadUrl(KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl", "", "", true, true, "");
            registry->GetWindowManager()->SetFrameLimit(2);
            app->Run();
            app->SetProcessEndsAfterShutdown();
            app->Shutdown();
            app.get_deleter().started = false;
            app.reset();
            platform::DispatchAllUiEvents();
            std::ifstream file(recentFiles, std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            std::exit(text.find("two-viewpoints.wrl\r\n") != std::string::npos ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
