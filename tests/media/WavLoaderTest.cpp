/*
 * Checks the WAV loader on files put together byte by byte, from well-formed ones to cut and
 * contradictory ones. WavLoader is used directly for reading, skipping and refusing, and
 * OpenSoundFile where the caller wants samples that are ready to play, which includes decoding
 * mu-law to 16-bit PCM. MuLaw codes the reference wave, so the decoded samples can be compared
 * with the values they came from. The test files share one path in the fixture's temporary folder.
 */
#include "media/WavLoader.h"
#include "media/SoundTestFiles.h"
#include "services/TempFolder.h"
#include "services/media/MediaType.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace core {
namespace {

using test::FormatChunk;
using test::TempFolder;
using test::WavFile;
using test::WriteFileBytes;

class WavLoaderTest : public ::testing::Test {
protected:
    // Each call overwrites the same s.wav, so a file has to be opened and read before the next one
    // is written.
    std::string Write(const std::vector<uint8_t>& bytes) {
        const std::string path = folder / "s.wav";
        WriteFileBytes(path, bytes);
        return path;
    }

    TempFolder folder;
};

TEST_F(WavLoaderTest, ReadsTheDataChunkWhereverItLies) {
    const std::vector<uint8_t> samples = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // An odd-sized chunk before the format (padded), and the data before a trailing chunk.
    const std::string path =
        Write(WavFile({{"LIST", {'a', 'b', 'c'}}, {"fmt ", FormatChunk(1, 2, 8000, 16)}, {"data", samples}, {"cue ", {0, 0}}}));
    WavLoader loader;
    ASSERT_TRUE(loader.Open(path));
    EXPECT_EQ(loader.GetDataSize(), 12u);
    EXPECT_EQ(loader.GetFormat()->channels, 2);
    EXPECT_EQ(loader.GetFormat()->samplesPerSecond, 8000u);
    // Two channels of 16 bits make 4 bytes a frame, and 8000 frames a second make 32000 bytes.
    EXPECT_FLOAT_EQ(loader.GetDuration(), 12.0f / 32000.0f);
    uint8_t buffer[8] = {};
    uint32_t got = 0;
    ASSERT_TRUE(loader.Read(buffer, 5, got));
    EXPECT_EQ(got, 5u);
    EXPECT_EQ(buffer[4], 5);
    // The position goes from 5 back to 3, so the next byte read is 4. Eight bytes from there end
    // at 11, which leaves one.
    ASSERT_TRUE(loader.Skip(-2));
    ASSERT_TRUE(loader.Read(buffer, 8, got));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(buffer[0], 4);
    ASSERT_TRUE(loader.Read(buffer, 8, got));
    EXPECT_EQ(got, 1u); // the end of the data, not the chunk after it
    EXPECT_EQ(buffer[0], 12);
    // Reading at the end is no failure: the call succeeds and reports 0 bytes.
    ASSERT_TRUE(loader.Read(buffer, 8, got));
    EXPECT_EQ(got, 0u);
    ASSERT_TRUE(loader.Rewind());
    ASSERT_TRUE(loader.Read(buffer, 1, got));
    EXPECT_EQ(buffer[0], 1);
    // A skip beyond the end succeeds as well, and the read after it finds nothing, not the bytes
    // of the chunk that follows.
    ASSERT_TRUE(loader.Skip(1000));
    ASSERT_TRUE(loader.Read(buffer, 8, got));
    EXPECT_EQ(got, 0u);

    std::vector<MediaType> types;
    loader.AddMediaTypes(types);
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0].GetDescription(), "wav");
    EXPECT_EQ(types[0].GetMimeTypes(), (std::vector<std::string>{"audio/wav"}));
}

