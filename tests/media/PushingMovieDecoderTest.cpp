#include "core/module/ModuleBase.h"
#include "core/module/SPtr.h"
#include "core/module/VideoSourceBase.h"
// The FFmpeg headers, declared as C.
#include "media/EncodedSoundFile.h"
#include "media/MediaModules.h"
#include "media/video/AVIEncoder.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegPushingDecoder.h"
#include "services/Registry.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace core {
namespace {

using test::TempFolder;
using namespace std::chrono_literals;

// A lossless second of ten frames of 16 x 16: red for the first five, blue for the last five.
bool WriteRedThenBlueClip(const std::string& path) {
    AVIEncoder encoder;
    AVIParameters parameters;
    parameters.width = 16;
    parameters.height = 16;
    parameters.frameRate = 10;
    parameters.codec = "ffv1";
    encoder.SetParameters(parameters);
    encoder.SetFileName(path);
    if (!encoder.Open())
        return false;
    for (int frame = 0; frame < 10; ++frame) {
        std::vector<uint8_t> bgr(16 * 16 * 3, 0);
        for (size_t i = 0; i < bgr.size(); i += 3)
            bgr[i + (frame < 5 ? 2 : 0)] = 255;
        if (!encoder.WriteFrame(bgr.data()))
            return false;
    }
    return encoder.Close();
}

// A second of ten red frames of 16 x 16, uncompressed, beside a sound track whose format tag no
// decoder knows.
bool WriteRedClipWithUnreadableSound(const std::string& path) {
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0)
        return false;
    AVStream* video = avformat_new_stream(format, nullptr);
    AVStream* sound = avformat_new_stream(format, nullptr);
    bool ok = video && sound;
    if (ok) {
        video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        video->codecpar->codec_id = AV_CODEC_ID_RAWVIDEO;
        video->codecpar->format = AV_PIX_FMT_BGR24;
        video->codecpar->width = 16;
        video->codecpar->height = 16;
        video->codecpar->bits_per_coded_sample = 24;
        video->time_base = AVRational{1, 10};
        sound->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        sound->codecpar->codec_id = AV_CODEC_ID_PCM_S16LE;
        sound->codecpar->sample_rate = 8000;
        av_channel_layout_default(&sound->codecpar->ch_layout, 1);
        sound->codecpar->bits_per_coded_sample = 16;
        sound->codecpar->block_align = 2;
        sound->codecpar->bit_rate = 128000;
        sound->time_base = AVRational{1, 8000};
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    }
    std::vector<uint8_t> picture(16 * 16 * 3, 0);
    for (size_t i = 2; i < picture.size(); i += 3)
        picture[i] = 255;
    std::vector<uint8_t> samples(1600, 0);
    AVPacket* packet = av_packet_alloc();
    for (int frame = 0; ok && frame < 10; ++frame) {
        for (AVStream* stream : {video, sound}) {
            const std::vector<uint8_t>& bytes = stream == video ? picture : samples;
            ok = ok && av_new_packet(packet, static_cast<int>(bytes.size())) >= 0;
            if (!ok)
                break;
            std::copy(bytes.begin(), bytes.end(), packet->data);
            packet->stream_index = stream->index;
            packet->pts = packet->dts = av_rescale_q(frame, AVRational{1, 10}, stream->time_base);
            packet->duration = av_rescale_q(1, AVRational{1, 10}, stream->time_base);
            packet->flags |= AV_PKT_FLAG_KEY;
            ok = av_interleaved_write_frame(format, packet) >= 0;
        }
    }
    ok = ok && av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    if (!ok)
        return false;
    // The muxer writes only tags it knows: the sound's format tag is changed in the file afterwards.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t header = bytes.find("auds");
    const size_t strf = header == std::string::npos ? header : bytes.find("strf", header);
    if (strf == std::string::npos || bytes.compare(strf + 8, 2, std::string("\x01\x00", 2)) != 0)
        return false;
    file.seekp(static_cast<std::streamoff>(strf + 8));
    file.write("\x99\x99", 2);
    return static_cast<bool>(file);
}

// Keeps the colour of every frame handed over: 'r' or 'b' by the first pixel (blue byte first).
class ColourSink : public VideoSourceBase {
public:
    bool CopyVideoFrame(const uint8_t* pixels, int32_t width, int32_t height) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_size = {width, height};
        m_colours.push_back(pixels[2] > 128 && pixels[0] < 128 ? 'r' : pixels[0] > 128 && pixels[2] < 128 ? 'b' : '?');
        m_changed.notify_all();
        return true;
    }
    // Waits (at most three seconds) until the colours seen so far satisfy the test.
    bool WaitFor(const std::function<bool(const std::string&)>& test) {
        std::unique_lock<std::mutex> lock(m_lock);
        return m_changed.wait_for(lock, 3s, [&] { return test(m_colours); });
    }
    std::string Colours() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_colours;
    }
    std::array<int32_t, 2> Size() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_size;
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    std::string m_colours;
    std::array<int32_t, 2> m_size{0, 0};
};

class PushingMovieDecoderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteRedThenBlueClip(folder / "clip.avi"));
        ASSERT_TRUE(decoder.Open(&registry, folder / "clip.avi"));
        ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(&sink), 0));
    }
    bool Update(bool playing, bool paused, float fraction, bool loop) {
        float out = -1;
        const bool result = decoder.UpdateFrame(playing, paused, fraction, loop, out);
        lastFraction = out;
        return result;
    }
    static bool Contains(const std::string& colours, const std::string& run) {
        return colours.find(run) != std::string::npos;
    }

    TempFolder folder;
    Registry registry;
    ColourSink sink;
    FFmpegPushingDecoder decoder;
    float lastFraction = -1;
};

TEST_F(PushingMovieDecoderTest, PlaysAtItsOwnPaceAndLoops) {
    EXPECT_TRUE(decoder.PushesFrames());
    EXPECT_TRUE(decoder.IsTopDown());
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); })) << "the first frame comes unasked";
    EXPECT_EQ('r', sink.Colours().front());
    EXPECT_EQ((std::array<int32_t, 2>{16, 16}), sink.Size());
    // A refused rate is answered false once, and true while it is asked again.
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, bool> rates[] = {{2, true}, {-1, false}, {-1, true}, {0, false},  {0, true},
                                            {2, true}, {0, false},  {nan, false}, {nan, true}, {2, true}};
    for (const auto& [rate, answer] : rates)
        EXPECT_EQ(answer, decoder.SetRate(rate)) << rate;
    const auto started = std::chrono::steady_clock::now();
    Update(true, false, 0, true);
    // Red, then blue, then red again from the start: a loop, at twice the pace.
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return Contains(c, "rb") && c.find('r', c.find("rb") + 1) != std::string::npos; }))
        << sink.Colours();
    EXPECT_GT(std::chrono::steady_clock::now() - started, 400ms) << "frames follow the clock, not the decoder's speed";
    Update(true, false, 0, true);
    EXPECT_GE(lastFraction, 0.0f);
    EXPECT_LE(lastFraction, 1.0f);
    EXPECT_EQ(std::string::npos, sink.Colours().find('?')) << sink.Colours();
}

TEST_F(PushingMovieDecoderTest, PausingHoldsTheFrameAndStoppingShowsTheFractionsFrame) {
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); }));
    Update(true, false, 0, false);
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return c.size() >= 3; }));
    Update(false, true, 0, false);
    const float pausedAt = lastFraction;
    std::this_thread::sleep_for(50ms);
    const size_t frames = sink.Colours().size();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(frames, sink.Colours().size()) << "a paused movie pushes nothing";
    Update(false, true, 0, false);
    EXPECT_FLOAT_EQ(pausedAt, lastFraction);

    // Stopped, the movie shows the frame of the fraction it is given.
    Update(false, false, 0.75f, false);
    ASSERT_TRUE(sink.WaitFor([frames](const std::string& c) { return c.size() > frames && c.back() == 'b'; }))
        << sink.Colours();
    EXPECT_FLOAT_EQ(0.75f, lastFraction);

    // Started again after that stop, the movie goes to the node's fraction, not to where it stopped.
    const size_t stopped = sink.Colours().size();
    Update(true, false, 0.1f, false);
    ASSERT_TRUE(sink.WaitFor([stopped](const std::string& c) { return c.size() > stopped; })) << sink.Colours();
    EXPECT_EQ('r', sink.Colours()[stopped]) << sink.Colours();

    // Without a loop the movie's end puts it back at its start, where it stays.
    for (int attempt = 0; attempt < 100 && !Contains(sink.Colours().substr(stopped), "br"); ++attempt) {
        std::this_thread::sleep_for(20ms);
        Update(true, false, 0.1f, false);
    }
    Update(true, false, 0.2f, false);
    EXPECT_FLOAT_EQ(0.0f, lastFraction);
    std::this_thread::sleep_for(50ms);
    const std::string ended = sink.Colours();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(ended, sink.Colours());
    EXPECT_EQ('r', ended.back());
}

