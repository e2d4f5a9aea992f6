#include "core/module/ImageFormat.h"
#include "core/module/SPtr.h"
#include "core/module/SoundLoaderBase.h"
#include "core/module/VideoSourceBase.h"
#include "media/MediaModules.h"
#include "media/video/AVIEncoder.h"
#include "media/video/AVILoader.h"
#include "media/video/FFmpegMovieDecoder.h"
#include "media/video/MovieGraphReport.h"
#include "media/video/TextureRenderer.h"
#include "services/Registry.h"
#include "services/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace core {
namespace {

using test::TempFolder;

constexpr int kClipWidth = 30; // rows of 90 bytes: the bitmap pads them to 92
constexpr int kClipHeight = 16;
constexpr int kClipFrames = 10;

// Frame i: green level 20 x i; its bottom half (the first rows written) is red.
std::vector<uint8_t> ClipFrame(int index) {
    std::vector<uint8_t> bgr(static_cast<size_t>(kClipWidth) * kClipHeight * 3);
    for (int y = 0; y < kClipHeight; ++y)
        for (int x = 0; x < kClipWidth; ++x) {
            uint8_t* p = &bgr[(static_cast<size_t>(y) * kClipWidth + x) * 3];
            p[0] = 0;
            p[1] = static_cast<uint8_t>(20 * index);
            p[2] = y < kClipHeight / 2 ? 255 : 0;
        }
    return bgr;
}

// A lossless AVI at ten frames per second whose frame i is frameOf(i), bottom row first in BGR.
template <class FrameOf>
bool WriteLosslessClip(const std::string& path, int width, int height, int frames, FrameOf frameOf) {
    AVIEncoder encoder;
    AVIParameters parameters;
    parameters.width = width;
    parameters.height = height;
    parameters.frameRate = 10;
    parameters.codec = "ffv1";
    encoder.SetParameters(parameters);
    encoder.SetFileName(path);
    if (!encoder.Open())
        return false;
    for (int i = 0; i < frames; ++i)
        if (!encoder.WriteFrame(frameOf(i).data()))
            return false;
    return encoder.Close();
}

bool WriteClip(const std::string& path) {
    return WriteLosslessClip(path, kClipWidth, kClipHeight, kClipFrames, ClipFrame);
}

class MovieReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(WriteClip(folder / "clip.avi"));
        registry.SetSetting("config/interface/contentWarnings", true);
        registry.ReadInterfaceSettings();
    }
    TempFolder folder;
    Registry registry;
};

TEST_F(MovieReadersTest, TheAviReaderDrawsTheFrameOfAFraction) {
    AVILoader loader;
    ASSERT_TRUE(loader.Open(&registry, folder / "clip.avi")) << registry.GetLogText();
    EXPECT_EQ(loader.GetWidth(), kClipWidth);
    EXPECT_EQ(loader.GetHeight(), kClipHeight);
    EXPECT_EQ(loader.GetPixelFormat(), kImageFormatBGR);
    EXPECT_EQ(loader.GetStride(), 92);
    EXPECT_EQ(loader.GetFrameCount(), kClipFrames);
    EXPECT_NEAR(loader.GetDuration(), 1.0f, 1e-4);
    const struct {
        float fraction;
        bool drawn;
        int frame; // the frame on show afterwards
    } steps[] = {
        {0.0f, true, 0},   {0.05f, false, 0}, // the same frame decodes once
        {0.55f, true, 5},  {1.0f, true, 9},   // 1.0 is the last frame, not one past it
        {0.2f, true, 2},                      // backwards
        {1.5f, false, 2},  {-0.2f, false, 2}, // outside the stream: nothing drawn
        {0.25f, true, 2},                     // back in the stream: the frame is drawn again
        {-0.05f, true, 0},                    // just below 0 truncates to frame 0
    };
    for (const auto& step : steps) {
        float out = -1;
        EXPECT_EQ(loader.UpdateFrame(true, false, step.fraction, false, out), step.drawn) << step.fraction;
        EXPECT_FLOAT_EQ(out, step.fraction);
        const uint8_t* bitmap = loader.GetFrameData();
        ASSERT_NE(bitmap, nullptr);
        // Row 0 of the bitmap is the bottom of the picture: red; the last row is the top: no red.
        const uint8_t* bottom = bitmap + 4 * 3;
        const uint8_t* top = bitmap + static_cast<size_t>(loader.GetStride()) * (kClipHeight - 1) + 4 * 3;
        // Through the encoder's YUV layout: near, not exact.
        EXPECT_NEAR(bottom[2], 255, 8) << step.fraction;
        EXPECT_NEAR(top[2], 0, 8) << step.fraction;
        EXPECT_NEAR(top[1], 20 * step.frame, 3) << step.fraction;
    }
    AVILoader::StreamInfo info;
    ASSERT_TRUE(AVILoader::GetStreamInfo(folder / "clip.avi", info));
    EXPECT_EQ(info.width, kClipWidth);
    EXPECT_EQ(info.frameCount, kClipFrames);
}

