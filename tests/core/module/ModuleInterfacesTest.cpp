/*
 * Checks the module base classes through small fakes: the progress callbacks of a content handler,
 * the component and metadata storage of a model description, a packed byte buffer with separate
 * read and write positions, and a render engine that obtains its audio engine from a host on first
 * use. The fakes record calls in vectors, so order and number of calls can be compared as well as
 * results. A host has to be set before the first GetAudioEngine, because the outcome of that first
 * request is kept, whether it succeeded or failed.
 */
#include <gtest/gtest.h>

#include "../names/NamesTestNodes.h"

#include <cstdint>
#include <string>
#include <vector>

#include "core/module/AudioEngineBase.h"
#include "core/module/CollisionDetectorBase.h"
#include "core/module/ContentHandlerBase.h"
#include "core/module/DataBufferDynamic.h"
#include "core/module/ImageLoaderBase.h"
#include "core/module/ModelExporterBase.h"
#include "core/module/ModelFileInfo.h"
#include "core/module/ModelLoaderBase.h"
#include "core/module/ModuleHost.h"
#include "core/module/OScriptBase.h"
#include "core/module/PhysicsEngineBase.h"
#include "core/module/RayIntersectorBase.h"
#include "core/module/RenderEngineBase.h"
#include "core/module/ScriptLoaderBase.h"
#include "core/module/SoundLoaderBase.h"
#include "core/module/SoundRendererBase.h"
#include "core/module/VideoLoaderBase.h"
#include "core/module/WaveFormat.h"
#include "services/Registry.h"

namespace core {
namespace {

// The overrides are inert because only the callback list inherited from the base class is
// exercised.
class TestHandler : public ContentHandlerBase {
public:
    bool CanHandle(const std::string&, const std::string&) override { return false; }
    void AddMediaTypes(std::vector<MediaType>&) override {}
};

// Each call is logged as the listener's number and the progress it was given. The context pointer
// passed at registration decides which log receives it.
struct Received {
    std::vector<std::pair<int, float>> calls;
};

void ListenerA(float progress, void* context) {
    static_cast<Received*>(context)->calls.push_back({1, progress});
}
void ListenerB(float progress, void* context) {
    static_cast<Received*>(context)->calls.push_back({2, progress});
}

TEST(ContentHandlerTest, ProgressListenersInOrderWithoutDuplicates) {
    TestHandler handler;
    Received first, second;
    // A registration is identified by function and context together. The repeated pair is refused,
    // while the same function with another context, or another function with the same context, is
    // accepted.
    EXPECT_TRUE(handler.AddProgressCallback(ListenerA, &first));
    EXPECT_FALSE(handler.AddProgressCallback(ListenerA, &first));
    EXPECT_TRUE(handler.AddProgressCallback(ListenerA, &second));
    EXPECT_TRUE(handler.AddProgressCallback(ListenerB, &first));

    handler.ReportProgress(0.25f);
    handler.ReportProgress(1.0f);
    // Both listeners of this context see 0.25 before either sees 1.0. A duplicate that had slipped
    // in would show as a second {1, 0.25f}.
    EXPECT_EQ(first.calls,
              (std::vector<std::pair<int, float>>{{1, 0.25f}, {2, 0.25f}, {1, 1.0f}, {2, 1.0f}}));
    EXPECT_EQ(second.calls, (std::vector<std::pair<int, float>>{{1, 0.25f}, {1, 1.0f}}));
}

TEST(ModelFileInfoTest, ComponentsMetaAndClear) {
    ModelFileInfo info;
    struct Case {
        const char* statement;
        const char* name;
        int32_t level;
    };
    // The number after the last colon is the level, so "a:b:4" gives the name "a:b" and level 4. A
    // statement without a colon gets level 3.
    const Case cases[] = {
        {"Texturing", "Texturing", 3}, {"Texturing:2", "Texturing", 2}, {"a:b:4", "a:b", 4}};
    for (const Case& c : cases)
        info.AddComponentStatement(c.statement);
    ASSERT_EQ(info.GetComponentNames().size(), std::size(cases));
    // Names and levels are parallel lists, so one index must lead to both halves of a statement.
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(info.GetComponentNames()[i], cases[i].name);
        EXPECT_EQ(info.GetComponentLevels()[i], cases[i].level);
    }

    info.SetMetaData("title", "first");
    info.SetMetaData("title", "second");
    EXPECT_EQ(info.GetMetaData("title"), "second");
    EXPECT_EQ(info.GetMetaData("missing"), "");
    // Size 1 shows two things: the second title replaced the first, and asking for an absent key
    // did not insert it.
    EXPECT_EQ(info.GetMetaDataMap().size(), 1u);

