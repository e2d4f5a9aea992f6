/*
 * Checks the scenes that play movie and sound files: which names are taken, where the URL ends up,
 * and how hostile names and folders come through the parser. The fixture registers fake decoders
 * that answer CanHandle by extension and note the questions in a DecoderLog; they open nothing, so
 * no test gets as far as playback. MediaNode finds the node with the URL in a parsed player. The
 * last test stands apart from the fixture and reads the real control pictures with DDSLoader.
 */
#include "io/wrappers/WrapperTestEnv.h"

#include "core/module/SoundLoaderBase.h"
#include "core/module/VideoLoaderBase.h"
#include "io/SceneLoader.h"
#include "io/wrappers/AudioPlayerScene.h"
#include "io/wrappers/MoviePlayerScene.h"
#include "io/wrappers/PlayerControls.h"
#include "core/module/ImageFormat.h"
#include "image/DDSLoader.h"

#include <gtest/gtest.h>

namespace iotest {
namespace {

// What the fake decoders were asked.
struct DecoderLog {
    // Filled together with hints, so the same index in both belongs to one CanHandle call.
    std::vector<std::string> asked;
    std::vector<std::string> hints;
    // Goes up in the decoder's constructor and down in its destructor, so zero means that every
    // decoder made has been deleted.
    int alive = 0;
};

// Takes names ending in ".mov" (movies) or ".snd" (sound); they only answer CanHandle.
template <class Base> class FakeDecoder : public Base {
public:
    FakeDecoder(DecoderLog& log, const char* extension) : m_log(log), m_extension(extension) {
        ++m_log.alive;
    }
    ~FakeDecoder() override { --m_log.alive; }
    bool CanHandle(const std::string& name, const std::string& hint) override {
        m_log.asked.push_back(name);
        m_log.hints.push_back(hint);
        // The size test must come first: for a name shorter than the extension the subtraction
        // would wrap around and compare would throw. For "clip.avi" and ".mov" the comparison
        // starts at 8 - 4 = 4 and finds ".avi".
        return name.size() >= m_extension.size() &&
               name.compare(name.size() - m_extension.size(), m_extension.size(), m_extension) == 0;
    }
    void AddMediaTypes(std::vector<core::MediaType>&) override {}

private:
    // Held by reference so that the notes remain after the decoder is gone; the log has to outlive
    // the decoder.
    DecoderLog& m_log;
    std::string m_extension;
};

class FakeVideoDecoder : public FakeDecoder<core::VideoLoaderBase> {
public:
    explicit FakeVideoDecoder(DecoderLog& log) : FakeDecoder(log, ".mov") {}
    bool Open(core::BrowserContext*, const std::string&) override { return false; }
    float GetDuration() override { return 0; }
    bool UpdateFrame(bool, bool, float, bool, float&) override { return false; }
    const uint8_t* GetFrameData() override { return nullptr; }
    int32_t GetHeight() override { return 0; }
    int32_t GetWidth() override { return 0; }
    int32_t GetPixelFormat() override { return 0; }
};

class FakeSoundDecoder : public FakeDecoder<core::SoundLoaderBase> {
public:
    explicit FakeSoundDecoder(DecoderLog& log) : FakeDecoder(log, ".snd") {}
    bool Open(const std::string&) override { return false; }
    bool Close() override { return true; }
    bool Read(uint8_t*, uint32_t, uint32_t&) override { return false; }
    bool Skip(int64_t) override { return false; }
    bool Rewind() override { return false; }
    uint32_t GetDataSize() override { return 0; }
    float GetDuration() override { return 0; }
    const core::WaveFormat* GetFormat() override { return nullptr; }
};

struct PlayerScenesTest : ::testing::Test {
    PlayerScenesTest() {
        env.registry.SetInstallFolder("/opt/kelvra/");
        // Makes a new decoder per call and writes to the fixture's log, so a decoder that is not
        // deleted shows up in alive.
        env.registry.RegisterModule(core::kModuleVideoLoader,
                                    [this](core::Registry*) { return new FakeVideoDecoder(movies); });
        env.registry.RegisterModule(core::kModuleSoundLoader,
                                    [this](core::Registry*) { return new FakeSoundDecoder(sounds); });
    }
    // The player's media node: OrderedGroup > ScreenSizeTransform2D > Group > first Transform2D > instance.
    core::NodeBase* MediaNode(uint64_t index = 0) {
        core::NodeBase* group = FieldNode(FieldNode(env.Top().GetNode(index), "children"), "children");
        // Children of other types ahead of the Transform2D are passed over. The loop ends at the
        // first index where FieldNode gives null, so a group without a Transform2D answers
        // nullptr.
        for (size_t i = 0; core::NodeBase* child = FieldNode(group, "children", i); ++i) {
            if (NodeName(child) == "Transform2D")
                return FieldNode(child, "children");
        }
        return nullptr;
    }
    // Unknown nodes and the routes to them are warned about; the text itself must hold no syntax error.
    bool SyntaxError() { return env.registry.GetLogText().find("syntax error") != std::string::npos; }
    WrapperTestEnv env;
    DecoderLog movies;
    DecoderLog sounds;
};

TEST_F(PlayerScenesTest, MoviePlayerTakesWhatAMovieDecoderTakesAsItIsGiven) {
    EXPECT_FALSE(env.registry.ShowMovieFile("clip.avi", "/base/", &env.Top()));
    EXPECT_EQ(env.Top().GetCount(), 0u);
    ASSERT_TRUE(env.registry.ShowMovieFile("clips/clip.mov", "/base/", &env.Top()));
    // The refused file was asked about as well, and both names reach the decoder without "/base/"
    // in front.
    EXPECT_EQ(movies.asked, (std::vector<std::string>{"clip.avi", "clips/clip.mov"}));
    // The test passes no hint; ShowMovieFile supplies this one by itself.
    EXPECT_EQ(movies.hints, (std::vector<std::string>{"noVFW", "noVFW"}));
    EXPECT_EQ(movies.alive, 0);

    ASSERT_EQ(env.Top().GetCount(), 1u);
    EXPECT_EQ(NodeName(env.Top().GetNode(0)), "OrderedGroup");
    EXPECT_EQ(Urls(MediaNode()), std::vector<std::string>{"clips/clip.mov"});
    EXPECT_FALSE(SyntaxError());
    // Every route of the text reaches a field that takes events: the shader's resolution among them.
    EXPECT_EQ(env.registry.GetLogText().find("does not have a field"), std::string::npos)
        << env.registry.GetLogText();
}

TEST_F(PlayerScenesTest, AudioPlayerTakesWhatASoundLoaderTakesElseWavAndOggByName) {
    // Only the part after the last dot counts as the extension, so "song.wav.gz" is a gz file and
    // refused. A hint outweighs the name both ways: "ogg" gets song.mp3 taken, "mp3" gets song.wav
    // refused.
    struct Case {
        const char* url;
        const char* hint;
        bool taken;
    } const cases[] = {
        {"song.snd", "", true}, // a sound loader takes it
        {"song.OGG", "", true}, // the extension, in any letter case
        {"song.Wav", "", true},     {"song.mp3", "", false}, {"song.mp3", "ogg", true}, // the hint decides
        {"song.wav", "mp3", false}, {"wav", "", true}, // no dot: the whole name
        {"song.wav.gz", "", false}, {"", "", false},
    };
    // The number of scenes expected so far. A taken file adds one top node and a refused one adds
    // none, so the nine cases end at 5.
    size_t shown = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(env.registry.ShowAudioFile(c.url, "/base/", &env.Top(), c.hint), c.taken)
            << c.url << " " << c.hint;
        if (c.taken)
            ++shown;
        ASSERT_EQ(env.Top().GetCount(), shown) << c.url;
    }
    EXPECT_EQ(sounds.alive, 0);
    EXPECT_EQ(Urls(MediaNode(0)), std::vector<std::string>{"song.snd"});
    EXPECT_FALSE(SyntaxError());
}

TEST_F(PlayerScenesTest, HostileNamesAndFoldersStayInsideTheirStrings) {
    const char* const hostile[] = {
        "a\"b.mov",
        "x\" ] } } DEF evil Script { url \"javascript:evil()\" } ROUTE evil.a TO evil.b #.mov",
        "two\nlines ] } [ \".mov",
        "\\\\srv\\share\\x.mov",
        "trailing\\",
    };
    // The second folder holds a quote, brackets, a line break and a backslash, since the folder is
    // written into the scene text just as the name is.
    const std::string folders[] = {"/opt/kelvra/", "/opt/\"]}\n\\/"};
    for (const std::string& folder : folders) {
        env.registry.SetInstallFolder(folder);
        for (const char* name : hostile) {
            // The world and the log both start empty for each name, so the node count and the
            // search for "evil" below concern this name alone.
            env.Top().Clear();
            env.registry.TakeLogText();
            ASSERT_TRUE(core::SceneLoader::CreateSceneFromString(
                &env.registry, core::MoviePlayerScene::Text(name, folder), &env.Top(), "", "vrml", true))
                << name;
            // There is no Clear between the two parses, so the movie player is node 0 and the
            // audio player node 1.
            ASSERT_TRUE(core::SceneLoader::CreateSceneFromString(
                &env.registry, core::AudioPlayerScene::Text(name, folder), &env.Top(), "", "vrml", true))
                << name;
            ASSERT_EQ(env.Top().GetCount(), 2u) << name;
            for (uint64_t i = 0; i < 2; ++i) {
                const std::vector<std::string> urls = Urls(MediaNode(i));
                ASSERT_EQ(urls.size(), 1u) << name;
                EXPECT_EQ(urls[0], name);
            }
            // A message naming evil would mean that the DEF or ROUTE inside the second name had
            // been read as scene text.
            EXPECT_EQ(env.registry.GetLogText().find("evil"), std::string::npos) << env.registry.GetLogText();
        }
    }
}

// The pictures the players' scenes name are drawn at build time beside the program: each is a DDS file the
// image loader reads, the panel or a symbol at its own size, with clear and covered pixels.
TEST(PlayerControlPictures, EveryPictureThePlayersNameIsBesideTheProgram) {
    core::Registry registry;
    // The registry is given no install folder here, so the pictures are looked for under its
    // default one. The URL entry is the sound file and not a picture, hence the skip.
    for (const auto& [key, quoted] : core::PlayerControls::Values("sound.wav", registry.GetInstallFolder())) {
        if (key == "URL")
            continue;
        // Takes off the outer quotes by dropping the first and last character. Escapes within are
        // not undone, so the path must hold no quote or backslash.
        const std::string path = quoted.substr(1, quoted.size() - 2);
        SCOPED_TRACE(path);
        core::DDSLoader loader(&registry);
        uint8_t* pixels = nullptr;
        int32_t width = 0, height = 0, format = 0, mips = 0;
        ASSERT_TRUE(loader.LoadImage(path, pixels, width, height, format, mips, 1)) << registry.GetLogText();
        EXPECT_EQ(width, key == "FRAME" ? 512 : 64);
        EXPECT_EQ(height, key == "FRAME" ? 128 : 64);
        EXPECT_EQ(format, core::kImageFormatARGB);
        // A little-endian 0xAARRGGBB a pixel: alpha is each pixel's fourth byte.
        int clear = 0, covered = 0;
        // The format is tested again because EXPECT_EQ lets the test go on, and four bytes a pixel
        // may only be read from an ARGB picture. The int64_t product keeps a large size from
        // overflowing int.
        for (int64_t i = 0; format == core::kImageFormatARGB && i < int64_t{width} * height; ++i) {
            clear += pixels[i * 4 + 3] == 0 ? 1 : 0;
            // Alpha from 1 to 200 counts as neither clear nor covered, which leaves out
            // half-transparent edges.
            covered += pixels[i * 4 + 3] > 200 ? 1 : 0;
        }
        EXPECT_GT(clear, 0);
        // At least about a twentieth of the picture must be covered: more than 204 pixels of a 64
        // by 64 symbol, or more than 3276 of the 512 by 128 panel.
        EXPECT_GT(covered, width * height / 20);
        // The checks since the load are all EXPECTs, which do not return early, so the pixels are
        // freed even when one of them fails.
        loader.FreeImage(pixels);
    }
}

} // namespace
} // namespace iotest
