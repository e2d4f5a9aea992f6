/*
 * Records short generated clips through the video encoders and reads them back with the FFmpeg
 * decoder. Frame makes pictures whose grey level tells their number, Record takes an encoder from
 * its parameters to its closed file, and Pixel samples what the decoder shows, so a test can tell
 * which frame it got. Other tests cover file names, settings that must be refused, and the choice
 * of a loader through the registry. The files lie in a temporary folder that belongs to the
 * fixture.
 */
#include "core/module/ImageFormat.h"
#include "core/module/SPtr.h"
#include "media/MediaModules.h"
#include "media/video/AVIEncoder.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "services/Registry.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>

namespace core {
namespace {

using test::TempFolder;

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFrames = 30;

// Frame i: a grey level of 8 x i over the whole picture, with the bottom rows (first in the buffer)
// pure blue, so that row order and channel order both show.
std::vector<uint8_t> Frame(int index) {
    // The grey level has to fit a byte: the last frame, 29, gives 232, while a frame 32 would wrap
    // to 0 and look like the first.
    std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * kHeight * 3, static_cast<uint8_t>(8 * index));
    for (size_t i = 0; i < static_cast<size_t>(kWidth) * 8; ++i) {
        bgr[i * 3] = 255;
        bgr[i * 3 + 1] = 0;
        bgr[i * 3 + 2] = 0;
    }
    return bgr;
}

// The order matters: parameters and name are set before Open, and Close finishes the file. A false
// answer from any step ends the recording at once, so after a failed Open no frame is written and
// Close is left to the caller.
bool Record(VideoEncoderBase& encoder, const VideoEncoderParameters& parameters, const std::string& path) {
    encoder.SetParameters(parameters);
    encoder.SetFileName(path);
    if (!encoder.Open())
        return false;
    for (int i = 0; i < kFrames; ++i)
        if (!encoder.WriteFrame(Frame(i).data()))
            return false;
    return encoder.Close();
}

// The B, G, R of a pixel of the frame on show, counted from the top row.
std::array<int, 3> Pixel(FFmpegMovieDecoder& decoder, int x, int y) {
    // The decoder's picture has four bytes a pixel and its top row first, whereas Frame fills
    // three bytes a pixel from the bottom row up.
    const uint8_t* p = decoder.GetFrameData() + (static_cast<size_t>(y) * decoder.GetWidth() + x) * 4;
    return {p[0], p[1], p[2]};
}

class VideoRecordingTest : public ::testing::Test {
protected:
    // An empty codec name leaves the choice to the encoder.
    AVIParameters Parameters(const std::string& codec = "") {
        AVIParameters p;
        p.width = kWidth;
        p.height = kHeight;
        p.frameRate = 30;
        p.codec = codec;
        return p;
    }

