/*
 * Runs a Recorder without real graphics or dialogs: a stub engine supplies grey frames, a scripted
 * host answers the questions, and output goes to a temporary folder. Starting a recording switches
 * the engine's capture on at the wanted size; each drawn frame is then handed to the recorder,
 * which stores it and updates the status text in the registry. The tests check the files, the
 * counters and the state left in engine and host, since ending a recording must also switch off
 * capture and the fixed time step.
 */
#include "core/module/RenderEngineBase.h"
#include "image/ImageLoaders.h"
#include "media/video/AVIEncoder.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "media/video/Recorder.h"
#include "services/Registry.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace core {
namespace {

using test::TempFolder;

// An engine that "renders" a grey frame of the capture size whose level grows by 8 every read-back, and
// records what capture it was asked for.
class CaptureEngine : public RenderEngineBase {
public:
    using RenderEngineBase::RenderEngineBase;
    void ResetCaches() override {}
    bool Initialize(uintptr_t, int, int) override { return true; }
    bool IsInitialized() override { return true; }
    bool Release() override { return true; }
    void ReleasePreprocessState() override {}
    void MakeCurrent() override {}
    void SwapBuffers() override {}
    void Resize(int, int) override {}
    void UpdateCaches() override {}
    void BeginFrame() override {}
    // The level depends on how many frames were captured, not on time: the sixth holds 8 * 5 = 40
    // in all three channels. The cast wraps, so the 33rd is 0 again. Frames drawn with capture off
    // leave the counter alone.
    void RenderFrame() override {
        if (capture && !failReadBack)
            pixels.assign(static_cast<size_t>(width) * height * 3, static_cast<uint8_t>(8 * drawn++));
    }
    void ApplySettings() override {}
    int GetTexturesEnabled() override { return 1; }
    void SetTexturesEnabled(int) override {}
    // Dropping the old pixels keeps a frame of a former size from being handed out with the new
    // width and height; until the next RenderFrame there is nothing to read back.
    void SetCapture(bool on, int w, int h) override {
        capture = on;
        width = w;
        height = h;
        pixels.clear();
    }
    const uint8_t* GetCapturedFrame(int& w, int& h) override {
        w = width;
        h = height;
        return capture && !pixels.empty() ? pixels.data() : nullptr;
    }
    void SetCaptureFormat(uint32_t f) override { format = f; }
    void SetSeparateSpecularColor(bool) override {}
    void SetSRGBFramebuffer(bool) override {}
    void SetOcclusionEnabled(int) override {}
    int GetOcclusionEnabled() override { return 0; }
    void BuildCaches(NodeBase*) override {}
    int GetFreeVertexBufferMemory() override { return 0; }
    int GetFreeTextureMemory() override { return 0; }
    int GetFreeRenderbufferMemory() override { return 0; }

    bool capture = false;
    // Stops new pixels from being made but keeps those already there, so it yields a null frame
    // only when set between SetCapture and the first draw.
    bool failReadBack = false;
    int width = 0;
    int height = 0;
    uint32_t format = 0;
    int drawn = 0;
    std::vector<uint8_t> pixels;
};

// Dialog answers set by the test; every question asked is counted.
class ScriptedHost : public RecorderHost {
public:
    std::string AskFolder(const std::string&) override {
        ++folderAsked;
        return folder;
    }
    std::string AskSaveFileName(const std::string& title, const std::string&, const std::string&) override {
        lastTitle = title;
        ++saveAsked;
        return saveName;
    }
    bool AskYesNo(const std::string&, const std::string&) override {
        ++overwriteAsked;
        return overwrite;
    }
    std::string AskSnapshotFileName() override { return snapshotName; }
    void SetFixedTimeStep(bool on) override { fixedStep = on; }
    // Differs from the fixture's 32 x 16, so the size the engine was asked for shows whether the
    // view or the recorder's own settings decided it.
    void GetViewportSize(int& w, int& h) override {
        w = 40;
        h = 20;
    }