    info.SetEncoding("XML");
    info.SetProfile("Immersive");
    info.SetSpecificationVersion("3.3");
    info.Clear();
    EXPECT_EQ(info.GetEncoding(), "");
    EXPECT_EQ(info.GetProfile(), "");
    EXPECT_EQ(info.GetSpecificationVersion(), "");
    EXPECT_TRUE(info.GetComponentNames().empty());
    EXPECT_TRUE(info.GetComponentLevels().empty());
    EXPECT_TRUE(info.GetMetaDataMap().empty());
}

TEST(DataBufferDynamicTest, PackedWritesAndReads) {
    // The capacity is the exact sum of the four writes, 17 bytes. Any padding between the values
    // would leave no room for the three text bytes.
    DataBufferDynamic buffer(2 + 4 + 8 + 3);
    EXPECT_TRUE(buffer.GetWrapAround());
    EXPECT_TRUE(buffer.Write<uint16_t>(0x0102));
    EXPECT_TRUE(buffer.Write<float>(1.5f));
    EXPECT_TRUE(buffer.Write<double>(-2.25));
    EXPECT_TRUE(buffer.WriteBytes("abc", 3));
    EXPECT_EQ(buffer.GetWrittenSize(), buffer.GetCapacity());
    EXPECT_EQ(buffer.GetBlock()[0], 0x02); // little-endian, packed
    EXPECT_EQ(buffer.GetBlock()[1], 0x01);

    uint16_t u = 0;
    float f = 0;
    double d = 0;
    char text[3] = {};
    // The values are stored without type marks, so reads must repeat the types and the order of
    // the writes.
    EXPECT_TRUE(buffer.Read(u));
    EXPECT_TRUE(buffer.Read(f));
    EXPECT_TRUE(buffer.Read(d));
    EXPECT_TRUE(buffer.ReadBytes(text, 3));
    EXPECT_EQ(u, 0x0102);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, -2.25);
    EXPECT_EQ(std::string(text, 3), "abc");

    // Rewinding moves only the read position, so the first value can be read again. Reset also
    // forgets what was written, which leaves nothing to read.
    buffer.RewindRead();
    EXPECT_TRUE(buffer.Read(u));
    EXPECT_EQ(u, 0x0102);
    buffer.Reset();
    EXPECT_EQ(buffer.GetWrittenSize(), 0u);
    EXPECT_EQ(buffer.GetUnreadSize(), 0u);
}

// Writes past the block and reads past the written part are refused instead of touching memory
// outside the block.
TEST(DataBufferDynamicTest, BoundsAreKept) {
    DataBufferDynamic buffer(4);
    EXPECT_TRUE(buffer.Write<uint16_t>(7));
    // Two of the four bytes are used, so four more do not fit. The refused write stores no part of
    // the value and leaves the written size at 2.
    EXPECT_FALSE(buffer.Write<uint32_t>(1));
    EXPECT_EQ(buffer.GetWrittenSize(), 2u);

    uint32_t tooWide = 0;
    // Only two bytes are unread. The refused wide read must not consume them, or the two-byte read
    // below would fail.
    EXPECT_FALSE(buffer.Read(tooWide));
    uint16_t value = 0;
    EXPECT_TRUE(buffer.Read(value));
    EXPECT_FALSE(buffer.Read(value));

    // A receive that would run past the end restarts at the block's start.
    EXPECT_TRUE(buffer.AdvanceWrite(4));
    // 2 + 4 runs past 4, so writing restarts at 0 and ends at 4. Advancing by 0 from there ends
    // exactly at the end and does not restart; 5 exceeds the whole block and changes nothing.
    EXPECT_EQ(buffer.GetWrittenSize(), 4u);
    EXPECT_TRUE(buffer.AdvanceWrite(0));
    EXPECT_FALSE(buffer.AdvanceWrite(5));
    EXPECT_EQ(buffer.GetWrittenSize(), 4u);

    DataBufferDynamic empty(0);
    EXPECT_FALSE(empty.Write<uint8_t>(1));
    // Zero bytes fit even an empty block, and the null source is accepted with that length.
    EXPECT_TRUE(empty.WriteBytes(nullptr, 0));
}

class CountingAudioEngine : public AudioEngineBase {
public:
    void SetTransform(const Matrix4<float>&) override {}
    void Commit() override {}
    void UpdateSounds() override {}
    void ApplySettings() override {}
    void ClearSounds() override {}
    void RenderSound2D(NodeBase*) override {}
    void RenderSound(NodeBase*) override {}
};

// Stands for a system with or without a sound device. A request is recorded before its result is
// decided, so failed ones count too.
class TestHost : public ModuleHost {
public:
    explicit TestHost(bool hasDevice) : m_hasDevice(hasDevice) {}
    ModuleBase* CreateModule(uint32_t kind) override {
        requests.push_back(kind);
        // The new engine is handed over to the caller; the host keeps no pointer to it.
        return m_hasDevice ? new CountingAudioEngine : nullptr;
    }
    void LogWarning(const std::string& message) override { warnings.push_back(message); }

    std::vector<uint32_t> requests;
    std::vector<std::string> warnings;

private:
    bool m_hasDevice;
};

