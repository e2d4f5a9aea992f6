#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "media/video/Recorder.h"
#include "platform/gtk/UiFrame.h"

namespace {

namespace fs = std::filesystem;
using namespace core::ui;

const std::string kRecordedWorld = KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl";

// The Recording menu's marks: Record, Pause, Stop.
std::array<bool, 3> RecordingMarks(core::MainWindow& window) {
    platform::UiFrame* frame = window.GetFrame();
    return {frame->IsChecked(kCmdRecord), frame->IsChecked(kCmdPause), frame->IsChecked(kCmdStop)};
}

TEST(RecordingCommands, RecordPauseAndStopDriveTheRecorderAndItsMarks) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    apptest::UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 320, 240));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    ASSERT_TRUE(app->LoadUrl(kRecordedWorld, "", "", true, true, ""));
    manager->SetFrameLimit(3);
    app->Run();

    core::Recorder& recorder = *window->GetRecorder();
    recorder.outputType = core::Recorder::kNumberedStills;
    recorder.stillsFolder = (folders.Root() / "stills").string();
    recorder.width = 64;
    recorder.height = 48;
    recorder.frameRate = 25;
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{false, false, true}));
    window->OnCommand(kCmdRecord);
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{true, false, false}));
    const double before = registry->GetEventTime();
    manager->SetFrameLimit(4);
    app->Run();
    // The world is sampled at the recording's rate, however fast the frames were drawn.
    EXPECT_NEAR(registry->GetEventTime() - before, 4.0 / 25, 1e-6);
    EXPECT_EQ(recorder.GetFrameCount(), 4);
    EXPECT_TRUE(fs::exists(folders.Root() / "stills" / "im000003.tga"));

    window->OnCommand(kCmdPause);
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{false, true, false}));
    window->OnCommand(kCmdRecord); // nothing while paused
    EXPECT_TRUE(recorder.IsPaused());
    manager->SetFrameLimit(2);
    app->Run();
    EXPECT_EQ(recorder.GetFrameCount(), 4);
    window->OnCommand(kCmdPause);
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{true, false, false}));
    window->OnCommand(kCmdStop);
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{false, false, true}));
    window->OnCommand(kCmdStop); // refused: the marks stay
    EXPECT_EQ(RecordingMarks(*window), (std::array<bool, 3>{false, false, true}));

    // A video of the window's frames reads back at the recorded size.
    recorder.outputType = core::Recorder::kAviVideo;
    recorder.videoFileName = (folders.Root() / "take.avi").string();
    window->OnCommand(kCmdRecord);
    ASSERT_TRUE(recorder.IsCapturing());
    manager->SetFrameLimit(5);
    app->Run();
    window->OnCommand(kCmdStop);
    core::FFmpegMovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(nullptr, recorder.videoFileName));
    EXPECT_EQ(decoder.GetWidth(), 64);
    EXPECT_EQ(decoder.GetHeight(), 48);
    EXPECT_NEAR(decoder.GetDuration(), 5.0 / 25, 0.01);
    window->HandleRenderMessage(kMsgClose, 0, 0, 0);
}

} // namespace