    std::string folder, saveName, snapshotName, lastTitle;
    bool overwrite = false;
    bool fixedStep = false;
    int folderAsked = 0, saveAsked = 0, overwriteAsked = 0;
};

class RecorderTest : public ::testing::Test {
protected:
    RecorderTest() : engine(&registry), recorder(&registry, &host) {
        RegisterImageLoaders(registry);
        recorder.SetRenderEngine(&engine);
        recorder.width = 32;
        recorder.height = 16;
        recorder.frameRate = 60;
    }
    // Draws before processing, as ProcessFrame needs the pixels of the frame just drawn; the other
    // way round the first call would find none and end the recording.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.RenderFrame();
            recorder.ProcessFrame(&engine);
        }
    }

    // Order matters: members are built from top to bottom and destroyed in reverse, so the
    // registry and host, whose addresses the recorder is given, outlive it.
    TempFolder folder;
    Registry registry;
    CaptureEngine engine;
    ScriptedHost host;
    Recorder recorder;
};

TEST_F(RecorderTest, NumberedStillsRunFromZeroInTheFolderAskedOnce) {
    recorder.outputType = Recorder::kNumberedStills;
    host.folder = folder / "stills";
    ASSERT_TRUE(recorder.Start());
    EXPECT_FALSE(recorder.Start()); // already capturing
    EXPECT_TRUE(host.fixedStep);
    EXPECT_EQ(engine.format, 0x1907u); // red first
    EXPECT_EQ(engine.width, 32);
    Frames(3);
    EXPECT_EQ(registry.GetStatusText(), "frame: 3 time: 0.05");
    for (const char* name : {"im000000.tga", "im000001.tga", "im000002.tga"})
        EXPECT_GT(std::filesystem::file_size(host.folder + "/" + name), 32u * 16 * 3) << name;
    // Pause keeps the count; Stop resets it and the next run starts at im000000 again without asking.
    ASSERT_TRUE(recorder.TogglePause());
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_FALSE(host.fixedStep);
    EXPECT_FALSE(engine.capture);
    // Capture is off during the pause, so these two frames draw no pixels and must not count; the
    // next still is therefore im000003.
    Frames(2);
    EXPECT_EQ(recorder.GetFrameCount(), 3);
    ASSERT_TRUE(recorder.TogglePause());
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(host.folder + "/im000003.tga"));
    EXPECT_TRUE(recorder.Stop());
    EXPECT_FALSE(recorder.Stop());
    EXPECT_FALSE(recorder.TogglePause());
    recorder.useJpeg = true;
    ASSERT_TRUE(recorder.Start());
    Frames(1);
    EXPECT_TRUE(std::filesystem::exists(host.folder + "/im000000.jpg"));
    EXPECT_EQ(host.folderAsked, 1);
    // Six digits are a minimum width: a seven-digit number is written in full, not cut.
    EXPECT_EQ(recorder.StillPath(1234567), host.folder + "/im1234567.jpg");
}

TEST_F(RecorderTest, AVideoAsksBeforeOverwritingAndReadsBack) {
    recorder.outputType = Recorder::kAviVideo;
    // FFV1 is lossless, so little beyond colour conversion can shift the grey level checked after
    // decoding.
    recorder.aviCodec = "ffv1";
    recorder.frameRate = 10;
    // A cancelled save dialog leaves the recorder idle.
    EXPECT_FALSE(recorder.Start());
    EXPECT_FALSE(recorder.IsCapturing());
    host.saveName = folder / "take";
    ASSERT_TRUE(recorder.Start());
    EXPECT_EQ(host.lastTitle, "Select AVI-video file name...");
    EXPECT_EQ(recorder.videoFileName, folder / "take.avi");
    EXPECT_EQ(engine.format, 0x80E0u); // blue first
    Frames(10);
    EXPECT_EQ(registry.GetStatusText(), "frame: 10 time: 1");
    ASSERT_TRUE(recorder.Stop());
    FFmpegMovieDecoder decoder;
    ASSERT_TRUE(decoder.Open(nullptr, folder / "take.avi"));
    EXPECT_EQ(decoder.GetWidth(), 32);
    EXPECT_NEAR(decoder.GetDuration(), 1.0, 0.05);
    float out = 0;
    // At 10 frames per second 0.52 s lies within the frame shown from 0.5 to 0.6 s, index 5, drawn
    // at level 40. Any channel would do for the check, as the picture is grey.
    ASSERT_TRUE(decoder.UpdateFrame(true, false, 0.52f, false, out));
    EXPECT_NEAR(decoder.GetFrameData()[1], 8 * 5, 2);

    // The file exists now: "No" asks for a new name, and cancelling that leaves everything idle.
    host.saveName.clear();
    EXPECT_FALSE(recorder.Start());
    EXPECT_EQ(host.overwriteAsked, 1);
    EXPECT_FALSE(recorder.IsCapturing());
    // "Yes" overwrites under the same name without a save dialog.
    host.overwrite = true;
    const int saves = host.saveAsked;
    ASSERT_TRUE(recorder.Start());
    EXPECT_EQ(host.saveAsked, saves);
    EXPECT_TRUE(recorder.Stop());
}