TEST_F(PushingMovieDecoderTest, StopJoinsThePlayingThreadBeforeTheSinkGoes) {
    auto early = std::make_unique<ColourSink>();
    ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(early.get()), 0));
    Update(true, false, 0, true);
    ASSERT_TRUE(early->WaitFor([](const std::string& c) { return c.size() >= 2; }));
    decoder.Stop();
    early.reset();
    // Nothing more reaches the old sink, and the decoder can be given a new one.
    ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(&sink), 0));
    EXPECT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); }));
    // A decoder destroyed while it plays joins its thread on the way out.
    auto playing = std::make_unique<FFmpegPushingDecoder>();
    ColourSink own;
    ASSERT_TRUE(playing->Open(&registry, folder / "clip.avi"));
    ASSERT_TRUE(playing->Initialize(static_cast<VideoSourceBase*>(&own), 0));
    float out = 0;
    playing->UpdateFrame(true, false, 0, true, out);
    ASSERT_TRUE(own.WaitFor([](const std::string& c) { return c.size() >= 2; }));
    playing.reset();
}

TEST_F(PushingMovieDecoderTest, TheFirstUpdateOfAStoppedMovieHandsItsFrameOverAgain) {
    // A sink made ready only after Initialize may have missed the frame that came unasked.
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); }));
    std::this_thread::sleep_for(50ms);
    const size_t before = sink.Colours().size();
    Update(false, false, 0, false);
    ASSERT_TRUE(sink.WaitFor([before](const std::string& c) { return c.size() > before; }));
    EXPECT_EQ('r', sink.Colours().back());
    const size_t after = sink.Colours().size();
    Update(false, false, 0, false);
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(after, sink.Colours().size()) << "only the first update repeats the frame";
}

// Only a running movie is paused where it is: a paused update of one that is not running, its first
// update among them, shows the frame of its fraction.
TEST_F(PushingMovieDecoderTest, APausedUpdateOfAMovieNotRunningShowsTheFractionsFrame) {
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); }));
    const struct {
        bool paused;
        float fraction;
        char colour;
    } updates[] = {{true, 0.75f, 'b'}, {false, 0.1f, 'r'}, {true, 0.75f, 'b'}};
    for (const auto& u : updates) {
        SCOPED_TRACE(std::string(u.paused ? "paused at " : "stopped at ") + std::to_string(u.fraction));
        const size_t before = sink.Colours().size();
        Update(false, u.paused, u.fraction, false);
        ASSERT_TRUE(sink.WaitFor([&](const std::string& c) { return c.size() > before && c.back() == u.colour; }))
            << sink.Colours();
        EXPECT_FLOAT_EQ(u.fraction, lastFraction);
    }
}

TEST(PushingMovieDecoderLiveTest, ACaptureNeedsACameraOnlyThenRunsFromItsFirstUpdateAndNeverPauses) {
    const FFmpegPushingDecoder::CaptureInput redCamera{"lavfi", "color=c=red:size=16x16:rate=25"};
    Registry registry;
    FFmpegPushingDecoder decoder;
    decoder.SetCaptureInputs({{"video4linux2", "/kelvra/no/such/video0"}});
    EXPECT_FALSE(decoder.Open(&registry, "Camera*live")) << "no camera";
    EXPECT_NE(std::string::npos, registry.GetLogText().find("Cannot play video. Do you have the right codecs installed?"));

    // The first camera that opens is taken; no microphone is asked for.
    decoder.SetCaptureInputs({{"video4linux2", "/kelvra/no/such/video0"}, redCamera});
    ASSERT_TRUE(decoder.Open(&registry, "Camera*live"));
    EXPECT_EQ(0.0f, decoder.GetDuration());
    ColourSink sink;
    ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(&sink), 0));
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return !c.empty(); }));
    EXPECT_EQ('r', sink.Colours().front());
    EXPECT_EQ((std::array<int32_t, 2>{16, 16}), sink.Size());
    // Even a first update that asks for a pause starts it, and later pauses and fractions are ignored.
    float out = -1;
    EXPECT_TRUE(decoder.UpdateFrame(false, true, 0.5f, false, out));
    EXPECT_EQ(0.0f, out);
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return c.size() >= 4; })) << sink.Colours();
    EXPECT_TRUE(decoder.UpdateFrame(false, true, 0.75f, false, out));
    EXPECT_EQ(0.0f, out);
    const size_t pausedAt = sink.Colours().size();
    ASSERT_TRUE(sink.WaitFor([pausedAt](const std::string& c) { return c.size() >= pausedAt + 3; }))
        << "a capture keeps pushing frames";
    EXPECT_EQ(std::string::npos, sink.Colours().find_first_not_of('r')) << sink.Colours();
}