// Both readers convert every pixel of a row whatever its width: swscale works in blocks of pixels, and the
// rows' last pixels or, bottom-up, the starts of rows were left unconverted or overwritten.
TEST_F(MovieReadersTest, EveryPixelOfARowIsDrawnWhateverTheWidth) {
    const uint8_t bgr[3] = {40, 160, 200};
    for (const int width : {13, 17, 30, 33}) {
        const int height = 6;
        const std::string path = folder / ("flat" + std::to_string(width) + ".avi");
        std::vector<uint8_t> frame(static_cast<size_t>(width) * height * 3);
        for (size_t i = 0; i < frame.size(); ++i)
            frame[i] = bgr[i % 3];
        const auto flat = [&](int) -> const std::vector<uint8_t>& { return frame; };
        ASSERT_TRUE(WriteLosslessClip(path, width, height, 2, flat));

        auto expectFlat = [&](const uint8_t* pixels, int pixelBytes, size_t stride, const char* reader) {
            int wrong = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const uint8_t* p = pixels + stride * static_cast<size_t>(y) + static_cast<size_t>(x) * pixelBytes;
                    bool near = true;
                    // Through the encoder's YUV layout, whose last colour sample of an odd row is its own guess.
                    for (int c = 0; c < 3; ++c)
                        near = near && std::abs(p[c] - bgr[c]) <= 32;
                    if (pixelBytes == 4)
                        near = near && p[3] == 255;
                    if (!near && wrong++ == 0)
                        ADD_FAILURE() << reader << " width " << width << ": pixel " << x << "," << y << " is "
                                      << int{p[0]} << " " << int{p[1]} << " " << int{p[2]};
                }
            EXPECT_EQ(wrong, 0) << reader << " width " << width;
        };
        float out = 0;
        AVILoader loader;
        ASSERT_TRUE(loader.Open(&registry, path)) << registry.GetLogText();
        ASSERT_TRUE(loader.UpdateFrame(true, false, 0.0f, false, out));
        expectFlat(loader.GetFrameData(), 3, static_cast<size_t>(loader.GetStride()), "AVI reader");
        FFmpegMovieDecoder decoder;
        ASSERT_TRUE(decoder.Open(&registry, path)) << registry.GetLogText();
        ASSERT_TRUE(decoder.UpdateFrame(true, false, 0.0f, false, out));
        expectFlat(decoder.GetFrameData(), 4, static_cast<size_t>(width) * 4, "general decoder");
    }
}

TEST_F(MovieReadersTest, HintsChooseTheAviReaderOrTheGeneralDecoder) {
    RegisterMediaModules(registry);
    const struct {
        const char* path;
        const char* hint;
        bool aviReader;
    } cases[] = {
        {"clip.AVI", "", true},
        {"clip.avi", "noVFW", false},
        {"clip.avi", "mpg", false},
        {"clip.mpg", "", false},
    };
    for (const auto& c : cases) {
        SPtr<ContentHandlerBase> handler(registry.CreateLoader(kModuleVideoLoader, c.path, c.hint));
        ASSERT_NE(handler.Get(), nullptr) << c.path << " " << c.hint;
        EXPECT_EQ(dynamic_cast<AVILoader*>(handler.Get()) != nullptr, c.aviReader) << c.path << " " << c.hint;
    }
    // "noVFW" keeps the AVI reader out; it does not make the general decoder refuse.
    FFmpegMovieDecoder decoder;
    EXPECT_TRUE(decoder.CanHandle("clip.avi", "noVFW"));
}

