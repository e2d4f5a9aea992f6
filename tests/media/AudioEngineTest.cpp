#include "core/abstract/FrameWalks.h"
#include "core/abstract/SoundSourceBase.h"
#include "media/EncodedSoundFile.h"
#include "media/MediaModules.h"
#include "media/OpenALAudioEngine.h"
#include "media/SoundEllipsoid.h"
#include "media/SoundTestFiles.h"
#include "media/SoundSourceCaches.h"
#include "media/StaticSoundBuffer.h"
#include "media/StreamingSoundBuffer.h"
#include "media/WavLoader.h"
#include "core/module/ModuleBase.h"
#include "core/module/VideoLoaderBase.h"
#include "nodes/appearance/MovieTexture.h"
#include "nodes/sound/AudioClip.h"
#include "runtime/SoundHearing.h"
#include "runtime/support/RuntimeTestEnv.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/media/MediaType.h"

#include "services/support/LoopbackHttpServer.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace core {
namespace {

using test::FormatChunk;
using test::SineSamples;
using test::TempFolder;
using test::WavFile;
using test::WriteFileBytes;

constexpr uint32_t kRate = 22050;

// What OpenAL Soft's "wave" output wrote: interleaved 16-bit stereo at 22050 Hz.
struct Output {
    std::vector<int16_t> left;
    std::vector<int16_t> right;
};

// One OpenAL configuration for the whole test program: the "wave" output into a file of our own, read
// when the library loads its configuration, before the first device opens.
class AudioEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder = new TempFolder();
        const std::string conf = *folder / "openal.conf";
        std::ofstream(conf) << "[general]\nfrequency = 22050\nchannels = stereo\nsample-type = int16\n"
                            << "[wave]\nfile = " << (*folder / "out.wav") << "\n";
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    static void TearDownTestSuite() {
        delete folder;
        folder = nullptr;
    }

    void SetUp() override {
        engine = SPtr<OpenALAudioEngine>(OpenALAudioEngine::Create(&registry));
        if (!engine)
            GTEST_SKIP() << "OpenAL Soft has no wave output here";
    }

    std::shared_ptr<StaticSoundBuffer> Sound(double frequency, double seconds) {
        const std::string path = *folder / ("tone" + std::to_string(++made) + ".wav");
        WriteFileBytes(path, WavFile({{"fmt ", FormatChunk(1, 1, kRate, 16)}, {"data", SineSamples(frequency, kRate, seconds)}}));
        auto buffer = std::make_shared<StaticSoundBuffer>(&registry, engine->GetDevice(), OpenSoundFile(path));
        EXPECT_TRUE(buffer->Create());
        sounds.push_back(buffer);
        return buffer;
    }