TEST(PushingMovieDecoderLiveTest, AnMmsStreamPlaysAsItArrivesWithNoLengthAndNoPause) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kelvra-mms-stream";
    std::filesystem::create_directories(folder);
    const std::string clip = (folder / "clip.avi").string();
    ASSERT_TRUE(WriteRedThenBlueClip(clip));
    Registry registry;
    FFmpegPushingDecoder decoder;
    // The file protocol stands in for the network transports; the first that fails is passed over.
    decoder.SetStreamTransports({"kelvra-no-such-protocol://", "file:"});
    ASSERT_TRUE(decoder.Open(&registry, "mms://" + clip));
    EXPECT_EQ(0.0f, decoder.GetDuration());
    ColourSink sink;
    ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(&sink), 0));
    float out = -1;
    EXPECT_TRUE(decoder.UpdateFrame(false, true, 0.5f, false, out));
    EXPECT_EQ(0.0f, out);
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return c.find('b') != std::string::npos; }))
        << "a paused first update still plays the stream on: " << sink.Colours();
    EXPECT_EQ('r', sink.Colours().front());
    EXPECT_EQ(std::string::npos, registry.GetLogText().find("Cannot play"));
    decoder.SetStreamTransports({"kelvra-no-such-protocol://"});
    EXPECT_FALSE(decoder.Open(&registry, "mms://" + clip));
    // The reader's reason comes first, then the movie's.
    const std::string log = registry.GetLogText();
    const size_t unread = log.find("Unable to load file!");
    EXPECT_NE(std::string::npos, unread) << log;
    EXPECT_NE(std::string::npos, log.find("Cannot play video. Do you have the right codecs installed?", unread)) << log;
    std::filesystem::remove_all(folder);
}

// A sound track that no decoder reads is reported, and the pictures play without it.
TEST(PushingMovieDecoderSoundTest, AMovieWhoseSoundHasNoDecoderStillPlaysItsPictures) {
    TempFolder folder;
    ASSERT_TRUE(WriteRedClipWithUnreadableSound(folder / "mute.avi"));
    ASSERT_TRUE(WriteRedThenBlueClip(folder / "silent.avi"));
    const std::string message = "Cannot play audio. Do you have the right codecs installed?";
    Registry registry;
    FFmpegPushingDecoder decoder;
    ASSERT_TRUE(decoder.Open(&registry, folder / "silent.avi"));
    EXPECT_EQ(std::string::npos, registry.GetLogText().find(message)) << "a movie without sound";
    ASSERT_TRUE(decoder.Open(&registry, folder / "mute.avi"));
    EXPECT_NE(std::string::npos, registry.GetLogText().find(message));
    ColourSink sink;
    ASSERT_TRUE(decoder.Initialize(static_cast<VideoSourceBase*>(&sink), 0));
    float out = -1;
    decoder.UpdateFrame(true, false, 0, false, out);
    ASSERT_TRUE(sink.WaitFor([](const std::string& c) { return c.size() >= 2; })) << sink.Colours();
    EXPECT_EQ('r', sink.Colours().front());
}

TEST(PushingMovieDecoderChoiceTest, TheRegistryGivesItEveryMovieTheAviReaderIsNotLetHave) {
    Registry registry;
    RegisterMediaModules(registry);
    enum Chosen { None, Avi, Pushing };
    const struct {
        const char* path;
        const char* hint;
        Chosen chosen;
    } cases[] = {
        {"clip.AVI", "", Avi},
        {"clip.AVI", "noVFW", Pushing},
        {"clip.avi", "mpg", Pushing},
        {"trip.Mkv", "", Pushing},
        {"trip.png", "", None},
        {"MMS://host/live.asf", "", Pushing}, // a stream, opened without a download
        {"http://host/trip.mpg", "", None},   // downloaded first, then asked again
        {"file:///tmp/trip.mpg", "", None},
        {"Camera*LIVE", "", Pushing},         // the capture devices
        {"live.mpg", "", Pushing},
        {"wmv", "", Pushing}, // no '.': the whole name is the extension
        {"avi", "", Avi},
        {"avi", "noVFW", Pushing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " / " + c.hint);
        SPtr<ContentHandlerBase> handler(registry.CreateLoader(kModuleVideoLoader, c.path, c.hint));
        const Chosen chosen = !handler.Get()                                          ? None
                              : dynamic_cast<AVILoader*>(handler.Get())               ? Avi
                              : dynamic_cast<FFmpegPushingDecoder*>(handler.Get()) ? Pushing
                                                                                      : None;
        EXPECT_EQ(c.chosen, chosen);
    }
    FFmpegPushingDecoder decoder;
    EXPECT_TRUE(decoder.IsStream("mms://host/a.wmv"));
    EXPECT_FALSE(decoder.IsStream("http://host/a.wmv"));
    EXPECT_FALSE(decoder.Open(&registry, "Camera*live"));
    EXPECT_NE(std::string::npos, registry.GetLogText().find("Cannot play video. Do you have the right codecs installed?"));
}

} // namespace
} // namespace core
