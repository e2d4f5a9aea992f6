/*
 * Checks that Registry hands scene and media requests to the one loader it owns and returns that
 * loader's answer. A fake loader notes its calls in a journal that lives outside it, so arguments,
 * order and deletions can still be compared once the loader is gone. Without a loader every
 * request tried here fails; with one, each media call passes its own scene kind, and the general
 * call tries the kinds in turn.
 */
#include "core/fields/UrlEntry.h"
#include "core/module/SceneLoaderBase.h"
#include "services/Registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace core {
namespace {

using MediaScene = SceneLoaderBase::MediaScene;

// What the registry handed on, one line per call, and how often a loader went away.
struct LoaderJournal {
    std::vector<std::string> calls;
    // Filled by ShowMediaFile alone, since the text in calls does not tell which scene was asked
    // for.
    std::vector<MediaScene> kinds;
    int deleted = 0;
};

// Takes or refuses everything according to one fixed answer. The node arguments are ignored, so
// the tests can pass null for them.
class JournalLoader : public SceneLoaderBase {
public:
    JournalLoader(LoaderJournal& journal, bool answer) : m_journal(journal), m_answer(answer) {}
    ~JournalLoader() override { ++m_journal.deleted; }

    bool LoadSceneFromUrl(const std::string& url, NodeField*, const std::string& baseUrl,
                          const std::string& hint, bool deferred) override {
        // A flag adds a word only when it is set, so a lost or inverted flag changes the journal
        // line.
        return Note("url " + url + " " + baseUrl + " " + hint + (deferred ? " deferred" : ""));
    }
    bool LoadSceneFromUrlList(UrlEntry& entry, int baseIndex, NodeField*, const std::string& hint) override {
        return Note("list " + entry.url + " " + std::to_string(baseIndex) + " " + hint);
    }
    bool CreateSceneFromString(const std::string& text, NodeField*, const std::string& baseUrl,
                               const std::string& type, bool report) override {
        return Note("text " + text + " " + baseUrl + " " + type + (report ? " report" : ""));
    }
    bool LoadExternProtoFile(RootNode*, MFURL&, unsigned) override { return Note("proto"); }
    bool ShowMediaFile(MediaScene kind, const std::string& url, const std::string& baseUrl, NodeField*,
                       const std::string& hint) override {
        m_journal.kinds.push_back(kind);
        return Note("show " + url + " " + baseUrl + " " + hint);
    }

private:
    // Each override ends here, so a call is recorded even when the answer is a refusal.
    bool Note(std::string call) {
        m_journal.calls.push_back(std::move(call));
        return m_answer;
    }