    // Frames at 60 per second for the given time; each frame hears through the callback, given the
    // seconds since the start, as a node's own time would advance.
    // On a loaded machine the output's mixer falls behind the clock, so the frames go on until it has
    // written the time asked for (within a bound).
    template <class Hear> void RunFrames(double seconds, Hear hear) {
        const auto start = std::chrono::steady_clock::now();
        const auto wanted = static_cast<std::uintmax_t>(seconds * kRate * 4) + 44;
        for (;;) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::error_code error;
            const std::uintmax_t written = std::filesystem::file_size(*folder / "out.wav", error);
            if (elapsed >= seconds && ((!error && written >= wanted) || elapsed >= seconds + 20))
                break;
            hear(elapsed);
            engine->UpdateSounds();
            engine->Commit();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // Closes the device, which finishes the file, and reads the samples back. The buffers keep the
    // device open, so they go first.
    Output Finish(std::initializer_list<std::shared_ptr<StaticSoundBuffer>*> held = {}) {
        for (auto* sound : held)
            sound->reset();
        sounds.clear();
        engine = nullptr;
        std::ifstream file(*folder / "out.wav", std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Output out;
        for (size_t at = 12; at + 8 <= bytes.size();) {
            const uint32_t size = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8 |
                                  static_cast<uint8_t>(bytes[at + 6]) << 16 |
                                  static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
            if (std::string(bytes.data() + at, 4) == "data") {
                for (size_t i = at + 8; i + 4 <= bytes.size(); i += 4) {
                    out.left.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) | bytes[i + 1] << 8));
                    out.right.push_back(static_cast<int16_t>(static_cast<uint8_t>(bytes[i + 2]) | bytes[i + 3] << 8));
                }
                break;
            }
            at += 8 + size;
        }
        return out;
    }

    static double Rms(const std::vector<int16_t>& samples, size_t from, size_t to) {
        double sum = 0;
        to = std::min(to, samples.size());
        for (size_t i = from; i < to; ++i)
            sum += double(samples[i]) * samples[i];
        return to > from ? std::sqrt(sum / double(to - from)) : 0;
    }

    static int Crossings(const std::vector<int16_t>& samples, size_t from, size_t to) {
        int count = 0;
        to = std::min(to, samples.size());
        for (size_t i = from + 1; i < to; ++i)
            count += (samples[i - 1] < 0) != (samples[i] < 0);
        return count;
    }

    // The typical loudness while the sound runs: the median of short stretches louder than the floor, so
    // that start-up latency and the odd re-seek do not count.
    static double LoudRms(const Output& out, double floor = 300) {
        std::vector<double> levels;
        for (size_t at = 0; at + 1102 <= out.left.size(); at += 1102) {
            const double level = Rms(out.left, at, at + 1102) + Rms(out.right, at, at + 1102);
            if (level > floor)
                levels.push_back(level);
        }
        if (levels.empty())
            return 0;
        std::sort(levels.begin(), levels.end());
        return levels[levels.size() / 2];
    }

    // A file of the given bytes in the test folder; its path.
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = *folder / name;
        WriteFileBytes(path, bytes);
        return path;
    }
    std::string ToneFile(const std::string& name, double frequency = 440) {
        return File(name, WavFile({{"fmt ", FormatChunk(1, 1, kRate, 16)}, {"data", SineSamples(frequency, kRate, 1)}}));
    }
    // A movie file of one second whose only track is a 440 Hz tone; empty when this FFmpeg cannot make one.
    std::string MovieTrackFile(const std::string& name) {
        const std::string path = *folder / name;
        return test::WriteEncodedTone(path, "aac", 440, 1) ? path : std::string();
    }

    // A world read from the text, seen from the origin, whose sounds a new engine on the world's browser
    // hears; the engine made by SetUp goes first, so one device writes the output file.
    std::unique_ptr<runtimetest::RuntimeTestEnv> World(const std::string& body) {
        engine = nullptr;
        auto world = std::make_unique<runtimetest::RuntimeTestEnv>("#VRML V2.0 utf8\nViewpoint { position 0 0 0 }\n" +
                                                                   body);
        RegisterMediaModules(world->browser.registry);
        engine = SPtr<OpenALAudioEngine>(OpenALAudioEngine::Create(&world->browser.registry));
        return world;
    }

    // A Sound playing a looping MovieTexture M of the url list. With pictureDecoder the movie first holds the
    // decoder its pictures choose for the movie file (no enableVFW: the decoder that is not the AVI reader).
    std::unique_ptr<runtimetest::RuntimeTestEnv> MovieSoundWorld(const std::string& urls, const std::string& movieFile,
                                                                 bool pictureDecoder) {
        auto world = World("Sound { spatialize FALSE source DEF M MovieTexture { loop TRUE url " + urls + " } }\n");
        auto* movie = dynamic_cast<MovieTexture*>(world->Node("M"));
        EXPECT_NE(movie, nullptr);
        if (movie && pictureDecoder) {
            SPtr<ContentHandlerBase> chosen(world->browser.registry.CreateLoader(kModuleVideoLoader, movieFile, "noVFW"));
            movie->SetDecoder(dynamic_cast<VideoLoaderBase*>(chosen.Get()));
            EXPECT_NE(movie->GetDecoder(), nullptr);
        }
        return world;
    }

    // Frames at about 60 a second for the given time, the world's clock following the wall clock: the
    // time-dependent nodes, the routes, the hearing walk, then the drawing's end of the audio frame.
    void RunWorld(runtimetest::RuntimeTestEnv& world, double seconds) {
        Registry& worldRegistry = world.browser.registry;
        const auto start = std::chrono::steady_clock::now();
        const double base = worldRegistry.GetEventTime();
        for (;;) {
            const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (elapsed >= seconds)
                break;
            worldRegistry.SetFrameTime(1.0f / 60);
            worldRegistry.SetEventTime(base + elapsed);
            FrameWalks::UpdateTimeDependents(*world.world);
            world.world->DeliverRoutes();
            SoundHearing::Run(*world.world, &world.Scenes(), [this](bool ask) -> AudioEngineBase* {
                engineAsked = engineAsked || ask;
                return engine.Get();
            });
            world.world->EndCascade();
            // A drawn frame ends the engine's frame again; the walk already did, so nothing may change.
            if (engine) {
                engine->UpdateSounds();
                engine->Commit();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }

    // The output once the world, whose clips hold their sounds and with them the device, is gone.
    Output FinishWorld(std::unique_ptr<runtimetest::RuntimeTestEnv>& world) {
        engine = nullptr;
        world.reset();
        return Finish();
    }

    static TempFolder* folder;
    inline static int made = 0;
    bool engineAsked = false;
    Registry registry;
    SPtr<OpenALAudioEngine> engine;
    std::vector<std::shared_ptr<StaticSoundBuffer>> sounds;
};

TempFolder* AudioEngineTest::folder = nullptr;

// A looping one-second clip at its place after the elapsed seconds.
SoundPlayState Playing(float intensity = 1, float pitch = 1, double elapsed = 0) {
    SoundPlayState state;
    state.fraction = static_cast<float>(std::fmod(elapsed * pitch, 1.0));
    state.playing = true;
    state.loop = true;
    state.intensity = intensity;
    state.pitch = pitch;
    return state;
}

// A gain sets the level in decibels: 20 dB from gain 1 to gain 0, which is quiet but not silent.
TEST_F(AudioEngineTest, GainSetsTheLevelInDecibels) {
    auto full = Sound(440, 1);
    float fraction = 0;
    RunFrames(0.4, [&](double t) { engine->HearSound2D(full, 0, 0, Playing(1, 1, t), fraction); });
    const double loud = LoudRms(Finish({&full}));
    ASSERT_GT(loud, 1000);
    struct Case {
        float gain;
        double ratio;
    };
    for (const Case c : {Case{0.5f, 0.316}, Case{0.0f, 0.1}}) {
        engine = SPtr<OpenALAudioEngine>(OpenALAudioEngine::Create(&registry));
        auto quieter = Sound(440, 1);
        RunFrames(0.4, [&](double t) { engine->HearSound2D(quieter, 0, 0, Playing(c.gain, 1, t), fraction); });
        // Measured as the full level is, with a floor below the expected level: on a loaded machine a late
        // frame re-seeks the sound, and the stretch around the re-seek is louder or quieter than the rest.
        const double level = LoudRms(Finish({&quieter}), 0.3 * c.ratio * loud);
        EXPECT_NEAR(level / loud, c.ratio, 0.03) << c.gain;
    }
}

// A static sound started with loop FALSE keeps looping until its node's time stops it.
TEST_F(AudioEngineTest, AStaticSoundStartedWithoutLoopRunsOnWhileItsNodePlays) {
    auto tone = Sound(440, 0.2);
    float fraction = 0;
    RunFrames(0.6, [&](double t) {
        SoundPlayState state = Playing(1, 1, t);
        state.loop = false;
        state.fraction = static_cast<float>(std::fmod(t / 0.2, 1.0));
        engine->HearSound2D(tone, 0, 0, state, fraction);
    });
    const Output out = Finish({&tone});
    size_t start = 0;
    while (start < out.left.size() && std::abs(out.left[start]) < 500)
        ++start;
    ASSERT_LT(start + 11025, out.left.size());
    // Well past the sound's own 0.2 s.
    EXPECT_GT(Rms(out.left, start + 8820, start + 11025), 1000);
}

TEST_F(AudioEngineTest, PitchRaisesTheFrequency) {
    auto tone = Sound(300, 1);
    float fraction = 0;
    RunFrames(0.4, [&](double t) { engine->HearSound2D(tone, 0, 0, Playing(1, 2, t), fraction); });
    const Output out = Finish({&tone});
    // Find where the sound runs and count its zero crossings over a tenth of a second.
    size_t start = 0;
    while (start < out.left.size() && std::abs(out.left[start]) < 500)
        ++start;
    ASSERT_LT(start + 2205, out.left.size());
    EXPECT_NEAR(Crossings(out.left, start, start + 2205), 2 * 600 / 10, 8);
}

TEST_F(AudioEngineTest, PositionPansAndAnUnheardSoundFallsSilent) {
    auto tone = Sound(440, 1);
    float fraction = 0;
    // Heard on the left for a while, then no node hears it any more.
    RunFrames(0.3, [&](double t) { engine->HearSound2D(tone, -4, 0, Playing(1, 1, t), fraction); });
    RunFrames(0.3, [](double) {});
    EXPECT_FALSE(tone->IsInstancePlaying(0));
    const Output out = Finish({&tone});
    size_t start = 0;
    while (start < out.left.size() && std::abs(out.left[start]) < 500)
        ++start;
    ASSERT_LT(start + 2205, out.left.size());
    EXPECT_GT(Rms(out.left, start, start + 2205), 1.2 * Rms(out.right, start, start + 2205));
    // The last stretch of the file, written well after the stop, is silent.
    EXPECT_LT(Rms(out.left, out.left.size() - 2205, out.left.size()), 50);
}

TEST_F(AudioEngineTest, TwoNodesHearingOneSourcePlayTwoInstances) {
    auto tone = Sound(440, 1);
    SoundEllipsoid near(SoundShape{});
    SoundShape farShape;
    farShape.location = Vec3<float>(0, 0, -100);
    SoundEllipsoid far(farShape);
    float fraction = 0;
    engine->SetTransform(Matrix4<float>::Identity());
    EXPECT_TRUE(engine->HearSound(tone, near, Vec3<float>(0, 0, 0), true, Playing(), fraction));
    EXPECT_TRUE(engine->HearSound2D(tone, 1, 0, Playing(), fraction));
    EXPECT_EQ(tone->GetInstanceCount(), 2u);
    EXPECT_TRUE(tone->IsInstancePlaying(1));
    engine->UpdateSounds();
    // Next frame only one node hears it, and the listener is outside the other's outer ellipsoid.
    EXPECT_FALSE(engine->HearSound(tone, far, Vec3<float>(0, 0, -100), true, Playing(), fraction));
    EXPECT_TRUE(engine->HearSound2D(tone, 1, 0, Playing(), fraction));
    engine->UpdateSounds();
    EXPECT_EQ(tone->GetInstanceCount(), 1u);
    EXPECT_TRUE(tone->IsInstancePlaying(0));
    // A rate the device refuses is reported once, and refused every time.
    registry.TakeLogText();
    EXPECT_TRUE(engine->HearSound2D(tone, 0, 0, Playing(1, -1), fraction));
    EXPECT_TRUE(engine->HearSound2D(tone, 0, 0, Playing(1, 0), fraction));
    const std::string log = registry.TakeLogText();
    EXPECT_NE(log.find("refused"), std::string::npos);
    EXPECT_EQ(log.find("refused"), log.rfind("refused"));
}

TEST_F(AudioEngineTest, ATurnedOffEngineHearsNothing) {
    registry.SetSetting<bool>("config/audio/enabled", false);
    engine->ApplySettings();
    auto tone = Sound(440, 1);
    float fraction = 0;
    EXPECT_FALSE(engine->HearSound2D(tone, 0, 0, Playing(), fraction));
    EXPECT_EQ(tone->GetUseCount(), 0u);
}

TEST_F(AudioEngineTest, AWorldClipPlaysFromTheFirstUrlThatOpens) {
    const std::string corrupt = File("corrupt.wav", {'R', 'I', 'F', 'F', 9, 0, 0, 0, 'W', 'A', 'V', 'E', 'j', 'u', 'n', 'k'});
    const std::string tone = ToneFile("world-tone.wav");
    auto world = World("Sound { spatialize FALSE source DEF C AudioClip { loop TRUE url [\"" + *folder / "missing.wav" +
                       "\" \"" + corrupt + "\" \"" + tone + "\"] } }\n");
    auto* clip = dynamic_cast<AudioClip*>(world->Node("C"));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetDuration(), -1.0f);
    RunWorld(*world, 0.4);
    EXPECT_TRUE(engineAsked);
    EXPECT_NEAR(clip->GetDuration(), 1.0f, 1e-3f);
    EXPECT_TRUE(clip->GetIsActiveField().GetValue());
    EXPECT_GT(clip->playbackFraction.GetValue(), 0.0f);
    EXPECT_EQ(world->browser.registry.TakeLogText().find("Cannot open sound file"), std::string::npos);
    EXPECT_GT(LoudRms(FinishWorld(world)), 1000);
}

