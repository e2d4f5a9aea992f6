/*
 * Exercises the registry as a list of module factories keyed by kind, with fakes that count their
 * creation and deletion. The tests create modules by kind, choose a loader by asking readers in
 * registration order, follow shell links, collect media types and keep a single physics engine.
 * Readers write into a Counters object through a reference, so each test declares it before the
 * registry and it outlives them all. Equal created and deleted counts show that no reader was
 * leaked.
 */
#include "core/module/ContentHandlerBase.h"
#include "core/module/PhysicsEngineBase.h"
#include "services/Registry.h"
#include "services/TempFolder.h"
#include "services/media/MediaType.h"
#include "services/util/ShellLinkBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace core {
namespace {

struct Counters {
    int created = 0;
    int deleted = 0;
    // Paths as the readers received them, which shows what a shell link was resolved to.
    std::vector<std::string> askedPaths;
};

// A reader that accepts files by one extension and announces one media type.
class FakeReader : public ContentHandlerBase {
public:
    FakeReader(Counters& counters, std::string extension, int kind, int id)
        : m_counters(counters), m_extension(std::move(extension)), m_kind(kind), m_id(id) {
        ++m_counters.created;
    }
    ~FakeReader() override { ++m_counters.deleted; }

    // Records the path before deciding, so a reader that declines leaves a trace too. A matching
    // hint is enough by itself; otherwise the path must end in the extension. The size check comes
    // first because the unsigned subtraction would wrap for a short path. For "/w/scene.x3d" the
    // comparison starts at 12 - 4 = 8, where ".x3d" begins.
    bool CanHandle(const std::string& path, const std::string& hint) override {
        m_counters.askedPaths.push_back(path);
        const std::string suffix = "." + m_extension;
        return hint == m_extension || (path.size() >= suffix.size() &&
                                       path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0);
    }
    void AddMediaTypes(std::vector<MediaType>& types) override {
        MediaType type(m_kind, "fake " + m_extension);
        type.AddExtension(m_extension);
        types.push_back(type);
    }
    int GetId() const { return m_id; }

private:
    Counters& m_counters;
    std::string m_extension;
    int m_kind;
    int m_id;
};

// Does no physics and answers true throughout; the tests look only at its type, its address and
// how often it is made.
class FakePhysics : public PhysicsEngineBase {
public:
    bool Step() override { return true; }
    bool CreateContacts() override { return true; }
    bool AddBodyCollection(NodeBase*) override { return true; }
    bool RemoveBodyCollection(NodeBase*) override { return true; }
    bool AddCollisionCollection(NodeBase*) override { return true; }
    bool RemoveCollisionCollection(NodeBase*) override { return true; }
    bool IsEmpty() override { return true; }
};

// Builds a factory that makes a new reader on each call and hands it over as a raw pointer. The
// counters are captured by reference and must outlive the factory.
Registry::ModuleFactory Reader(Counters& counters, const char* extension, int kind, int id) {
    return [&counters, extension, kind, id](Registry*) -> ModuleBase* {
        return new FakeReader(counters, extension, kind, id);
    };
}

// Kinds are compared for equality and the first match decides. Two kinds joined with | match
// neither factory, and a later factory of the same kind is not even called. A null from the
// factory comes out as null, just like an unregistered kind.
TEST(RegistryModulesTest, CreateModuleTakesTheFirstFactoryOfExactlyThatKind) {
    Registry registry;
    int secondCalls = 0;
    Registry* seen = nullptr;
    registry.RegisterModule(kModulePhysicsEngine, [&](Registry* r) -> ModuleBase* {
        seen = r;
        return new FakePhysics;
    });
    registry.RegisterModule(kModulePhysicsEngine, [&](Registry*) -> ModuleBase* {
        ++secondCalls;
        return new FakePhysics;
    });
    registry.RegisterModule(kModuleAudioEngine, [](Registry*) -> ModuleBase* { return nullptr; });

    SPtr<ModuleBase> module = registry.CreateModule(kModulePhysicsEngine);
    EXPECT_NE(dynamic_cast<FakePhysics*>(module.Get()), nullptr);
    EXPECT_EQ(seen, &registry);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(registry.CreateModule(kModuleAudioEngine), nullptr);
    EXPECT_EQ(registry.CreateModule(kModulePhysicsEngine | kModuleAudioEngine), nullptr) << "no bit test";
    EXPECT_EQ(registry.CreateModule(kModuleRenderEngine), nullptr);
}

TEST(RegistryModulesTest, CreateLoaderAsksReadersInOrderAndDeletesTheDecliners) {
    Counters counters;
    Registry registry;
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "wrl", 128, 1));
    registry.RegisterModule(kModuleImageLoader, Reader(counters, "x3d", 2, 2));
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "x3d", 128, 3));
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "x3d", 128, 4));

    // Reader 1 is created, declines and is deleted; reader 3 accepts. Reader 2 is of another kind
    // and reader 4 comes too late, so neither is created: two made, one deleted.
    SPtr<ContentHandlerBase> loader = registry.CreateLoader(kModuleModelLoader, "/w/scene.x3d", "");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(static_cast<FakeReader*>(loader.Get())->GetId(), 3);
    EXPECT_EQ(counters.created, 2);
    EXPECT_EQ(counters.deleted, 1);

    // No reader matches ".txt", so the hint decides and reader 1 takes the file. The assignment
    // also releases reader 3.
    loader = registry.CreateLoader(kModuleModelLoader, "/w/scene.txt", "wrl");
    ASSERT_NE(loader, nullptr);
    EXPECT_EQ(static_cast<FakeReader*>(loader.Get())->GetId(), 1);

    // The held loader must be released first, or the final comparison of created and deleted would
    // be off by one. Readers 1, 3 and 4 are then each created, asked and deleted.
    loader = nullptr;
    const int before = counters.created;
    EXPECT_EQ(registry.CreateLoader(kModuleModelLoader, "/w/image.png", ""), nullptr);
    EXPECT_EQ(counters.created - before, 3) << "one object per reader";
    EXPECT_EQ(counters.created, counters.deleted);
}

