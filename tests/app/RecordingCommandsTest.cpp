/*
 * Drives the recorder through the window's Record, Pause, Stop and Screenshot commands and checks
 * the menu marks, the world's time and the files that result. The recorder's fields are set first,
 * the command follows, and Run then draws a limited number of frames, which are what gets
 * captured. Stills are read back through a TGA helper and a video through the movie decoder. The
 * last test needs no window, as it checks only how a screenshot's file name is completed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

#include "app/AppTestSupport.h"
#include "app/MainWindow.h"
#include "app/WindowManager.h"
#include "app/WindowMessages.h"
#include "core/module/RenderEngineBase.h"
#include "core/scene/SceneManagerBase.h"
#include "image/TGALoader.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "media/video/Recorder.h"
#include "platform/gtk/UiFrame.h"

namespace {

namespace fs = std::filesystem;
using namespace core::ui;

const std::string kRecordedWorld = KELVRA_TEST_DATA_DIR "/app/two-viewpoints.wrl";

// A TGA file's pixels, top row first, as packed RGB; empty when it cannot be read.
std::vector<uint8_t> ReadTga(const std::string& path, int32_t& width, int32_t& height) {
    core::SPtr<core::TGALoader> loader(new core::TGALoader());
    uint8_t* pixels = nullptr;
    int32_t format = 0, mipLevels = 0;
    // Cleared first, so a failed read cannot leave the size of an earlier picture in the caller's
    // variables.
    width = height = 0;
    if (!loader->LoadImage(path, pixels, width, height, format, mipLevels, 1))
        return {};
    // Copies before the loader's buffer is freed. The length assumes three bytes a pixel, as the
    // format is not looked at: 64 by 48 gives 9216 bytes.
    std::vector<uint8_t> rgb(pixels, pixels + static_cast<size_t>(width) * height * 3);
    loader->FreeImage(pixels);
    return rgb;
}

// The Recording menu's marks: Record, Pause, Stop.
std::array<bool, 3> RecordingMarks(core::MainWindow& window) {
    // Read from the frame's menu items and not from the recorder, so the tests notice when the two
    // drift apart.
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

    // A reference to the window's own recorder, so the fields set here are the ones the commands
    // work with.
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
    // Four frames at 25 a second move the world by 0.16 seconds. Stills are numbered from zero, so
    // the fourth is im000003.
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
    // Frames are still drawn during the pause, but the count has to stay at 4.
    manager->SetFrameLimit(2);
    app->Run();
    EXPECT_EQ(recorder.GetFrameCount(), 4);
    // A second Pause resumes the recording: the mark returns to Record.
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
    // Stopped before the decoder opens the file, so that it reads a finished video.
    window->OnCommand(kCmdStop);
    core::FFmpegMovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(nullptr, recorder.videoFileName));
    EXPECT_EQ(decoder.GetWidth(), 64);
    EXPECT_EQ(decoder.GetHeight(), 48);
    // Five frames at 25 a second last 0.2 seconds. One frame is 0.04, so a lost or doubled one
    // falls outside the tolerance.
    EXPECT_NEAR(decoder.GetDuration(), 5.0 / 25, 0.01);
    window->HandleRenderMessage(kMsgClose, 0, 0, 0);
}

TEST(RecordingCommands, ARecordingResizesTheViewToItsFrameSizeWhenAsked) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    apptest::UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 700, 560));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    // Recorded from before the first drawn frame.
    ASSERT_TRUE(app->LoadUrl(kRecordedWorld, "", "", true, true, ""));
    int viewWidth = 0, viewHeight = 0;
    window->GetFrame()->GetViewSize(viewWidth, viewHeight);
    // A view already 320 wide would make the resize check below pass without a resize.
    ASSERT_NE(viewWidth, 320);

    core::Recorder& recorder = *window->GetRecorder();
    recorder.outputType = core::Recorder::kNumberedStills;
    recorder.stillsFolder = (folders.Root() / "stills").string();
    recorder.width = 320;
    recorder.height = 240;
    recorder.resizePlayerWindow = true;
    window->OnCommand(kCmdRecord);
    ASSERT_TRUE(recorder.IsCapturing());
    // Measured straight after the command: the view has its new size before the first recorded
    // frame is drawn.
    window->GetFrame()->GetViewSize(viewWidth, viewHeight);
    EXPECT_EQ(viewWidth, 320);
    EXPECT_EQ(viewHeight, 240);
    EXPECT_EQ(window->GetWidth(), 320);
    EXPECT_EQ(window->GetHeight(), 240);
    manager->SetFrameLimit(2);
    app->Run();
    window->OnCommand(kCmdStop);
    int32_t width = 0, height = 0;
    // The second of the two frames, read to show that the size holds beyond the first.
    EXPECT_FALSE(ReadTga((folders.Root() / "stills" / "im000001.tga").string(), width, height).empty());
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 240);
    // Stopping leaves the window as the recording made it.
    window->GetFrame()->GetViewSize(viewWidth, viewHeight);
    EXPECT_EQ(viewWidth, 320);
    EXPECT_EQ(viewHeight, 240);

    // Without the setting the window keeps its size; the frames have theirs all the same.
    recorder.resizePlayerWindow = false;
    // Differs from the 320 by 240 view, so the file's size tells whether the frame followed the
    // recorder or the window.
    recorder.width = 400;
    recorder.height = 300;
    window->OnCommand(kCmdRecord);
    manager->SetFrameLimit(1);
    app->Run();
    window->OnCommand(kCmdStop);
    window->GetFrame()->GetViewSize(viewWidth, viewHeight);
    EXPECT_EQ(viewWidth, 320);
    EXPECT_EQ(viewHeight, 240);
    // Numbering starts again at zero, so this file replaces the first still of the earlier 320 by
    // 240 recording; its new size shows that it was rewritten.
    EXPECT_FALSE(ReadTga((folders.Root() / "stills" / "im000000.tga").string(), width, height).empty());
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    window->HandleRenderMessage(kMsgClose, 0, 0, 0);
}

TEST(RecordingCommands, TheScreenshotCommandSavesTheNextDrawnFrameThroughTheRecorder) {
    if (!apptest::HasDisplay())
        GTEST_SKIP() << "no X display";
    apptest::UserFolders folders;
    apptest::ApplicationPtr app = apptest::MakeInitialized();
    ASSERT_TRUE(app->Start(0, true));
    ASSERT_TRUE(app->CreateMainWindow(0, kUseDefault, kUseDefault, 480, 400));
    core::Registry* registry = app->GetRegistry();
    auto* window = static_cast<core::MainWindow*>(app->GetMainWindow());
    core::WindowManager* manager = registry->GetWindowManager();
    ASSERT_TRUE(app->LoadUrl(KELVRA_TEST_DATA_DIR "/app/box-above.wrl", "", "", true, true, ""));
    manager->SetFrameLimit(3);
    app->Run();

    core::Recorder& recorder = *window->GetRecorder();
    recorder.frameRate = 25;
    // The test does not create the "shots" folder, so saving the picture has to.
    const std::string shot = (folders.Root() / "shots" / "shot.tga").string();
    window->SetScreenshotFileName(shot);
    window->OnCommand(kCmdScreenshot);
    EXPECT_TRUE(recorder.IsSnapshotPending());
    EXPECT_FALSE(fs::exists(shot)) << "written by the next drawn frame, not by the command";
    manager->SetFrameLimit(1);
    app->Run();
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_EQ(recorder.GetSnapshotFileName(), shot);
    // The snapshot counts as a recording of one frame: 1/25 gives the 0.04 in the text.
    EXPECT_EQ(registry->GetStatusText(), "frame: 1 time: 0.04");

    // The file holds what the view shows: the same frame read back from the engine, rows in picture order.
    int32_t width = 0, height = 0;
    const std::vector<uint8_t> saved = ReadTga(shot, width, height);
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(width, window->GetWidth());
    EXPECT_EQ(height, window->GetHeight());
    core::RenderEngineBase* engine = registry->GetMainRenderEngine();
    std::vector<uint8_t> shown;
    {
        // Holds the scene still while it is rendered by hand; the braces release the lock before
        // the comparison. The engine's context is made current before the other engine calls.
        std::lock_guard<std::recursive_mutex> lock(registry->GetSceneManager()->GetSceneLock());
        engine->MakeCurrent();
        engine->SetCaptureFormat(0x1907);
        engine->SetCapture(true, width, height);
        engine->BeginFrame();
        engine->RenderFrame();
        int w = 0, h = 0;
        // The buffer is the engine's, so it is copied before capturing is switched off. With no
        // picture or another size, `shown` stays empty and the size check below fails.
        if (const uint8_t* pixels = engine->GetCapturedFrame(w, h); pixels && w == width && h == height)
            shown.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
        // Ends the capture and hands the engine the window's own size again.
        engine->SetCapture(false, window->GetWidth(), window->GetHeight());
    }
    ASSERT_EQ(shown.size(), saved.size());
    const size_t row = static_cast<size_t>(width) * 3;
    size_t differing = 0;
    for (int32_t y = 0; y < height; ++y)
        differing += std::memcmp(saved.data() + row * y, shown.data() + row * (height - 1 - y), row) != 0;
    EXPECT_EQ(differing, 0u);
    // The box is in the upper half of the picture: the top row-band differs from the bottom one.
    EXPECT_NE(std::memcmp(saved.data() + row * (height / 4), saved.data() + row * (height * 3 / 4), row), 0);
    window->HandleRenderMessage(kMsgClose, 0, 0, 0);
}

TEST(RecordingCommands, AScreenshotNameWithoutExtensionTakesTheChosenFilters) {
    // Filter 0 adds .jpg and filter 1 .tga, but only where the last part of the path has no
    // extension: the dot in the folder "a.b" does not count, and "shot.png" keeps its own. An
    // empty name, as from a cancelled choice, stays empty.
    const struct {
        const char* chosen;
        int filter;
        const char* name;
    } names[] = {{"shot", 0, "shot.jpg"},
                 {"shot", 1, "shot.tga"},
                 {"/home/a.b/shot", 1, "/home/a.b/shot.tga"},
                 {"shot.png", 1, "shot.png"},
                 {"", 0, ""}};
    for (const auto& n : names)
        EXPECT_EQ(core::MainWindow::ScreenshotFileNameFor(n.chosen, n.filter), n.name) << n.chosen;
}

} // namespace