// A clip whose file a server holds back does not hold the frames: they run at their pace while it is
// silent, and it plays once its file is here.
TEST_F(AudioEngineTest, AClipOnItsWayLeavesTheFramesRunningAndPlaysOnceItIsHere) {
    testsupport::LoopbackHttpServer server;
    const std::vector<uint8_t> tone = WavFile({{"fmt ", FormatChunk(1, 1, kRate, 16)}, {"data", SineSamples(440, kRate, 1)}});
    testsupport::LoopbackHttpServer::Response held{200, std::string(tone.begin(), tone.end()), {"Content-Type: audio/wav"}};
    held.delayMs = 600;
    server.Route("/held-tone.wav", held);
    const std::string track = MovieTrackFile("held-track.mkv");
    ASSERT_FALSE(track.empty());
    std::ifstream trackFile(track, std::ios::binary);
    const std::string movie((std::istreambuf_iterator<char>(trackFile)), std::istreambuf_iterator<char>());
    testsupport::LoopbackHttpServer::Response heldMovie{200, movie,
                                                        {"Content-Type: video/x-matroska"}};
    heldMovie.delayMs = 600;
    server.Route("/held-track.mkv", heldMovie);
    // A sound clip, and a movie whose sound track is the file.
    for (const auto& [source, name] : {std::pair{"AudioClip", "/held-tone.wav"}, std::pair{"MovieTexture", "/held-track.mkv"}}) {
        SCOPED_TRACE(source);
        auto world = World(std::string("Sound { spatialize FALSE source DEF C ") + source + " { loop TRUE url \"" +
                           server.Url(name) + "\" } }\n");
        auto* clip = dynamic_cast<SoundSourceBase*>(world->Node("C"));
        ASSERT_NE(clip, nullptr);
        const int requests = server.Requests(name);
        const auto start = std::chrono::steady_clock::now();
        RunWorld(*world, 0.2);
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.45);
        EXPECT_EQ(clip->GetDuration(), -1.0f) << "still on its way";
        RunWorld(*world, 1.2);
        // The encoded track may carry a few milliseconds of priming.
        EXPECT_NEAR(clip->GetDuration(), 1.0f, 0.05f);
        EXPECT_EQ(server.Requests(name) - requests, 1);
        EXPECT_GT(LoudRms(FinishWorld(world)), 1000);
    }
}