TEST_F(RecorderTest, WmvNamesAndRefusedOutputs) {
    recorder.outputType = Recorder::kWmvVideo;
    host.saveName = folder / "clip.WMV";
    ASSERT_TRUE(recorder.Start());
    // The upper-case ending is not taken for the wanted extension, so a second one is added.
    EXPECT_EQ(recorder.wmvFileName, folder / "clip.WMV.wmv");
    Frames(3);
    EXPECT_TRUE(recorder.Stop());
    FFmpegMovieDecoder decoder;
    EXPECT_TRUE(decoder.Open(nullptr, recorder.wmvFileName));

    // H.264 has no encoder: the start fails and says why; the AVI name is the one it shares.
    recorder.outputType = Recorder::kH264Video;
    host.saveName = folder / "movie";
    EXPECT_FALSE(recorder.Start());
    // The name is asked for and stored before the format is refused, so it stays set after the
    // failed start.
    EXPECT_EQ(recorder.videoFileName, folder / "movie.mpeg");
    EXPECT_EQ(registry.GetStatusText(), "H.264 output is not supported");
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_FALSE(host.fixedStep);

    // A frame rate of 0 never reaches the frame loop's division.
    recorder.outputType = Recorder::kNumberedStills;
    // With the folder given no dialog is needed, so an unanswered one cannot be the cause of the
    // refusal below.
    recorder.stillsFolder = folder.Path();
    recorder.frameRate = 0;
    EXPECT_FALSE(recorder.Start());
    EXPECT_EQ(recorder.GetStepFrameRate(), 1);
}

TEST_F(RecorderTest, ASnapshotCountsAsOneFrameAndEndsCapture) {
    recorder.frameRate = 60;
    host.snapshotName = folder / "shot.tga";
    recorder.TakeSnapshot();
    EXPECT_TRUE(recorder.IsCapturing());
    EXPECT_FALSE(host.fixedStep);
    EXPECT_EQ(engine.width, 40); // the view's size
    Frames(1);
    EXPECT_FALSE(recorder.IsSnapshotPending());
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_FALSE(engine.capture);
    EXPECT_TRUE(std::filesystem::exists(folder / "shot.tga"));
    EXPECT_EQ(recorder.GetSnapshotFileName(), folder / "shot.tga");
    EXPECT_EQ(registry.GetStatusText(), "frame: 1 time: 0.0166667");

    // A still that cannot be written logs and does not count.
    host.snapshotName = "/proc/no/such/place/shot.tga";
    recorder.TakeSnapshot();
    Frames(1);
    EXPECT_NE(registry.GetLogText().find("Unable to create dir: "), std::string::npos);
    // The first snapshot had brought the count to 1; zero shows that a new request starts counting
    // afresh.
    EXPECT_EQ(recorder.GetFrameCount(), 0);
}

TEST_F(RecorderTest, AFrameWithoutPixelsEndsTheRecording) {
    recorder.outputType = Recorder::kNumberedStills;
    recorder.stillsFolder = folder.Path();
    ASSERT_TRUE(recorder.Start());
    // Set after Start, which cleared the pixels through SetCapture, and before the first draw, so
    // GetCapturedFrame returns null on the very first frame.
    engine.failReadBack = true;
    Frames(1);
    EXPECT_FALSE(recorder.IsCapturing());
    EXPECT_FALSE(recorder.IsPaused());
    EXPECT_FALSE(host.fixedStep);
    EXPECT_FALSE(engine.capture);
}

} // namespace
} // namespace core