TEST_F(MovieReadersTest, BrokenMoviesLogAndOpenNothing) {
    std::ofstream(folder / "noise.avi") << "RIFF\x10\0\0\0AVI garbage that is no movie at all";
    std::string clip;
    {
        std::ifstream in(folder / "clip.avi", std::ios::binary);
        clip.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(folder / "cut.avi", std::ios::binary) << clip.substr(0, clip.size() / 3);
    {
        // A sound-only file has no picture to show.
        std::ofstream wav(folder / "tone.avi", std::ios::binary);
        const char header[] = "RIFF\x24\x00\x00\x00WAVEfmt \x10\x00\x00\x00\x01\x00\x01\x00\x40\x1f\x00\x00\x80"
                              "\x3e\x00\x00\x02\x00\x10\x00" "data\x00\x00\x00\x00";
        wav.write(header, sizeof header - 1);
    }
    const struct {
        const char* name;
        const char* message;
    } cases[] = {
        {"missing.avi", "Cannot open "},
        {"noise.avi", "Cannot open "},
        {"tone.avi", ". No video stream."},
    };
    for (const auto& c : cases) {
        registry.TakeLogText();
        AVILoader loader;
        EXPECT_FALSE(loader.Open(&registry, folder / c.name)) << c.name;
        EXPECT_NE(registry.GetLogText().find(c.message), std::string::npos) << c.name << ": " << registry.GetLogText();
        float out = 0;
        EXPECT_FALSE(loader.UpdateFrame(true, false, 0.5f, false, out));
        EXPECT_EQ(loader.GetFrameData(), nullptr);
    }
    // The general decoder says which step failed.
    const struct {
        const char* name;
        const char* message;
    } decoderCases[] = {
        {"missing.mpg", "Could not read file (file not found)!"},
        {"noise.avi", "Could not find DirectShow filter to handle this file!"},
        {"tone.avi", "Cannot play video. Do you have the right codecs installed?"},
        // Windows Media files go through a reader of their own, which gives its own reasons.
        {"missing.wmv", "Unable to load file!"},
        {"noise.asf", "Unable to load file!"},
        {"tone.wma", "ConnectWMVFile() unable to find Raw Video Pin!"},
        {"tone.wma", "Cannot play video. Do you have the right codecs installed?"},
    };
    std::filesystem::copy_file(folder / "noise.avi", folder / "noise.asf");
    std::filesystem::copy_file(folder / "tone.avi", folder / "tone.wma");
    for (const auto& c : decoderCases) {
        registry.TakeLogText();
        FFmpegMovieDecoder decoder;
        EXPECT_FALSE(decoder.Open(&registry, folder / c.name)) << c.name;
        EXPECT_NE(registry.GetLogText().find(c.message), std::string::npos) << c.name << ": " << registry.GetLogText();
    }
    // A cut file opens or not, but every frame asked of it is either drawn or refused, never a crash.
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<VideoLoaderBase> loader;
        if (kind == 0)
            loader = std::make_unique<AVILoader>();
        else
            loader = std::make_unique<FFmpegMovieDecoder>();
        if (loader->Open(&registry, folder / "cut.avi"))
            for (float fraction : {0.0f, 0.9f, 0.1f, 1.0f}) {
                float out = 0;
                loader->UpdateFrame(true, false, fraction, true, out);
            }
    }
}

TEST_F(MovieReadersTest, TheAviReaderMakesASoundReaderForTheTrack) {
    AVILoader loader;
    EXPECT_TRUE(loader.HasSoundLoader());
    std::unique_ptr<SoundLoaderBase> sound(loader.CreateSoundLoader());
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->CanHandle("anything.xyz", ""));
    std::vector<MediaType> types;
    sound->AddMediaTypes(types);
    EXPECT_TRUE(types.empty());
    // The clip has no sound track: the movie plays without sound.
    EXPECT_FALSE(sound->Open(folder / "clip.avi"));
}

TEST_F(MovieReadersTest, TheGraphReportNamesTheChainAndIsSilentWhenSwitchedOff) {
    MovieGraphReport report;
    ASSERT_TRUE(DescribeMovieGraph(folder / "clip.avi", report));
    EXPECT_EQ(report.capabilities.rfind("FFmpeg capabilities (" + folder / "clip.avi" + "): Can seek absolute. ", 0), 0u)
        << report.capabilities;
    EXPECT_NE(report.capabilities.find("Can get duration. Can not play backwards. Can not do seemless looping. "),
              std::string::npos);
    ASSERT_EQ(report.chains.size(), 1u);
    EXPECT_EQ(report.chains[0].rfind("File Source (clip.avi) -> (Stream:avi) -> ", 0), 0u) << report.chains[0];
    EXPECT_NE(report.chains[0].find(" -> (Video:ffv1) -> "), std::string::npos) << report.chains[0];
    EXPECT_NE(report.chains[0].find(" -> (Video:RGB32) -> KelvraTexRenderer"), std::string::npos);
    EXPECT_FALSE(DescribeMovieGraph(folder / "missing.avi", report));

    FFmpegMovieDecoder decoder;
    registry.TakeLogText();
    ASSERT_TRUE(decoder.Open(&registry, folder / "clip.avi"));
    EXPECT_EQ(registry.GetLogText().find("capabilities"), std::string::npos);
    registry.SetSetting("config/interface/contentInfo", true);
    registry.ReadInterfaceSettings();
    ASSERT_TRUE(decoder.Open(&registry, folder / "clip.avi"));
    EXPECT_NE(registry.GetLogText().find("INFO: FFmpeg capabilities"), std::string::npos) << registry.GetLogText();
    EXPECT_NE(registry.GetLogText().find("KelvraTexRenderer"), std::string::npos);
}