// A movie whose file no movie decoder takes has no sound, even when the file is a sound a clip would
// play.
TEST_F(AudioEngineTest, AMovieUrlThatNoMovieDecoderTakesIsSilent) {
    const std::string tone = ToneFile("not-a-movie.wav");
    auto world = World("Sound { spatialize FALSE source DEF M MovieTexture { loop TRUE url \"" + tone + "\" } }\n");
    auto* movie = dynamic_cast<MovieTexture*>(world->Node("M"));
    ASSERT_NE(movie, nullptr);
    RunWorld(*world, 0.4);
    auto* cache = dynamic_cast<MovieSoundCache*>(movie->GetAudioCache());
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->GetBuffer(), nullptr);
    EXPECT_EQ(cache->GetRenderer(), nullptr);
    EXPECT_LT(LoudRms(FinishWorld(world)), 50);
}

// The name decides the reading: a name ending in ".wav", in any case, is read as WAV; any other goes to
// the registered sound loaders, which take compressed formats by their extensions (and announce them).
TEST_F(AudioEngineTest, AClipIsReadAsWavByItsNameAndOtherwiseByARegisteredSoundLoader) {
    struct Case {
        const char* name;
        bool plays;
    };
    for (const Case c : {Case{"mixed.WaV", true}, Case{"upper.WAV", true}, Case{"tone.wave", false},
                         Case{"tone.snd", true}}) {
        const std::string path = ToneFile(c.name);
        auto world = World("Sound { spatialize FALSE source DEF C AudioClip { loop TRUE url \"" + path + "\" } }\n");
        RunWorld(*world, 0.3);
        const bool warned = world->browser.registry.TakeLogText().find("Cannot open sound file " + path) !=
                            std::string::npos;
        EXPECT_EQ(warned, !c.plays) << c.name;
        EXPECT_EQ(LoudRms(FinishWorld(world)) > 1000, c.plays) << c.name;
    }
    Registry media;
    RegisterMediaModules(media);
    media.CollectMediaTypes();
    bool announced = false;
    for (const MediaType& type : media.GetMediaTypes())
        if (type.GetKind() == kModuleSoundLoader)
            for (const std::string& extension : type.GetExtensions())
                announced = announced || extension == "mp3";
    EXPECT_TRUE(announced);
}