TEST(RegistryModulesTest, CreateLoaderResolvesShellLinks) {
    Counters counters;
    Registry registry;
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "wrl", 128, 1));
    test::TempFolder folder;
    // A link whose local path cannot be read resolves to the empty path.
    std::ofstream(folder / "broken.lnk") << "not a link";
    EXPECT_EQ(registry.CreateLoader(kModuleModelLoader, folder / "broken.lnk", ""), nullptr);
    // Stops the test if no reader was asked, because back() on an empty vector is undefined.
    ASSERT_EQ(counters.askedPaths.size(), 1u);
    EXPECT_EQ(counters.askedPaths.back(), "");
    // Upper case is not a link; ".lnk" alone is too short to be one.
    registry.CreateLoader(kModuleModelLoader, folder / "broken.LNK", "");
    EXPECT_EQ(counters.askedPaths.back(), folder / "broken.LNK");
    registry.CreateLoader(kModuleModelLoader, ".lnk", "");
    EXPECT_EQ(counters.askedPaths.back(), ".lnk");
    EXPECT_EQ(counters.created, counters.deleted);
}

TEST(RegistryModulesTest, LinkChainsAreFollowedAndLoopsEnd) {
    Counters counters;
    Registry registry;
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "wrl", 128, 1));
    test::TempFolder folder;
    // Writes a link file whose target is the given path. Characters are widened one by one, which
    // suits ASCII paths only, and binary mode keeps the link's bytes unchanged.
    const auto writeLink = [&](const std::string& name, const std::string& target) {
        test::LinkParts parts;
        parts.wideBase = std::u16string(target.begin(), target.end());
        parts.wideSuffix = u"";
        std::ofstream(folder / name, std::ios::binary) << test::BuildLink(parts);
    };
    // The reader must be asked about the end of the chain, not about second.lnk. world.wrl is
    // never written to disk; the fake reader judges by name alone.
    writeLink("first.lnk", folder / "second.lnk");
    writeLink("second.lnk", folder / "world.wrl");
    SPtr<ContentHandlerBase> loader = registry.CreateLoader(kModuleModelLoader, folder / "first.lnk", "");
    EXPECT_NE(loader, nullptr);
    EXPECT_EQ(counters.askedPaths.back(), folder / "world.wrl");

    // A link to itself must not hang the lookup. The reader is finally asked about the link file
    // itself and declines it, so no loader results.
    writeLink("loop.lnk", folder / "loop.lnk");
    EXPECT_EQ(registry.CreateLoader(kModuleModelLoader, folder / "loop.lnk", ""), nullptr);
    EXPECT_EQ(counters.askedPaths.back(), folder / "loop.lnk");
}