// A frame sink that keeps the last frame's first bytes and its size.
class RecordingSink : public VideoSourceBase {
public:
    bool CopyVideoFrame(const uint8_t* pixels, int32_t w, int32_t h) override {
        first = pixels[0];
        width = w;
        height = h;
        ++frames;
        return true;
    }
    int first = -1;
    int width = 0;
    int height = 0;
    int frames = 0;
};

TEST(TextureRendererTest, AcceptsOnlyTheLayoutOfTheRequestedCode) {
    const struct {
        int32_t requested;
        int32_t accepted;
    } cases[] = {
        {0, kImageFormatBGRX},           {kImageFormatBGRX, kImageFormatBGRX}, {kImageFormatRGBA, kImageFormatBGRX},
        {kImageFormatYUY2, kImageFormatLA}, {kImageFormatLA, kImageFormatLA},   {kImageFormatBGR, kImageFormatBGR},
        {kImageFormatNV12, kImageFormatNV12}, {kImageFormatXBGR, kImageFormatXBGR},
    };
    for (const auto& c : cases) {
        RecordingSink sink;
        TextureRenderer renderer(&sink, c.requested);
        MovieMediaType offer;
        offer.video = true;
        offer.hasPictureFormat = true;
        offer.width = 32;
        offer.height = 24;
        // Some other layout first: refused, nothing accepted yet.
        offer.pixelFormat = renderer.GetRequestedPixelFormat() + 1;
        EXPECT_EQ(renderer.CheckMediaType(&offer), TextureRenderer::Result::Refused);
        EXPECT_EQ(renderer.GetAcceptedFormat(), 0);
        offer.pixelFormat = renderer.GetRequestedPixelFormat();
        EXPECT_EQ(renderer.CheckMediaType(&offer), TextureRenderer::Result::Ok) << c.requested;
        EXPECT_EQ(renderer.GetAcceptedFormat(), c.accepted) << c.requested;
        ASSERT_EQ(renderer.SetMediaType(offer), TextureRenderer::Result::Ok);
        // Packed YUV always runs top first; the others by the sign of the height.
        EXPECT_EQ(renderer.IsTopDown(), c.accepted == kImageFormatLA) << c.requested;
    }
}

TEST(TextureRendererTest, SizesSamplesAndRepaints) {
    RecordingSink sink;
    TextureRenderer renderer(&sink, 0);
    EXPECT_EQ(renderer.CheckMediaType(nullptr), TextureRenderer::Result::NoType);
    MovieMediaType sound;
    EXPECT_EQ(renderer.CheckMediaType(&sound), TextureRenderer::Result::NotPicture);
    EXPECT_FALSE(renderer.WasVideoFormatOffered());
    MovieMediaType offer;
    offer.video = true;
    offer.hasPictureFormat = true;
    offer.pixelFormat = renderer.GetRequestedPixelFormat();
    offer.width = 40;
    offer.height = -30;
    ASSERT_EQ(renderer.CheckMediaType(&offer), TextureRenderer::Result::Ok);
    ASSERT_EQ(renderer.SetMediaType(offer), TextureRenderer::Result::Ok);
    EXPECT_TRUE(renderer.WasVideoFormatOffered());
    EXPECT_EQ(renderer.GetFrameWidth(), 40);
    EXPECT_EQ(renderer.GetFrameHeight(), 30); // a negative height still gives a positive size
    EXPECT_TRUE(renderer.IsTopDown());
    offer.visibleWidth = 32;
    offer.visibleHeight = 24;
    offer.height = 30;
    renderer.SetMediaType(offer);
    EXPECT_EQ(renderer.GetFrameWidth(), 32);
    EXPECT_EQ(renderer.GetFrameHeight(), 24);
    EXPECT_FALSE(renderer.IsTopDown());

    renderer.RepaintCurrentSample(); // nothing presented yet: nothing handed over
    EXPECT_EQ(sink.frames, 0);
    EXPECT_EQ(renderer.RenderSample(nullptr), TextureRenderer::Result::NoType);
    auto sample = std::make_shared<std::vector<uint8_t>>(32 * 24 * 4, 7);
    EXPECT_EQ(renderer.RenderSample(sample), TextureRenderer::Result::Ok);
    sample.reset();
    renderer.RepaintCurrentSample();
    EXPECT_EQ(sink.frames, 2);
    EXPECT_EQ(sink.first, 7);
    EXPECT_EQ(sink.width, 32);
    EXPECT_EQ(sink.height, 24);
}

} // namespace
} // namespace core