// Samples of a sine at 0.8 of full scale in `channels` equal channels of `bits` bits.
std::vector<uint8_t> WideSamples(int channels, int bits, double seconds) {
    std::vector<uint8_t> data;
    const auto count = static_cast<uint32_t>(kRate * seconds);
    for (uint32_t i = 0; i < count; ++i) {
        const double value = 0.8 * std::sin(2 * M_PI * 440 * i / kRate);
        const auto sample = static_cast<int32_t>(std::lround(value * ((1 << (bits - 1)) - 1)));
        for (int c = 0; c < channels; ++c)
            test::PutWavLe(data, static_cast<uint32_t>(sample), bits / 8);
    }
    return data;
}

TEST_F(AudioEngineTest, ClipsOfEveryCommonFormatPlay) {
    // 24-bit, six-channel and compressed clips: each plays at full loudness without a warning.
    struct Case {
        const char* name;
        std::string path;
    };
    std::vector<Case> cases = {
        {"24-bit", File("deep.wav", WavFile({{"fmt ", FormatChunk(1, 1, kRate, 24)}, {"data", WideSamples(1, 24, 1)}}))},
        {"six channels",
         File("surround.wav", WavFile({{"fmt ", FormatChunk(1, 6, kRate, 16)}, {"data", WideSamples(6, 16, 1)}}))}};
    for (const auto& [file, encoder] : {std::pair{"tone.mp3", "libmp3lame"}, std::pair{"tone.ogg", "libvorbis"}}) {
        const std::string path = *folder / file;
        if (test::WriteEncodedTone(path, encoder, 440, 1))
            cases.push_back({file, path});
    }
    EXPECT_GT(cases.size(), 2u) << "this FFmpeg encodes neither MP3 nor Vorbis";
    for (const Case& c : cases) {
        auto world = World("Sound { spatialize FALSE source DEF C AudioClip { loop TRUE url \"" + c.path + "\" } }\n");
        RunWorld(*world, 0.4);
        auto* clip = dynamic_cast<AudioClip*>(world->Node("C"));
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->GetDuration(), 1.0f, 0.1f) << c.name;
        EXPECT_EQ(world->browser.registry.TakeLogText().find("Cannot open sound file"), std::string::npos) << c.name;
        EXPECT_GT(LoudRms(FinishWorld(world)), 1000) << c.name;
    }
}

TEST_F(AudioEngineTest, AStereoClipIsPannedTowardsItsSource) {
    const std::string path =
        File("stereo.wav", WavFile({{"fmt ", FormatChunk(1, 2, kRate, 16)}, {"data", WideSamples(2, 16, 1)}}));
    for (const float side : {-4.0f, 4.0f}) {
        // One device at a time writes the output file.
        engine = nullptr;
        engine = SPtr<OpenALAudioEngine>(OpenALAudioEngine::Create(&registry));
        ASSERT_TRUE(engine);
        auto tone = std::make_shared<StaticSoundBuffer>(&registry, engine->GetDevice(), OpenSoundFile(path));
        ASSERT_TRUE(tone->Create());
        float fraction = 0;
        RunFrames(0.3, [&](double t) { engine->HearSound2D(tone, side, 0, Playing(1, 1, t), fraction); });
        const Output out = Finish({&tone});
        size_t start = 0;
        while (start < out.left.size() && std::abs(out.left[start]) < 500 && std::abs(out.right[start]) < 500)
            ++start;
        ASSERT_LT(start + 2205, out.left.size());
        const double left = Rms(out.left, start, start + 2205);
        const double right = Rms(out.right, start, start + 2205);
        if (side < 0)
            EXPECT_GT(left, 1.3 * right);
        else
            EXPECT_GT(right, 1.3 * left);
    }
}

TEST_F(AudioEngineTest, AClipThatOpensNowhereWarnsOnceAndAWorldWithoutSoundsMakesNoEngine) {
    auto world = World("Sound { source DEF C AudioClip { loop TRUE url [\"" + *folder / "none.wav" + "\" \"" +
                       *folder / "none.mp3" + "\"] } }\nSound { source AudioClip { url [] } }\n");
    RunWorld(*world, 0.1);
    const std::string log = world->browser.registry.TakeLogText();
    const std::string warning = "Cannot open sound file " + *folder / "none.wav";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find("Cannot open sound file"), log.rfind("Cannot open sound file"));
    EXPECT_FALSE(dynamic_cast<AudioClip*>(world->Node("C"))->GetIsActiveField().GetValue());

    engineAsked = false;
    auto silent = World("Group { children Shape { geometry Box {} } }\n");
    RunWorld(*silent, 0.05);
    EXPECT_FALSE(engineAsked);
}