    // Written to by the destructor as well, so the journal must outlive the registry that owns the
    // loader. The tests therefore declare it first.
    LoaderJournal& m_journal;
    bool m_answer;
};

TEST(RegistrySceneLoadingTest, WithoutALoaderEveryLoadFails) {
    Registry registry;
    EXPECT_EQ(registry.GetSceneLoader(), nullptr);
    // A named variable is needed because the list call takes the entry by non-const reference.
    UrlEntry entry("a.wrl");
    EXPECT_FALSE(registry.LoadSceneFromUrl("a.wrl", nullptr, "", "", false));
    EXPECT_FALSE(registry.LoadSceneFromUrlList(entry, 0, nullptr, ""));
    EXPECT_FALSE(registry.CreateSceneFromString("Group {}", nullptr, "", "vrml", true));
    EXPECT_FALSE(registry.ShowImageFile("a.png", "", nullptr));
    EXPECT_FALSE(registry.ShowMovieFile("a.avi", "", nullptr));
    EXPECT_FALSE(registry.ShowAudioFile("a.wav", "", nullptr, "wav"));
    EXPECT_FALSE(registry.ShowCubeMapFile("a.dds", "", nullptr));
    EXPECT_FALSE(registry.ShowTexture3DFile("a.dds", "", nullptr));
}

TEST(RegistrySceneLoadingTest, LoadsReachTheInstalledLoaderWithTheirArgumentsAndAnswer) {
    // Running with both answers shows that the result comes from the loader; a registry returning
    // a constant would fail one pass.
    for (bool answer : {true, false}) {
        LoaderJournal journal;
        Registry registry;
        registry.SetSceneLoader(std::make_unique<JournalLoader>(journal, answer));
        UrlEntry entry("in.wrl");
        EXPECT_EQ(registry.LoadSceneFromUrl("w.wrl", nullptr, "/base/", "wrl", true), answer);
        EXPECT_EQ(registry.LoadSceneFromUrlList(entry, 3, nullptr, "x3d"), answer);
        EXPECT_EQ(registry.CreateSceneFromString("Group {}", nullptr, "/b/", "vrml", true), answer);
        EXPECT_EQ(journal.calls,
                  (std::vector<std::string>{"url w.wrl /base/ wrl deferred", "list in.wrl 3 x3d",
                                            "text Group {} /b/ vrml report"}));
    }
}

TEST(RegistrySceneLoadingTest, EachMediaFileGoesToItsOwnScene) {
    LoaderJournal journal;
    Registry registry;
    registry.SetSceneLoader(std::make_unique<JournalLoader>(journal, true));
    EXPECT_TRUE(registry.ShowImageFile("i.png", "/b/", nullptr));
    EXPECT_TRUE(registry.ShowMovieFile("m.avi", "/b/", nullptr));
    EXPECT_TRUE(registry.ShowAudioFile("s.snd", "/b/", nullptr, "wav"));
    EXPECT_TRUE(registry.ShowCubeMapFile("c.dds", "/b/", nullptr));
    EXPECT_TRUE(registry.ShowTexture3DFile("v.dds", "/b/", nullptr));
    // The vectors are compared in call order, so two scene kinds swapped between the calls would
    // show up even though both returned true.
    EXPECT_EQ(journal.kinds, (std::vector<MediaScene>{MediaScene::Image, MediaScene::Movie, MediaScene::Audio,
                                                      MediaScene::CubeMap, MediaScene::Texture3D}));
    // Only the sound player takes the caller's extension hint.
    EXPECT_EQ(journal.calls,
              (std::vector<std::string>{"show i.png /b/ ", "show m.avi /b/ ", "show s.snd /b/ wav",
                                        "show c.dds /b/ ", "show v.dds /b/ "}));
}

TEST(RegistrySceneLoadingTest, AMediaFileIsOfferedToTheViewersInTurnUntilOneTakesIt) {
    for (bool answer : {false, true}) {
        LoaderJournal journal;
        Registry registry;
        registry.SetSceneLoader(std::make_unique<JournalLoader>(journal, answer));
        EXPECT_EQ(registry.ShowMediaFile("f.x", "/b/", nullptr, "wav"), answer);
        const std::vector<MediaScene> all{MediaScene::Image, MediaScene::Movie, MediaScene::Audio,
                                          MediaScene::CubeMap, MediaScene::Texture3D};
        // A loader that accepts sees one call, for Image. One that refuses is asked five times,
        // from Image to Texture3D, and only then does the registry return false.
        EXPECT_EQ(journal.kinds, answer ? std::vector<MediaScene>{MediaScene::Image} : all);
    }
}

TEST(RegistrySceneLoadingTest, TheLoaderIsOwnedAndReplaced) {
    LoaderJournal journal;
    {
        Registry registry;
        registry.SetSceneLoader(std::make_unique<JournalLoader>(journal, true));
        registry.SetSceneLoader(std::make_unique<JournalLoader>(journal, false));
        // Installing the second loader deletes the first at once, not when the registry ends.
        EXPECT_EQ(journal.deleted, 1);
        // The false answer belongs to the second loader, which proves that requests no longer go
        // to the first.
        EXPECT_FALSE(registry.CreateSceneFromString("Group {}", nullptr, "", "vrml", false));
        // The registry seen through the scene graph's interface is still the registry.
        BrowserContext* browser = &registry;
        // From leads back from the base interface to the same registry object, and null stays
        // null, as the last check shows.
        EXPECT_EQ(Registry::From(browser), &registry);
        EXPECT_EQ(browser->GetSceneLoader(), registry.GetSceneLoader());
    }
    // The registry's end deletes the second loader, bringing the count from one to two.
    EXPECT_EQ(journal.deleted, 2);
    EXPECT_EQ(Registry::From(nullptr), nullptr);
}

} // namespace
} // namespace core
