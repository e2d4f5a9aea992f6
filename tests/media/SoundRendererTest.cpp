#include "media/FFmpegSoundDecoder.h"
#include "media/FFmpegSoundRenderer.h"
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
    for (const Volume& c : {Volume{1, 0}, Volume{0, -10000}, Volume{0.5f, -2000}, Volume{0.25f, -3000},
                            Volume{0.001f, -3996}, Volume{-1, -10000}, Volume{2, 0}})
        EXPECT_EQ(FFmpegSoundRenderer::VolumeFromGain(c.gain), c.volume) << c.gain;
    struct Balance {
        float x, z;
        int32_t balance;
    };
    for (const Balance& c : {Balance{0, -1, 0}, Balance{0, 0, 0}, Balance{1, 0, 10000}, Balance{-1, 0, -10000},
                             Balance{1, -1, 7071}, Balance{-3, 4, -6000}})
        EXPECT_EQ(FFmpegSoundRenderer::BalanceFromDirection(c.x, c.z), c.balance) << c.x << " " << c.z;
    // Without sound every operation is harmless.
    FFmpegSoundRenderer silent(nullptr);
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

} // namespace
} // namespace core