// A clip's file that is there but gives no sound says why, and the clip goes on to its next url; a
// missing file has no reason of its own.
TEST_F(AudioEngineTest, AClipFileThatGivesNoSoundSaysWhyAndTheNextUrlPlays) {
    const std::string tone = ToneFile("after.wav");
    std::vector<uint8_t> cut = WavFile({{"fmt ", FormatChunk(1, 1, kRate, 16)}, {"data", SineSamples(440, kRate, 1)}});
    cut.resize(30);
    std::vector<uint8_t> noise(400);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 151 + 7);
    const std::string unknownCodec =
        File("unknown-codec.snd", WavFile({{"fmt ", FormatChunk(0x2222, 1, kRate, 16)}, {"data", SineSamples(440, kRate, 1)}}));
    const std::string cutWav = File("cut.wav", cut);
    const struct {
        std::string path;
        std::string why;
    } cases[] = {
        {unknownCodec, "Cannot play audio. Do you have the right codecs installed?"},
        {File("noise.mp3", noise), "Could not find DirectShow filter to handle this file!"},
        {cutWav, "'" + cutWav + "' could not be read as a sound: the file is damaged, cut short or of a form no reader takes"},
        {*folder / "missing.mp3", ""},
    };
    for (const auto& c : cases) {
        auto world = World("Sound { spatialize FALSE source AudioClip { loop TRUE url [\"" + c.path + "\" \"" + tone +
                           "\"] } }\n");
        RunWorld(*world, 0.3);
        const std::string log = world->browser.registry.TakeLogText();
        if (!c.why.empty())
            EXPECT_NE(log.find(c.why), std::string::npos) << c.path << "\n" << log;
        else
            EXPECT_EQ(log.find("could not be read"), std::string::npos) << log;
        EXPECT_EQ(log.find("Cannot open sound file"), std::string::npos) << log;
        EXPECT_GT(LoudRms(FinishWorld(world)), 1000) << c.path;
    }
    // Alone, the reason comes before the warning that names the file.
    auto world = World("Sound { source AudioClip { url \"" + unknownCodec + "\" } }\n");
    RunWorld(*world, 0.1);
    const std::string log = world->browser.registry.TakeLogText();
    const size_t why = log.find("Cannot play audio.");
    ASSERT_NE(why, std::string::npos) << log;
    EXPECT_GT(log.find("Cannot open sound file " + unknownCodec), why) << log;
}

TEST_F(AudioEngineTest, TheEllipsoidsSetTheGainOfAWorldSound) {
    const std::string tone = ToneFile("ellipsoid-tone.wav");
    auto at = [&](const char* location) {
        return "Sound { location " + std::string(location) + " minFront 1 minBack 1 maxFront 3 maxBack 3 " +
               "spatialize FALSE source AudioClip { loop TRUE url \"" + tone + "\" } }\n";
    };
    auto inside = World(at("0 0 0"));
    RunWorld(*inside, 0.4);
    const double full = LoudRms(FinishWorld(inside));
    ASSERT_GT(full, 1000);
    // Halfway between the inner and the outer sphere: gain 0.5, 10 dB down.
    auto halfway = World(at("0 0 -2"));
    RunWorld(*halfway, 0.4);
    EXPECT_NEAR(LoudRms(FinishWorld(halfway)) / full, 0.316, 0.04);
}

TEST_F(AudioEngineTest, ASoundLeavingTheWorldAndAStoppedClipFallSilent) {
    const std::string tone = ToneFile("switch-tone.wav");
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stopTime" : "whichChoice");
        auto world = World("DEF S Switch { whichChoice 0 choice Sound { spatialize FALSE source DEF C AudioClip {"
                           " loop TRUE url \"" + tone + "\" } } }\n");
        RunWorld(*world, 0.3);
        if (stop) {
            SF<double> now(world->browser.registry.GetEventTime());
            NodeBase* clip = world->Node("C");
            clip->SetField(clip->GetFieldIndex("stopTime"), &now);
            EXPECT_FALSE(dynamic_cast<AudioClip*>(clip)->GetIsActiveField().GetValue());
        } else {
            SF<int> none(-1);
            NodeBase* group = world->Node("S");
            group->SetField(group->GetFieldIndex("whichChoice"), &none);
        }
        RunWorld(*world, 0.3);
        const Output out = FinishWorld(world);
        ASSERT_GT(out.left.size(), 4410u);
        EXPECT_GT(LoudRms(out), 1000);
        EXPECT_LT(Rms(out.left, out.left.size() - 2205, out.left.size()), 50);
    }
}

TEST_F(AudioEngineTest, ClipsLongerThanTheRingStreamAndWrapAtTheirEnd) {
    constexpr uint32_t kLowRate = 8000;
    // Ten seconds are held whole; a hundredth more streams.
    const std::string ten = File("ten.wav", WavFile({{"fmt ", FormatChunk(1, 1, kLowRate, 16)},
                                                     {"data", SineSamples(300, kLowRate, 10)}}));
    // Eleven seconds: the first at 300 Hz, the rest at 600 Hz.
    std::vector<uint8_t> samples = SineSamples(300, kLowRate, 1);
    const std::vector<uint8_t> rest = SineSamples(600, kLowRate, 10);
    samples.insert(samples.end(), rest.begin(), rest.end());
    const std::string eleven = File("eleven.wav", WavFile({{"fmt ", FormatChunk(1, 1, kLowRate, 16)}, {"data", samples}}));
    const std::string tenPlus = File("tenplus.wav", WavFile({{"fmt ", FormatChunk(1, 1, kLowRate, 16)},
                                                             {"data", SineSamples(300, kLowRate, 10.01)}}));
    // Started half a second before its end, the clip wraps to its start while it plays.
    auto world = World("Sound { spatialize FALSE source DEF L AudioClip { loop TRUE startTime 989.5 url \"" + eleven +
                       "\" } }\nSound { intensity 0 source DEF T AudioClip { url \"" + ten + "\" } }\n" +
                       "Sound { intensity 0 source DEF P AudioClip { url \"" + tenPlus + "\" } }\n");
    world->browser.registry.SetEventTime(1000);
    RunWorld(*world, 1.4);
    auto bufferOf = [&](const char* name) {
        auto* cache = dynamic_cast<AudioClipSoundCache*>(dynamic_cast<AudioClip*>(world->Node(name))->GetRenderCache());
        return cache ? cache->GetBuffer().get() : nullptr;
    };
    EXPECT_NE(dynamic_cast<StaticSoundBuffer*>(bufferOf("T")), nullptr);
    EXPECT_NE(dynamic_cast<StreamingSoundBuffer*>(bufferOf("P")), nullptr);
    auto* stream = dynamic_cast<StreamingSoundBuffer*>(bufferOf("L"));
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(stream->IsPlaying());
    // Now in the first second of the data again.
    EXPECT_LT(stream->GetPlayByte(), 2u * kLowRate);
    const Output out = FinishWorld(world);
    size_t start = 0;
    while (start < out.left.size() && std::abs(out.left[start]) < 500)
        ++start;
    ASSERT_LT(start + 22050, out.left.size());
    // 600 Hz before the wrap, 300 Hz after it, with no gap between.
    EXPECT_NEAR(Crossings(out.left, start, start + 4410), 2 * 600 / 5, 12);
    EXPECT_NEAR(Crossings(out.left, start + 13230, start + 17640), 2 * 300 / 5, 12);
    EXPECT_GT(Rms(out.left, start, start + 22050), 1000);
}