    TempFolder folder;
};

TEST_F(VideoRecordingTest, AnAviRecordingPlaysBackFrameByFraction) {
    AVIEncoder encoder;
    // The name is given without an ending; the encoder adds .avi, as the check of GetFileName
    // below shows.
    ASSERT_TRUE(Record(encoder, Parameters("ffv1"), folder / "clip"));
    EXPECT_EQ(encoder.GetStatusText(), "Ok");
    EXPECT_TRUE(encoder.Close()); // closing again only answers true
    EXPECT_EQ(encoder.GetFileName(), folder / "clip.avi");

    FFmpegMovieDecoder decoder;
    ASSERT_TRUE(decoder.CanHandle(folder / "clip.avi", ""));
    ASSERT_TRUE(decoder.Open(nullptr, folder / "clip.avi"));
    EXPECT_EQ(decoder.GetWidth(), kWidth);
    EXPECT_EQ(decoder.GetHeight(), kHeight);
    EXPECT_EQ(decoder.GetPixelFormat(), kImageFormatBGRX);
    // 30 frames at 30 a second last one second.
    EXPECT_NEAR(decoder.GetDuration(), 1.0, 0.05);
    float out = 0;
    struct Step {
        float fraction;
        bool paused;
        int frame; // the frame expected on show
    } steps[] = {
        {0.0f, false, 0}, {0.5f, false, 15}, {0.9f, false, 27}, {0.1f, false, 3}, // looped: back to the start
        {0.2f, true, 3},                                                              // paused: the frame stays
        {0.2f, false, 6}, {0.99f, false, 29},
    };
    // One decoder runs through the steps in order, so each result also depends on the step before:
    // the pause must hold frame 3 although the fraction has moved on to 0.2. A fraction of 0.99
    // falls at 29.7 frames and must show 29, the last one.
    for (const Step& step : steps) {
        decoder.UpdateFrame(true, step.paused, step.fraction, true, out);
        EXPECT_FLOAT_EQ(out, step.fraction);
        // Row 2 lies in the grey part, where any channel gives the level: frame 15 reads 120.
        const auto top = Pixel(decoder, 10, 2);
        EXPECT_NEAR(top[1], 8 * step.frame, 2) << "fraction " << step.fraction;
        // The first rows written (the bottom of the picture) come out last, and blue.
        const auto bottom = Pixel(decoder, 10, kHeight - 2);
        EXPECT_NEAR(bottom[0], 255, 8); // through 4:2:0 colour
        EXPECT_NEAR(bottom[2], 0, 8);
    }
}

// Both encoders are lossy here, so the grey of frame 15, which is 120, may be off by 12 rather
// than by 2.
TEST_F(VideoRecordingTest, WmvAndDefaultAviRecordingsReadBack) {
    WMVEncoder wmv;
    WMVParameters wmvParameters;
    wmvParameters.width = kWidth;
    wmvParameters.height = kHeight;
    wmvParameters.frameRate = 30;
    ASSERT_TRUE(Record(wmv, wmvParameters, folder / "clip.wmv"));
    AVIEncoder avi;
    ASSERT_TRUE(Record(avi, Parameters(), folder / "lossy.avi"));
    for (const char* name : {"clip.wmv", "lossy.avi"}) {
        FFmpegMovieDecoder decoder;
        ASSERT_TRUE(decoder.Open(nullptr, folder / name)) << name;
        EXPECT_NEAR(decoder.GetDuration(), 1.0, 0.1) << name;
        float out = 0;
        EXPECT_TRUE(decoder.UpdateFrame(true, false, 0.5f, false, out));
        EXPECT_NEAR(Pixel(decoder, 30, 4)[1], 8 * 15, 12) << name;
    }
}

TEST_F(VideoRecordingTest, NamesSizesAndRatesThatCannotWork) {
    AVIEncoder encoder;
    // The ending is added to travel.mpg but not to avian.mpg, whose name already has avi in it.
    encoder.SetFileName("movie");
    EXPECT_EQ(encoder.GetFileName(), "movie.avi");
    encoder.SetFileName("travel.mpg");
    EXPECT_EQ(encoder.GetFileName(), "travel.mpg.avi");
    encoder.SetFileName("avian.mpg");
    EXPECT_EQ(encoder.GetFileName(), "avian.mpg");

    AVIParameters zeroRate = Parameters();
    zeroRate.frameRate = 0;
    AVIEncoder refused;
    // The refusal has to come before the file is created, so that no empty recording stays behind.
    EXPECT_FALSE(Record(refused, zeroRate, folder / "zero.avi"));
    EXPECT_NE(refused.GetStatusText(), "Ok");
    EXPECT_FALSE(std::filesystem::exists(folder / "zero.avi"));
    EXPECT_TRUE(refused.Close()); // after a failed open there is nothing to finish
    AVIEncoder unknown;
    EXPECT_FALSE(Record(unknown, Parameters("nosuchcodec"), folder / "unknown.avi"));
    AVIEncoder nowhere;
    EXPECT_FALSE(Record(nowhere, Parameters(), folder / "no/such/folder/x.avi"));

    // The H.264 type has no encoder here: it says so and never reports a recording.
    H264Encoder h264;
    h264.SetFileName(folder / "x.mpeg");
    EXPECT_FALSE(h264.Open());
    EXPECT_EQ(h264.GetStatusText(), "H.264 output is not supported");
    EXPECT_FALSE(h264.WriteFrame(Frame(0).data()));
    EXPECT_FALSE(std::filesystem::exists(folder / "x.mpeg"));
}

TEST_F(VideoRecordingTest, TheRegistryHandsMoviesToTheDecoder) {
    Registry registry;
    RegisterMediaModules(registry);
    SPtr<ContentHandlerBase> movie(registry.CreateLoader(kModuleVideoLoader, "trip.MPG", ""));
    // The cast gives null for a missing loader as well as for one of another type, so this one
    // check covers both. The upper-case ending must be recognised too.
    EXPECT_NE(dynamic_cast<FFmpegMovieDecoder*>(movie.Get()), nullptr);
    SPtr<ContentHandlerBase> none(registry.CreateLoader(kModuleVideoLoader, "http://host/trip.mpg", ""));
    EXPECT_EQ(none.Get(), nullptr);
}

TEST_F(VideoRecordingTest, TheDecoderRefusesWhatItCannotPlay) {
    FFmpegMovieDecoder decoder;
    // CanHandle goes by the name: clip.AVI is accepted though no such file was made.
    EXPECT_FALSE(decoder.CanHandle("http://host/movie.mpg", ""));
    EXPECT_TRUE(decoder.CanHandle("clip.AVI", ""));
    EXPECT_FALSE(decoder.CanHandle("clip.png", ""));
    EXPECT_FALSE(decoder.Open(nullptr, folder / "missing.avi"));
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Open reads it. The file starts like an AVI, but nothing playable follows.
    std::ofstream(folder / "noise.avi") << "RIFF this is no movie";
    EXPECT_FALSE(decoder.Open(nullptr, folder / "noise.avi"));
    float out = 0;
    // After failed opens the decoder must answer as an empty one: no update and no picture.
    EXPECT_FALSE(decoder.UpdateFrame(true, false, 0.5f, false, out));
    EXPECT_EQ(decoder.GetFrameData(), nullptr);
}

} // namespace
} // namespace core
