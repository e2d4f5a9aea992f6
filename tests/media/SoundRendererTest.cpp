/*
 * Checks the sound decoder and renderer without an audio device: the conversions from gain and
 * direction to player units, the names the decoder accepts, and what Open, GetOpenFailure and
 * CreateSoundRenderer give for good, bad and missing files. Built with null arguments, a renderer
 * stays silent and a decoder measures a sound without giving a renderer for it.
 */
#include "media/FFmpegSoundDecoder.h"
#include "media/EncodedSoundFile.h"
#include "media/FFmpegSoundRenderer.h"
#include "media/SoundTestFiles.h"
#include "services/TempFolder.h"
#include "services/media/MediaType.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace core {
namespace {

TEST(SoundRendererTest, VolumeAndBalanceKeepThePlayersScales) {
    struct Volume {
        float gain;
        int32_t volume;
    };
    // The volume is 4000 * (gain - 1), so 0.25 gives -3000 and 0.001 gives -3996. Gains of 0 or
    // below leave that line and drop to -10000, and those above 1 are held at 0.
    for (const Volume& c : {Volume{1, 0}, Volume{0, -10000}, Volume{0.5f, -2000}, Volume{0.25f, -3000},
                            Volume{0.001f, -3996}, Volume{-1, -10000}, Volume{2, 0}})
        EXPECT_EQ(FFmpegSoundRenderer::VolumeFromGain(c.gain), c.volume) << c.gain;
    struct Balance {
        float x, z;
        int32_t balance;
    };
    // The balance is 10000 * x divided by the length of (x, z): -3 and 4 have length 5 and give
    // -6000. A zero direction has no length to divide by and counts as centred.
    for (const Balance& c : {Balance{0, -1, 0}, Balance{0, 0, 0}, Balance{1, 0, 10000}, Balance{-1, 0, -10000},
                             Balance{1, -1, 7071}, Balance{-3, 4, -6000}})
        EXPECT_EQ(FFmpegSoundRenderer::BalanceFromDirection(c.x, c.z), c.balance) << c.x << " " << c.z;
    // Without sound every operation is harmless.
    FFmpegSoundRenderer silent(nullptr);
    // A start value the call must replace: even a silent renderer hands back the time it was
    // given.
    float reached = -1;
    silent.SetVolume(1);
    silent.Update(true, false, 0.5f, true, reached);
    silent.EndFrame();
    EXPECT_FALSE(silent.HasAudio());
    EXPECT_EQ(silent.GetDuration(), 0.0f);
    EXPECT_EQ(reached, 0.5f);
}

TEST(SoundRendererTest, TheDecoderTakesCompressedFormatsAndAMissingFileDoesNotOpen) {
    FFmpegSoundDecoder decoder(nullptr, nullptr);
    // Case is ignored in the extension; a name without one is judged by the second argument.
    EXPECT_TRUE(decoder.CanHandle("music/theme.MP3", ""));
    EXPECT_TRUE(decoder.CanHandle("stream", "ogg"));
    EXPECT_FALSE(decoder.CanHandle("voice.wav", ""));
    EXPECT_FALSE(decoder.CanHandle("readme", ""));
    std::vector<MediaType> types;
    decoder.AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetExtensions().size(), 27u);
    EXPECT_FALSE(decoder.Open("/nonexistent/theme.mp3"));
    EXPECT_EQ(decoder.CreateSoundRenderer(), nullptr);
}

// Without a device a sound that reads is only measured: it opens and tells its length, but gives nothing
// to play.
TEST(SoundRendererTest, WithoutADeviceTheDecoderMeasuresTheSound) {
    test::TempFolder folder;
    const std::string path = folder / "tone.ogg";
    if (!test::WriteEncodedTone(path, "libvorbis", 440, 1.5))
        GTEST_SKIP() << "this FFmpeg encodes no Vorbis";
    FFmpegSoundDecoder decoder(nullptr, nullptr);
    ASSERT_TRUE(decoder.Open(path));
    EXPECT_NEAR(decoder.GetDuration(), 1.5f, 0.05f);
    EXPECT_EQ(decoder.GetOpenFailure(), "");
    EXPECT_EQ(decoder.CreateSoundRenderer(), nullptr);
}

// A file that is there but gives no sound says why, in the movie decoder's words where they fit; a
// missing file has no reason of its own (the clip's warning names it).
TEST(SoundRendererTest, AFileThatGivesNoSoundSaysWhy) {
    test::TempFolder folder;
    const std::string noDecoder = "Cannot play audio. Do you have the right codecs installed?";
    const std::string noReader = "Could not find DirectShow filter to handle this file!";
    const auto unread = [](const std::string& path) {
        return "'" + path + "' could not be read as a sound: the file is damaged, cut short or of a form no reader takes";
    };
    std::vector<uint8_t> noise(400);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<uint8_t>(i * 151 + 7);
    const std::vector<uint8_t> unknownTag =
        test::WavFile({{"fmt ", test::FormatChunk(0x2222, 1, 8000, 16)}, {"data", std::vector<uint8_t>(1600, 0)}});
    const std::vector<uint8_t> noSamples =
        test::WavFile({{"fmt ", test::FormatChunk(1, 1, 8000, 16)}, {"data", {}}});
    // The reason follows from the contents, not the name: WAV bytes named .mp3 are recognised and
    // fail only for want of samples.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string why;
    } cases[] = {
        {"unknown-codec.snd", unknownTag, noDecoder},
        {"noise.mp3", noise, noReader},
        {"empty.ogg", {}, noReader},
        {"no-samples.mp3", noSamples, unread(folder / "no-samples.mp3")},
        {"missing.mp3", {}, ""},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        // An empty reason marks the missing file, which is not written; empty.ogg has no bytes
        // either but exists with length 0.
        if (!c.why.empty())
            test::WriteFileBytes(path, c.bytes);
        FFmpegSoundDecoder decoder(nullptr, nullptr);
        EXPECT_FALSE(decoder.Open(path)) << c.name;
        EXPECT_EQ(decoder.GetOpenFailure(), c.why) << c.name;
    }
}

} // namespace
} // namespace core