TEST_F(AudioEngineTest, AStreamFollowsAJumpOfItsNodesTimeAndStopsItsThreadAtOnce) {
    constexpr uint32_t kLowRate = 8000;
    const std::string path = File("long.wav", WavFile({{"fmt ", FormatChunk(1, 1, kLowRate, 16)},
                                                       {"data", SineSamples(300, kLowRate, 20)}}));
    auto stream = std::make_shared<StreamingSoundBuffer>(&registry, engine->GetDevice(), OpenSoundFile(path));
    ASSERT_TRUE(stream->Create());
    registry.SetFrameTime(1.0f / 60);
    float fraction = 0;
    SoundPlayState state = Playing();
    RunFrames(0.2, [&](double t) {
        state.fraction = static_cast<float>(t / 20);
        engine->HearSound2D(stream, 0, 0, state, fraction);
    });
    registry.TakeLogText();
    // The node's time jumps to 12 s: past the ring, which is filled anew from there.
    state.fraction = 0.6f;
    engine->HearSound2D(stream, 0, 0, state, fraction);
    EXPECT_NE(registry.TakeLogText().find("StreamingSoundBuffer::SYNC offset = "), std::string::npos);
    EXPECT_NEAR(static_cast<double>(stream->GetPlayByte()) / (2.0 * kLowRate), 12.0, 0.2);
    engine->UpdateSounds();
    const auto before = std::chrono::steady_clock::now();
    engine = nullptr;
    stream.reset();
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 0.3);
}

// Two nodes hearing one long sound each play an instance of it, placed on its own side.
TEST_F(AudioEngineTest, EachNodeHearingAStreamPlaysAnInstanceOfItsOwn) {
    constexpr uint32_t kLowRate = 8000;
    const std::string path = File("both-sides.wav", WavFile({{"fmt ", FormatChunk(1, 1, kLowRate, 16)},
                                                             {"data", SineSamples(300, kLowRate, 12)}}));
    auto stream = std::make_shared<StreamingSoundBuffer>(&registry, engine->GetDevice(), OpenSoundFile(path));
    ASSERT_TRUE(stream->Create());
    registry.SetFrameTime(1.0f / 60);
    float fraction = 0;
    size_t most = 0;
    RunFrames(0.4, [&](double t) {
        SoundPlayState state = Playing();
        state.fraction = static_cast<float>(t / 12);
        engine->HearSound2D(stream, -4, 0, state, fraction);
        engine->HearSound2D(stream, 4, 0, state, fraction);
        most = std::max(most, stream->GetInstanceCount());
    });
    EXPECT_EQ(most, 2u);
    // Heard by one node only, the second instance goes at the end of the frame.
    SoundPlayState state = Playing();
    state.fraction = 0.04f;
    engine->HearSound2D(stream, -4, 0, state, fraction);
    engine->UpdateSounds();
    EXPECT_EQ(stream->GetInstanceCount(), 1u);
    engine->UpdateSounds();
    stream.reset();
    const Output out = Finish();
    size_t start = 0;
    while (start < out.left.size() && std::abs(out.left[start]) < 500)
        ++start;
    ASSERT_LT(start + 2205, out.left.size());
    const double left = Rms(out.left, start, start + 2205), right = Rms(out.right, start, start + 2205);
    EXPECT_GT(left, 1000);
    EXPECT_GT(right, 0.8 * left);
}

TEST_F(AudioEngineTest, AMoviesSoundTrackPlaysAtItsBalanceAndFallsSilentUnheard) {
    const std::string track = MovieTrackFile("movie-track.mkv");
    ASSERT_FALSE(track.empty());
    // Straight to the viewer's right: the balance's full right, louder on the right (the library's stereo
    // encoding leaves some of it on the left).
    auto world = World("DEF S Switch { whichChoice 0 choice Sound { location 4 0 0 maxFront 20 maxBack 20 "
                       "source DEF M MovieTexture { loop TRUE url \"" + track + "\" } } }\n");
    RunWorld(*world, 0.4);
    SF<int> none(-1);
    NodeBase* group = world->Node("S");
    group->SetField(group->GetFieldIndex("whichChoice"), &none);
    RunWorld(*world, 0.3);
    const Output out = FinishWorld(world);
    size_t start = 0;
    while (start < out.right.size() && std::abs(out.right[start]) < 500)
        ++start;
    ASSERT_LT(start + 2205, out.right.size());
    EXPECT_GT(Rms(out.right, start, start + 2205), 1000);
    EXPECT_GT(Rms(out.right, start, start + 2205), 1.3 * Rms(out.left, start, start + 2205));
    EXPECT_LT(Rms(out.right, out.right.size() - 2205, out.right.size()), 50);
}

