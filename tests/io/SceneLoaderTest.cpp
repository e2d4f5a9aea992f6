#include "support/IoTestEnv.h"

#include "driver/WorldLoadReport.h"

#include "core/fields/MFURL.h"
#include "core/module/ModelLoaderBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/Inline.h"
#include "services/media/MediaType.h"
#include "services/net/UrlInfo.h"
#include "services/support/LoopbackHttpServer.h"
#include "services/support/TempHome.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <new>

namespace iotest {
namespace {

using core::NodeField;
using core::RootNode;

// What the recording reader saw, kept outside the reader objects, which live for one call.
struct ReaderLog {
    std::vector<std::string> hints;
    std::vector<std::string> files;
    std::vector<std::string> texts;
    std::vector<std::string> baseUrlsSeen;
    int released = 0;
    bool answer = true;
    // Reading runs out of memory.
    bool exhausted = false;
};

// A reader for names ending in ".fake" or the hint "fake"/"vrml"/"VRML"; it notes the base URL the
// holder's scene has while it reads.
class RecordingReader : public core::ModelLoaderBase {
public:
    explicit RecordingReader(ReaderLog& log) : m_log(log) {}
    ~RecordingReader() override { ++m_log.released; }

    bool CanHandle(const std::string& name, const std::string& hint) override {
        m_log.hints.push_back(hint);
        if (!hint.empty())
            return hint == "fake" || hint == "vrml" || hint == "VRML";
        return name.size() > 5 && name.compare(name.size() - 5, 5, ".fake") == 0;
    }
    void AddMediaTypes(std::vector<core::MediaType>&) override {}
    bool LoadFile(const std::string& path, NodeField* holder) override {
        m_log.files.push_back(path);
        if (m_log.exhausted)
            throw std::bad_alloc();
        NoteBase(holder);
        ReportProgress(0.5f);
        return m_log.answer;
    }
    bool LoadString(const std::string& text, NodeField* holder, bool) override {
        m_log.texts.push_back(text);
        NoteBase(holder);
        return m_log.answer;
    }
    bool LoadExternProtoFile(const std::string& path, const std::string&, const std::string&,
                             RootNode* root) override {
        m_log.files.push_back(path);
        // A prototype file that names itself again while it is read.
        core::MFURL again(root);
        again.PushBack(core::UrlEntry(path));
        return root->GetTopRoot()->LoadExternProtoFile(again, 0) || m_log.answer;
    }

private:
    void NoteBase(NodeField* holder) {
        auto* root = dynamic_cast<RootNode*>(holder->GetOwnerNode()->GetRootContext(true));
        m_log.baseUrlsSeen.push_back(root ? root->GetBaseUrl() : std::string());
    }
    ReaderLog& m_log;
};

struct SceneLoaderTest : ::testing::Test {
    SceneLoaderTest() {
        env.registry.RegisterModule(core::kModuleModelLoader,
                                    [this](core::Registry*) { return new RecordingReader(log); });
    }
    IoTestEnv env;
    ReaderLog log;
};

TEST_F(SceneLoaderTest, SceneTextOfTypeVrmlGetsTheHeaderLineWhateverItHolds) {
    struct Case {
        const char* type;
        const char* text;
        const char* handed;
    } cases[] = {
        {"vrml", "Group {}", "#VRML V2.0 utf8 \nGroup {}"},
        {"vrml", "#VRML V2.0 utf8\nGroup {}", "#VRML V2.0 utf8 \n#VRML V2.0 utf8\nGroup {}"},
        {"VRML", "Group {}", "Group {}"},
    };
    for (const Case& c : cases) {
        log.texts.clear();
        EXPECT_TRUE(env.registry.CreateSceneFromString(c.text, &env.world->GetChildren(), "", c.type, true));
        ASSERT_EQ(log.texts.size(), 1u) << c.type;
        EXPECT_EQ(log.texts[0], c.handed) << c.type;
        EXPECT_EQ(log.hints.back(), c.type);
    }
    EXPECT_FALSE(env.registry.CreateSceneFromString("x", &env.world->GetChildren(), "", "x3d", true));
}

TEST_F(SceneLoaderTest, DeferredWorldRecordsItsUrlAndParsesLater) {
    const std::string path = env.WriteFile("world.fake", "w");
    env.world->SetState(RootNode::StateCurrent);
    EXPECT_TRUE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", true));
    EXPECT_TRUE(log.files.empty());
    EXPECT_EQ(env.world->GetState(), RootNode::StateUrlSet);
    EXPECT_EQ(env.world->GetWorldUrl(), core::UrlInfo(path).GetUrl());
    EXPECT_EQ(log.released, 1);

    EXPECT_TRUE(
        env.registry.LoadSceneFromUrl(env.world->GetWorldUrl(), &env.world->GetChildren(), "", "", false));
    ASSERT_EQ(log.files.size(), 1u);
    EXPECT_EQ(log.files[0], path);
    EXPECT_FLOAT_EQ(env.world->GetLoadProgress(), 0.5f);
    EXPECT_EQ(env.world->GetBaseUrl(), core::UrlInfo(path).GetBaseUrl());
}

TEST_F(SceneLoaderTest, FileWithoutReaderFailsAndOnlyMovesTheBaseUrl) {
    const std::string path = env.WriteFile("movie.mpg", "m");
    EXPECT_FALSE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", true));
    EXPECT_EQ(env.world->GetWorldUrl(), "");
    EXPECT_EQ(env.world->GetBaseUrl(), core::UrlInfo(path).GetBaseUrl());
    EXPECT_TRUE(log.files.empty());
}

TEST_F(SceneLoaderTest, LoadIntoATemporaryHolderReadsWithItsOwnBaseAndLeavesTheWorldsBase) {
    env.world->SetBaseUrl("file:///worlds/");
    core::SPtr<core::NodeBase> owner = env.table.CreateNode(16, env.world.Get()); // a Box owns the holder
    ASSERT_TRUE(owner);
    core::MFGenericNode holder(owner.Get());
    const std::string path = env.WriteFile("part.fake", "p");

    EXPECT_TRUE(env.registry.LoadSceneFromUrl(path, &holder, "", "", true)); // not a root: parsed at once
    ASSERT_EQ(log.baseUrlsSeen.size(), 1u);
    EXPECT_EQ(log.baseUrlsSeen[0], core::UrlInfo(path).GetBaseUrl());
    EXPECT_EQ(env.world->GetBaseUrl(), "file:///worlds/");

    EXPECT_TRUE(env.registry.CreateSceneFromString("Group {}", &holder, "file:///other/", "vrml", false));
    EXPECT_EQ(log.baseUrlsSeen.back(), "file:///other/");
    EXPECT_EQ(env.world->GetBaseUrl(), "file:///worlds/");
}

TEST_F(SceneLoaderTest, UrlListEntryWithoutUrlFailsBeforeAnyFetch) {
    core::UrlEntry entry("");
    EXPECT_FALSE(env.registry.LoadSceneFromUrlList(entry, 0, &env.world->GetChildren(), ""));
    EXPECT_EQ(entry.requestId, -1);
    EXPECT_TRUE(log.hints.empty());
}

TEST_F(SceneLoaderTest, InlineContentLoadReportsItsProgressToTheInline) {
    core::SPtr<core::NodeBase> node = env.table.CreateNode(core::NodeTypeInline, env.world.Get());
    auto* embedded = dynamic_cast<core::Inline*>(node.Get());
    ASSERT_NE(embedded, nullptr);
    embedded->SetLoadProgress(0.0f);
    core::UrlEntry entry(env.WriteFile("inner.fake", "i"));
    EXPECT_TRUE(env.registry.LoadSceneFromUrlList(entry, 0, &embedded->GetContent(), ""));
    ASSERT_EQ(log.files.size(), 1u);
    EXPECT_FLOAT_EQ(embedded->GetContentProgress(), 0.5f);
}

TEST_F(SceneLoaderTest, PrototypeFileNamingItselfStopsWithAWarning) {
    const std::string path = env.WriteFile("protos.fake", "p");
    core::MFURL urls(env.world.Get());
    urls.PushBack(core::UrlEntry(path));
    log.answer = false;
    EXPECT_FALSE(env.world->LoadExternProtoFile(urls, 0));
    EXPECT_EQ(log.files.size(), 1u); // read once, the chain back to it refused
    EXPECT_NE(env.registry.GetLogText().find("leads back to a file that is being read"), std::string::npos);
    EXPECT_FALSE(env.world->IsReadingPrototypeFile(core::UrlInfo(path).GetUrl()));
}

// Every EXTERNPROTO of a file already read finds it in the table: no reader is made for it again.
TEST_F(SceneLoaderTest, APrototypeFileInTheTableNeedsNoNewReader) {
    const std::string path = env.WriteFile("protos.fake", "p");
    core::SPtr<RootNode> file(new RootNode(&env.registry, env.world.Get()));
    env.world->AddPrototypeFile(core::UrlInfo(path).GetUrl(), file.Get());
    core::MFURL urls(env.world.Get());
    urls.PushBack(core::UrlEntry(path));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(env.world->LoadExternProtoFile(urls, 0));
    EXPECT_TRUE(log.hints.empty());
    EXPECT_TRUE(log.files.empty());
    // A file not in the table is still read.
    const std::string other = env.WriteFile("other.fake", "o");
    urls.PushBack(core::UrlEntry(other));
    log.answer = true;
    EXPECT_TRUE(env.world->LoadExternProtoFile(urls, 1));
    EXPECT_FALSE(log.files.empty());
}

// An allocation that fails anywhere in a load ends that load with a message; the program goes on.
TEST_F(SceneLoaderTest, LoadThatRunsOutOfMemoryEndsWithAMessage) {
    log.exhausted = true;
    const std::string path = env.WriteFile("huge.fake", "h");
    EXPECT_FALSE(env.registry.LoadSceneFromUrl(path, &env.world->GetChildren(), "", "", false));
    core::SPtr<core::NodeBase> node = env.table.CreateNode(core::NodeTypeInline, env.world.Get());
    auto* embedded = dynamic_cast<core::Inline*>(node.Get());
    ASSERT_NE(embedded, nullptr);
    core::UrlEntry entry(path);
    EXPECT_FALSE(env.registry.LoadSceneFromUrlList(entry, 0, &embedded->GetContent(), ""));
    EXPECT_EQ(log.files.size(), 2u);
    const std::string text = env.registry.GetLogText();
    size_t count = 0;
    for (size_t at = text.find("Out of memory while loading "); at != std::string::npos;
         at = text.find("Out of memory while loading ", at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << text;
}

// The header of an Inline's file sets the VRML97 flag of the world that holds the Inline, as a world's own
// header does: it decides the world's default navigation.
TEST(SceneLoaderInlineHeaderTest, AnInlinesHeaderSetsTheVrml97FlagOfTheWorldAroundIt) {
    const struct {
        const char* world;
        const char* child;
        bool vrml97;
    } cases[] = {
        {"#VRML V2.0 utf8\n", "child.x3d", false},
        {"#VRML V2.0 utf8\n", "child.x3dv", false},
        {"#VRML V2.0 utf8\n", "child.wrl", true},
        {"#X3D V3.2 utf8\nPROFILE Immersive\n", "child.wrl", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.world) + c.child);
        testsupport::TempHome home;
        std::ofstream(home.Root() + "/child.wrl") << "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
        std::ofstream(home.Root() + "/child.x3dv") << "#X3D V3.2 utf8\nPROFILE Immersive\nShape { geometry Box { } }\n";
        std::ofstream(home.Root() + "/child.x3d")
            << "<X3D profile='Immersive' version='3.2'><Scene><Shape><Box/></Shape></Scene></X3D>\n";
        const std::string path = home.Root() + "/world.wrl";
        std::ofstream(path) << c.world << "Inline { url \"" << c.child << "\" }\n";
        worldload::BrowserContext browser;
        worldload::LoadOptions options;
        worldload::WorldLoadReport report;
        core::SPtr<RootNode> world(new RootNode(&browser.registry, nullptr));
        worldload::LoadWorldInto(browser, *world, path, options, report);
        ASSERT_TRUE(report.loaded) << report.Format();
        worldload::RunLoadedWorld(browser, *world, path, 3, 0.02);
        EXPECT_EQ(world->GetNavigationDefault(), c.vrml97);
        world->GetChildren().Clear();
    }
}

// A prototype file from a server is fetched with the side data file beside it only when the VRML reader
// reads it: the X3D reader never opens one.
TEST(SceneLoaderServedTest, OnlyAVrmlPrototypeFileBringsItsSideDataFile) {
    testsupport::TempHome home;
    testsupport::LoopbackHttpServer server;
    server.Route("/w/world.wrl",
                 {200,
                  "#VRML V2.0 utf8\nEXTERNPROTO A [ ] [ \"protos.x3d#A\" ]\nEXTERNPROTO B [ ] [ \"protos.wrl#B\" ]\n"
                  "A { }\nB { }\n",
                  {}});
    server.Route("/w/protos.x3d", {200,
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<X3D profile='Immersive' "
                                   "version='3.3'><Scene><ProtoDeclare name='A'><ProtoBody><Shape><Box/></Shape>"
                                   "</ProtoBody></ProtoDeclare></Scene></X3D>\n",
                                   {}});
    server.Route("/w/protos.wrl", {200, "#VRML V2.0 utf8\nPROTO B [ ] { Shape { geometry Sphere { } } }\n", {}});
    worldload::LoadOptions options;
    options.seconds = 0.2;
    const std::string text = worldload::LoadWorld(server.Url("/w/world.wrl"), options).Format();
    EXPECT_THAT(text, ::testing::Not(::testing::HasSubstr("Could not find definition"))) << text;
    EXPECT_EQ(server.Requests("/w/protos.x3d"), 1);
    EXPECT_EQ(server.Requests("/w/protos.x3d.dat"), 0);
    EXPECT_EQ(server.Requests("/w/protos.wrl.dat"), 1);
}

} // namespace
} // namespace iotest