TEST_F(WavLoaderTest, RefusesCutZeroAndForeignFiles) {
    const std::vector<uint8_t> samples(100, 7);
    // 144 bytes: 12 of RIFF header, 24 of format chunk, 8 of data header and 100 of samples. The
    // cases below are damaged forms of this layout.
    std::vector<uint8_t> whole = WavFile({{"fmt ", FormatChunk(1, 1, 22050, 16)}, {"data", samples}});
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"cut in the data", std::vector<uint8_t>(whole.begin(), whole.end() - 10)},
        {"no data chunk", WavFile({{"fmt ", FormatChunk(1, 1, 22050, 16)}})},
        {"no format chunk", WavFile({{"data", samples}})},
        {"short format", WavFile({{"fmt ", {1, 0, 1, 0}}, {"data", samples}})},
        {"zero rate", WavFile({{"fmt ", FormatChunk(1, 1, 0, 16)}, {"data", samples}})},
        {"zero channels", WavFile({{"fmt ", FormatChunk(1, 0, 22050, 16)}, {"data", samples}})},
        {"not RIFF", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
        {"empty", {}},
    };
    // A data chunk that claims far more than the file holds.
    std::vector<uint8_t> huge = whole;
    // This is byte 42, the third of the four size bytes at 40 to 43. The size grows from 100 to
    // 0x7F0064, over 8 million.
    huge[huge.size() - samples.size() - 2] = 0x7F;
    WavLoader loader;
    // The same loader is used throughout, so a refused file must leave it fit to open the next, as
    // the ADPCM file further down shows.
    for (const Case& c : cases)
        EXPECT_FALSE(loader.Open(Write(c.bytes))) << c.what;
    EXPECT_FALSE(loader.Open(Write(huge)));
    EXPECT_FALSE(loader.Open(folder / "missing.wav"));
    EXPECT_EQ(OpenSoundFile(folder / "missing.wav"), nullptr);

    // An ADPCM file opens but is no PCM for the buffers; an empty one has nothing to play.
    std::vector<uint8_t> adpcm = FormatChunk(2, 1, 22050, 4);
    adpcm[8] = 0x00; // 11100 bytes a second, blocks of 256
    adpcm[9] = 0x2B;
    adpcm[10] = adpcm[11] = 0;
    adpcm[12] = 0x00;
    adpcm[13] = 0x01;
    // The format extension: a length of 2 and then two bytes. GetFormatExtra counts the length
    // field too, hence 4.
    adpcm.insert(adpcm.end(), {2, 0, 0xF4, 0x01});
    EXPECT_TRUE(loader.Open(Write(WavFile({{"fmt ", adpcm}, {"data", samples}}))));
    EXPECT_FALSE(loader.IsPcm());
    EXPECT_EQ(loader.GetFormatExtra().size(), 4u);
    EXPECT_EQ(OpenSoundFile(Write(WavFile({{"fmt ", FormatChunk(1, 1, 22050, 16)}, {"data", {}}}))), nullptr);
    std::unique_ptr<SoundLoaderBase> pcm(OpenSoundFile(Write(whole)));
    ASSERT_NE(pcm, nullptr);
    EXPECT_EQ(pcm->GetDataSize(), 100u);
}

// G.711 mu-law of a 16-bit sample.
uint8_t MuLaw(int16_t sample) {
    int value = sample;
    const int sign = value < 0 ? 0x80 : 0;
    // The limit keeps the sum with the bias 0x84 within 15 bits, and the bias makes sure that bit
    // 7 or a higher one is set. Sample 1000 becomes 1132; its top bit is 1024, so the exponent is
    // 3, the mantissa is 1132 >> 6 = 17, cut to 1, and the inverted byte is 0xCE.
    value = std::min(std::abs(value), 32635) + 0x84;
    int exponent = 7;
    for (int mask = 0x4000; !(value & mask) && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | exponent << 4 | mantissa));
}

TEST_F(WavLoaderTest, CompressedSamplesAreDecodedToPcm) {
    std::vector<int16_t> wave;
    std::vector<uint8_t> coded;
    for (int i = 0; i < 800; ++i) {
        wave.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(2 * M_PI * 440 * i / 8000.0))));
        coded.push_back(MuLaw(wave.back()));
    }
    std::vector<uint8_t> format = FormatChunk(7, 1, 8000, 8);
    format.insert(format.end(), {0, 0});
    std::unique_ptr<SoundLoaderBase> loader(OpenSoundFile(Write(WavFile({{"fmt ", format}, {"data", coded}}))));
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(loader->GetFormat()->formatTag, 1);
    EXPECT_EQ(loader->GetFormat()->bitsPerSample, 16);
    EXPECT_EQ(loader->GetFormat()->samplesPerSecond, 8000u);
    EXPECT_NEAR(loader->GetDuration(), 0.1f, 0.01f);
    // More room than needed: 800 coded bytes decode to 1600, and the read must stop there.
    std::vector<uint8_t> pcm(4000);
    uint32_t got = 0;
    ASSERT_TRUE(loader->Read(pcm.data(), static_cast<uint32_t>(pcm.size()), got));
    ASSERT_EQ(got, 1600u);
    for (size_t i = 0; i < wave.size(); i += 37) {
        const auto decoded = static_cast<int16_t>(pcm[i * 2] | pcm[i * 2 + 1] << 8);
        // Near the peak of 20000 mu-law has steps of 1024, so a value in the middle of its step is
        // off by up to 512; 700 leaves some room.
        EXPECT_NEAR(decoded, wave[i], 700) << i;
    }
    // Back to the start, and a skip lands where a read would have.
    ASSERT_TRUE(loader->Rewind());
    // Skip counts decoded bytes, not coded ones: 200 bytes are 100 samples.
    ASSERT_TRUE(loader->Skip(200));
    uint8_t two[2];
    ASSERT_TRUE(loader->Read(two, 2, got));
    EXPECT_EQ(two[0], pcm[200]);
    EXPECT_EQ(two[1], pcm[201]);
}

} // namespace
} // namespace core