// Played in reverse, a movie's sound is asked for the mirrored place and still heard.
TEST_F(AudioEngineTest, AMovieInReverseStillSoundsAtTheMirroredPlace) {
    const std::string track = MovieTrackFile("reverse-track.mkv");
    ASSERT_FALSE(track.empty());
    auto world = World("Sound { spatialize FALSE source DEF M MovieTexture { loop TRUE speed -1 url \"" + track +
                       "\" } }\n");
    RunWorld(*world, 0.4);
    EXPECT_GT(LoudRms(FinishWorld(world)), 1000);
}

// A movie's sound goes through the decoder the movie holds, shared with its pictures, or one chosen for
// it: the AVI reader hands out samples that play from a buffer; the other decoder's movies play their
// track by themselves.
TEST_F(AudioEngineTest, AMoviesSoundComesThroughTheDecoderTheMovieHolds) {
    const std::string path = *folder / "track.avi";
    if (!test::WriteEncodedTone(path, "libmp3lame", 440, 1))
        GTEST_SKIP() << "this FFmpeg encodes no MP3";
    for (const bool pictureDecoder : {false, true}) {
        SCOPED_TRACE(pictureDecoder ? "the pictures' decoder" : "chosen for the sound");
        auto world = MovieSoundWorld("\"" + path + "\"", path, pictureDecoder);
        auto* movie = dynamic_cast<MovieTexture*>(world->Node("M"));
        ASSERT_NE(movie, nullptr);
        RunWorld(*world, 0.4);
        auto* cache = dynamic_cast<MovieSoundCache*>(movie->GetAudioCache());
        ASSERT_NE(cache, nullptr);
        EXPECT_EQ(cache->GetBuffer() != nullptr, !pictureDecoder);
        EXPECT_EQ(cache->GetRenderer() != nullptr, pictureDecoder);
        EXPECT_NE(movie->GetDecoder(), nullptr);
        EXPECT_GT(LoudRms(FinishWorld(world)), 1000);
    }
}

// A movie whose first url entry is not there shows the next one, and its sound is that one's too, whether
// the pictures' decoder or one chosen for the sound plays it.
TEST_F(AudioEngineTest, AMoviesSoundPassesOverAUrlEntryThatIsNotThere) {
    const std::string path = *folder / "track.avi";
    if (!test::WriteEncodedTone(path, "libmp3lame", 440, 1))
        GTEST_SKIP() << "this FFmpeg encodes no MP3";
    const std::string missing = *folder / "missing.avi";
    for (const bool pictureDecoder : {false, true}) {
        SCOPED_TRACE(pictureDecoder ? "the pictures' decoder" : "chosen for the sound");
        auto world = MovieSoundWorld("[\"" + missing + "\" \"" + path + "\"]", path, pictureDecoder);
        RunWorld(*world, 0.4);
        EXPECT_GT(LoudRms(FinishWorld(world)), 1000);
    }
}

// Without sound on the machine a compressed clip is measured as a WAV one is: its length drives its time
// model and what the world routes from duration_changed.
TEST(AudioEngineWithoutDeviceTest, ACompressedClipStillLearnsItsLength) {
    TempFolder files;
    for (const auto& [file, encoder] : {std::pair{"tone.mp3", "libmp3lame"}, std::pair{"tone.ogg", "libvorbis"}}) {
        SCOPED_TRACE(file);
        const std::string path = files / file;
        if (!test::WriteEncodedTone(path, encoder, 440, 1.5))
            continue;
        runtimetest::RuntimeTestEnv world("#VRML V2.0 utf8\nDEF C AudioClip { url \"" + path + "\" }\n");
        RegisterMediaModules(world.browser.registry);
        auto* clip = dynamic_cast<AudioClip*>(world.Node("C"));
        ASSERT_NE(clip, nullptr);
        world.browser.registry.TakeLogText();
        AudioClipSoundCache::Of(*clip, &world.browser.registry, nullptr);
        EXPECT_NEAR(clip->GetDurationChangedField().GetValue(), 1.5, 0.05);
        EXPECT_EQ(world.browser.registry.TakeLogText(), "");
    }
}

TEST(AudioEngineWithoutDeviceTest, NoDeviceGivesNoEngineAndOneWarning) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fresh process, whose OpenAL finds no output to open.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "wave", 1);
            unsetenv("ALSOFT_CONF");
            setenv("XDG_CONFIG_DIRS", "/nonexistent", 1);
            setenv("HOME", "/nonexistent", 1);
            Registry registry;
            RegisterAudioEngine(registry);
            bool tried = false;
            const bool none = !CreateAudioEngineOnce(registry, tried) && !CreateAudioEngineOnce(registry, tried);
            const std::string log = registry.TakeLogText();
            const size_t first = log.find("Unable to initialize sound");
            std::exit(none && tried && first != std::string::npos &&
                              log.find("Unable to initialize sound", first + 1) == std::string::npos
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace core