// Stubs out the drawing side so that the base class can run without a window. BuildCaches alone
// leaves a trace, which makes the order of the nodes visible.
class TestRenderEngine : public RenderEngineBase {
public:
    explicit TestRenderEngine(Registry* registry = nullptr) : RenderEngineBase(registry) {}
    void ResetCaches() override {}
    bool Initialize(uintptr_t, int, int) override { return true; }
    bool IsInitialized() override { return true; }
    bool Release() override { return true; }
    void ReleasePreprocessState() override {}
    void MakeCurrent() override {}
    void SwapBuffers() override {}
    void Resize(int, int) override {}
    void UpdateCaches() override {}
    void BeginFrame() override {}
    void RenderFrame() override {}
    void ApplySettings() override {}
    int GetTexturesEnabled() override { return 1; }
    void SetTexturesEnabled(int) override {}
    void SetCapture(bool, int, int) override {}
    const uint8_t* GetCapturedFrame(int&, int&) override { return nullptr; }
    void SetCaptureFormat(uint32_t) override {}
    void SetSeparateSpecularColor(bool) override {}
    void SetSRGBFramebuffer(bool) override {}
    void SetOcclusionEnabled(int) override {}
    int GetOcclusionEnabled() override { return 0; }
    void BuildCaches(NodeBase* node) override { built.push_back(node); }
    int GetFreeVertexBufferMemory() override { return 0; }
    int GetFreeTextureMemory() override { return 0; }
    int GetFreeRenderbufferMemory() override { return 0; }

    std::vector<NodeBase*> built;
};

TEST(RenderEngineTest, AudioEngineIsRequestedOnceAndAFailureWarnedOnce) {
    // The host is declared before the engine that points to it, so it is destroyed after it.
    TestHost noDevice(false);
    TestRenderEngine engine;
    engine.SetModuleHost(&noDevice);
    for (int sound = 0; sound < 5; ++sound)
        EXPECT_EQ(engine.GetAudioEngine(), nullptr);
    EXPECT_EQ(noDevice.requests, std::vector<uint32_t>{kModuleAudioEngine});
    EXPECT_EQ(noDevice.warnings, std::vector<std::string>{"Unable to initialize sound"});

    // The engine that was made is kept, handed out again and deleted with the render engine.
    TestHost device(true);
    TestRenderEngine withSound;
    withSound.SetModuleHost(&device);
    AudioEngineBase* audio = withSound.GetAudioEngine();
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(withSound.GetAudioEngine(), audio);
    EXPECT_EQ(device.requests.size(), 1u);
    EXPECT_TRUE(device.warnings.empty());

    // Statistics start switched off and empty.
    const RenderStatistics& stats = withSound.GetStatistics();
    EXPECT_FALSE(stats.enabled);
    EXPECT_EQ(stats.trianglesRendered, 0);
    EXPECT_TRUE(stats.activeTextures.empty());
}

TEST(RenderEngineTest, BuildQueuedCachesEmptiesThePreprocessQueueInOrder) {
    Registry registry;
    names_test::ScopeNode root(&registry);
    TestRenderEngine engine(&registry);
    // False comes back for an empty queue and also after two nodes were built below, so the result
    // does not tell whether work was done; the built list does.
    EXPECT_FALSE(engine.BuildQueuedCaches(&root));
    EXPECT_TRUE(engine.built.empty());

    SPtr<names_test::LeafNode> a(new names_test::LeafNode(&root));
    SPtr<names_test::LeafNode> b(new names_test::LeafNode(&root));
    root.AddPreprocessNode(a.Get());
    root.AddPreprocessNode(b.Get());
    EXPECT_FALSE(engine.BuildQueuedCaches(&root));
    EXPECT_EQ(engine.built, (std::vector<NodeBase*>{a.Get(), b.Get()}));
    EXPECT_TRUE(root.GetPreprocessQueue().IsEmpty());
    EXPECT_FALSE(engine.BuildQueuedCaches(nullptr));
}

TEST(RenderEngineTest, WithoutHostTheWarningGoesToTheBrowserLog) {
    Registry registry;
    TestRenderEngine engine(&registry);
    testing::internal::CaptureStderr();
    // The second call shows that the failure is remembered without a host as well.
    EXPECT_EQ(engine.GetAudioEngine(), nullptr);
    EXPECT_EQ(engine.GetAudioEngine(), nullptr);
    const std::string debugOutput = testing::internal::GetCapturedStderr();
    const std::string log = registry.GetLogText();
    // Equal first and last positions mean the message does not occur twice. They are also equal
    // when it is absent, so the next check is needed to prove that it was logged.
    EXPECT_EQ(log.find("WARNING: Unable to initialize sound"),
              log.rfind("WARNING: Unable to initialize sound"));
    EXPECT_NE(log.find("WARNING: Unable to initialize sound"), std::string::npos) << log << debugOutput;
}

} // namespace
} // namespace core