TEST(RegistryModulesTest, CollectMediaTypesAsksOnlyMediaKinds) {
    Counters counters;
    Registry registry;
    registry.RegisterModule(kModuleRenderEngine, Reader(counters, "never", 1, 0));
    registry.RegisterModule(kModuleModelLoader, Reader(counters, "wrl", 128, 1));
    registry.RegisterModule(kModuleImageLoader, Reader(counters, "png", 2, 2));
    registry.RegisterModule(kModuleSoundLoader, [](Registry*) -> ModuleBase* { return nullptr; });
    registry.RegisterModule(kModuleVideoLoader, Reader(counters, "avi", 8, 3));
    registry.RegisterModule(kModuleModelExporter, Reader(counters, "out", 256, 4));
    // Added before the collection and absent from the result: CollectMediaTypes starts the list
    // anew, whereas types added afterwards stay.
    registry.AddMediaType(MediaType(128, "stale"));

    registry.CollectMediaTypes();
    MediaType viewpoints(128, "Viewpoint File");
    viewpoints.AddExtension("kvf");
    registry.AddMediaType(viewpoints);

    std::vector<std::string> extensions;
    for (const MediaType& type : registry.GetMediaTypes())
        extensions.push_back(type.GetExtensions().front());
    EXPECT_EQ(extensions, (std::vector<std::string>{"wrl", "png", "avi", "kvf"}));
    // Only the wrl, png and avi readers are created, and each is deleted once it has named its
    // types. The render engine and exporter factories are not called, and the sound factory's null
    // is skipped.
    EXPECT_EQ(counters.created, 3);
    EXPECT_EQ(counters.deleted, 3);
}

// A failed first attempt is not remembered: once a factory is registered, the next call creates
// the engine. GetPhysicsEngine only reports what exists and stays null until then.
TEST(RegistryModulesTest, PhysicsEngineIsCreatedOnceOnFirstNeed) {
    Registry registry;
    int calls = 0;
    EXPECT_EQ(registry.GetOrCreatePhysicsEngine(), nullptr);
    registry.RegisterModule(kModulePhysicsEngine, [&](Registry*) -> ModuleBase* {
        ++calls;
        return new FakePhysics;
    });
    EXPECT_EQ(registry.GetPhysicsEngine(), nullptr);
    PhysicsEngineBase* engine = registry.GetOrCreatePhysicsEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(registry.GetOrCreatePhysicsEngine(), engine);
    EXPECT_EQ(registry.GetPhysicsEngine(), engine);
    EXPECT_EQ(calls, 1);
}

TEST(RegistryModulesTest, TheRegistryIsTheModuleHost) {
    Registry registry;
    // Modules see the registry through this interface, so a warning logged here must land in the
    // same log text.
    ModuleHost& host = registry;
    testing::internal::CaptureStderr();
    host.LogWarning("Unable to initialize sound");
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(registry.GetLogText(), "WARNING: Unable to initialize sound\r\n");
    EXPECT_EQ(host.CreateModule(kModuleAudioEngine), nullptr);
}

} // namespace
} // namespace core
