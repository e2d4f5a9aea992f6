/*
 * Drives Background and TextureBackground nodes through their input fields and checks three things
 * that follow: the shared bind stack of the world root, the stale flags in each node's render
 * cache, and the load progress of the side images. Most tests make nodes in an AppearanceTestEnv
 * and send events with its Set. One loads a whole world from a file instead, because it needs a
 * script, a timer and routes to run. Where a test writes a field through GetValue(), no field
 * handler runs, and several steps depend on that difference.
 */
#include "AppearanceTestEnv.h"

#include "driver/WorldLoadReport.h"

#include "core/abstract/StackHandler.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Color3.h"
#include "nodes/appearance/Background.h"
#include "nodes/appearance/TextureBackground.h"
#include "render/caches/BackgroundGradientRenderCache.h"
#include "render/caches/BackgroundRenderFlags.h"
#include "services/net/DownloadManager.h"
#include "services/support/TempHome.h"

#include <gtest/gtest.h>

#include <fstream>

#include <memory>
#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

// Sends set_bind as an event, so the node's own handler does the push or pop on the stack; the
// tests never touch the stack directly.
void Bind(NodeBase& node, bool bind) {
    SF<bool> value(bind);
    AppearanceTestEnv::Set(node, "set_bind", value);
}

// Reads the isBound output field, which is what routes see, rather than asking the stack; the
// tests check the two against each other.
bool IsBound(NodeBase& node) {
    return AppearanceTestEnv::Get(node, "isBound")->Equals(SF<bool>(true));
}

// Both kinds share one stack in the scene: each bind and unbind tells the old and the new top,
// isBound first, then bindTime with the event time.
TEST(BackgroundsTest, BothKindsBindThroughOneStack) {
    // Outlives the scene, whose teardown still sends events.
    EventLog events;
    AppearanceTestEnv env;
    SPtr<Background> plain = env.Make<Background>("Background");
    SPtr<TextureBackground> textured = env.Make<TextureBackground>("TextureBackground");
    env.root->GetChildren().AddNode(plain.Get());
    env.root->GetChildren().AddNode(textured.Get());
    // Watching starts only after both nodes are in the scene, so the lists taken below hold
    // nothing from the setup. The label given here is the text that Take returns for each event.
    events.Watch(*AppearanceTestEnv::Get(*plain, "isBound"), "plain.isBound");
    events.Watch(*AppearanceTestEnv::Get(*plain, "bindTime"), "plain.bindTime");
    events.Watch(*AppearanceTestEnv::Get(*textured, "isBound"), "textured.isBound");
    events.Watch(*AppearanceTestEnv::Get(*textured, "bindTime"), "textured.bindTime");
    const StackHandler& stacks = env.root->GetStackHandler();

    // The event time has to be set before the bind, since bindTime is filled from it: 5.0 here,
    // 6.0 for the second bind.
    env.registry.SetEventTime(5.0);
    Bind(*plain, true);
    EXPECT_EQ(stacks.GetTop(StackHandler::Backgrounds), plain.Get());
    EXPECT_TRUE(IsBound(*plain));
    EXPECT_TRUE(AppearanceTestEnv::Get(*plain, "bindTime")->Equals(SF<double>(5.0)));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"plain.isBound", "plain.bindTime"}));

    env.registry.SetEventTime(6.0);
    Bind(*textured, true);
    EXPECT_EQ(stacks.GetTop(StackHandler::Backgrounds), textured.Get());
    EXPECT_FALSE(IsBound(*plain));
    EXPECT_TRUE(IsBound(*textured));
    // The node that loses the top gets a new bindTime too: plain was bound at 5.0 and now reads
    // 6.0, the time it was covered.
    EXPECT_TRUE(AppearanceTestEnv::Get(*plain, "bindTime")->Equals(SF<double>(6.0)));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"plain.isBound", "plain.bindTime", "textured.isBound",
                                                       "textured.bindTime"}));

    // Unbinding the top gives the stack back to the one below.
    Bind(*textured, false);
    EXPECT_EQ(stacks.GetTop(StackHandler::Backgrounds), plain.Get());
    EXPECT_FALSE(IsBound(*textured));
    EXPECT_TRUE(IsBound(*plain));
    events.Take();

    // Taking the bound node out of its only parent unbinds it at once.
    Bind(*textured, true);
    EXPECT_TRUE(IsBound(*textured));
    // The local SPtr still holds the node after the root lets go of it, so its isBound can be read
    // on the next line.
    env.root->GetChildren().RemoveNode(textured.Get());
    EXPECT_FALSE(IsBound(*textured));
    EXPECT_EQ(stacks.GetTop(StackHandler::Backgrounds), plain.Get());
    EXPECT_TRUE(IsBound(*plain));
}

// The second node is destroyed at the end of the inner block, where its last SPtr goes. By then
// the stack must have dropped it, or it would keep an entry for a node that no longer exists.
TEST(BackgroundsTest, ANodeThatGoesWhileBoundLeavesTheStack) {
    AppearanceTestEnv env;
    SPtr<Background> first = env.Make<Background>("Background");
    env.root->GetChildren().AddNode(first.Get());
    Bind(*first, true);
    {
        SPtr<Background> second = env.Make<Background>("Background");
        env.root->GetChildren().AddNode(second.Get());
        Bind(*second, true);
        env.root->GetChildren().RemoveNode(second.Get());
    }
    EXPECT_EQ(env.root->GetStackHandler().GetTop(StackHandler::Backgrounds), first.Get());
    // The size is checked as well as the top, because an entry left underneath the first node
    // would not show through GetTop.
    EXPECT_EQ(env.root->GetStackHandler().GetStack(StackHandler::Backgrounds).size(), 1u);
}

// A bound background that a script takes out of its only parent, with nothing else holding it, still
// tells its routes it is no longer bound before it goes.
TEST(BackgroundsTest, ABoundNodeTakenOutOfItsOnlyParentSaysSoBeforeItGoes) {
    for (const char* type : {"Background", "TextureBackground"}) {
        SCOPED_TRACE(type);
        testsupport::TempHome home;
        const std::string path = home.Root() + "/world.wrl";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before LoadWorld opens it.
        std::ofstream(path) << "#VRML V2.0 utf8\n"
                               "DEF G Group { children DEF B " << type << " { } }\n"
                               "DEF S Script { eventIn SFBool bound eventIn SFTime tick field SFNode g USE G\n"
                               "  url \"javascript:\n"
                               "    function bound(v) { print('bound ' + v); }\n"
                               "    function tick(t) { if (g.children.length > 0) g.removeChildren = g.children; }\" }\n"
                               "DEF T TimeSensor { loop TRUE cycleInterval 0.05 }\n"
                               "ROUTE B.isBound TO S.bound\n"
                               "ROUTE T.cycleTime TO S.tick\n";
        worldload::LoadOptions options;
        // With a cycleInterval of 0.05 this leaves room for about six cycles. One tick that finds
        // a child in the group is enough, and later ticks find the list empty and do nothing.
        options.seconds = 0.3;
        const worldload::WorldLoadReport report = worldload::LoadWorld(path, options);
        ASSERT_TRUE(report.loaded) << report.Format();
        const std::string text = report.Format();
        const size_t bound = text.find("bound true");
        ASSERT_NE(bound, std::string::npos) << text;
        // The search starts at the position of the first message, so only a "bound false" printed
        // after "bound true" counts. That is why the position is asserted first.
        EXPECT_NE(text.find("bound false", bound), std::string::npos) << text;
    }
}

// One black sky colour and no ground to start with, before any event; then each field handler marks
// the render cache's lists it makes stale.
template <class T, class Cache>
void ExpectFieldsMakeTheirListsStale(AppearanceTestEnv& env, const char* name) {
    SCOPED_TRACE(name);
    SPtr<T> node = env.Make<T>(name);
    EXPECT_EQ(node->GetSkyColorField().GetValue(), std::vector<Color3<float>>{Color3<float>(0, 0, 0)});
    EXPECT_TRUE(node->GetGroundColorField().GetValue().empty());

    // From here on the node owns the cache. The reference taken below stays valid because the
    // cache is not replaced again in this function.
    node->SetRenderCache(std::make_unique<Cache>());
    const Cache& cache = *node->GetRenderCache();
    // Preparing both lists clears both stale flags. It runs before each event so that a flag seen
    // afterwards comes from that event alone; otherwise skyChanged from the skyAngle step would
    // still be set in the groundAngle step.
    auto build = [&] {
        node->PrepareSky(1, 1);
        node->PrepareGround(1, 1);
    };
    MF<float> angles;
    angles.GetValue() = {0.5f};
    SF<float> transparency(0.5f);
    build();
    AppearanceTestEnv::Set(*node, "skyAngle", angles);
    EXPECT_TRUE(cache.skyChanged);
    EXPECT_FALSE(cache.groundChanged);
    build();
    AppearanceTestEnv::Set(*node, "groundAngle", angles);
    EXPECT_FALSE(cache.skyChanged);
    EXPECT_TRUE(cache.groundChanged);
    build();
    // Transparency goes into both lists, so a single event has to mark both.
    AppearanceTestEnv::Set(*node, "transparency", transparency);
    EXPECT_TRUE(cache.skyChanged);
    EXPECT_TRUE(cache.groundChanged);
}

TEST(BackgroundsTest, SkyGroundAndTransparencyMakeTheirListsStale) {
    AppearanceTestEnv env;
    ExpectFieldsMakeTheirListsStale<Background, BackgroundRenderFlags>(env, "Background");
    ExpectFieldsMakeTheirListsStale<TextureBackground, BackgroundGradientRenderCache>(env,
                                                                                      "TextureBackground");
}

TEST(BackgroundsTest, ListsAreBuiltOnceUntilTheFieldsChange) {
    AppearanceTestEnv env;
    SPtr<Background> background = env.Make<Background>("Background");
    // These writes go straight into the stored values and mark nothing stale. The first build
    // works because a new cache starts out stale.
    background->GetSkyAngleField().GetValue() = {1.0f, 2.0f};
    background->GetSkyColorField().GetValue() = {{0, 0, 1}, {1, 1, 1}, {1, 0, 0}};
    background->GetGroundAngleField().GetValue() = {1.2f};
    background->GetGroundColorField().GetValue() = {{0, 1, 0}, {1, 1, 0}};

    // Without a render cache there is nothing to build into.
    EXPECT_FALSE(background->PrepareSky(1, 1));
    background->SetRenderCache(std::make_unique<BackgroundRenderFlags>());
    BackgroundRenderFlags& cache = *background->GetRenderCache();
    EXPECT_TRUE(background->PrepareSky(1, 1));
    // Two sky angles give three rings, one more than the number of angles.
    EXPECT_EQ(cache.sky.ringCount, 3);
    // The angle list changes without an event, so the cache is not marked: PrepareSky returns
    // false and the old three rings stay.
    background->GetSkyAngleField().GetValue() = {1.0f};
    EXPECT_FALSE(background->PrepareSky(1, 1));
    EXPECT_EQ(cache.sky.ringCount, 3);
    // Sets by hand the flag that the skyAngle handler would set. The rebuild then uses the single
    // angle and gives two rings, although three colours are still stored.
    cache.skyChanged = true;
    EXPECT_TRUE(background->PrepareSky(1, 1));
    EXPECT_EQ(cache.sky.ringCount, 2);

    // The ground has its own flag, so the sky builds above have not used it up and the first call
    // still builds.
    EXPECT_TRUE(background->PrepareGround(1, 1));
    EXPECT_FALSE(background->PrepareGround(1, 1));
    EXPECT_EQ(cache.ground.vertices.size(), 14u);
}

MF<std::string> Strings(std::vector<std::string> values) {
    MF<std::string> field;
    field.GetValue() = std::move(values);
    return field;
}

TEST(BackgroundsTest, SideUrlsMarkTheCacheAndReportProgress) {
    testsupport::TempHome home;
    AppearanceTestEnv env;
    // Declared after env and so destroyed before it, which is why the registry's pointer is set
    // back to null at the end of the test.
    DownloadManager downloads(&env.registry);
    env.registry.SetDownloadManager(&downloads);
    SPtr<Background> node = env.Make<Background>("Background");
    // With no side url set there is nothing to wait for, and that counts as fully loaded.
    EXPECT_FLOAT_EQ(node->GetLoadProgress(), 1.0f);

    // Before the cache exists the list is only stored; afterwards the side reloads.
    MF<std::string> front = Strings({"front.png"});
    AppearanceTestEnv::Set(*node, "frontUrl", front);
    EXPECT_EQ(node->GetSideUrl(Background::Front).GetValue().size(), 1u);
    // The node takes ownership on the next line; the raw pointer is kept only to read the counters
    // while the node lives.
    auto* cache = new BackgroundRenderFlags();
    node->SetRenderCache(std::unique_ptr<BackgroundRenderFlags>(cache));
    AppearanceTestEnv::Set(*node, "leftUrl", front);
    EXPECT_EQ(cache->reload[Background::Left], 1);
    // Front got its url before there was a cache, so its reload counter stays at 0 while Left
    // counts one.
    EXPECT_EQ(cache->reload[Background::Front], 0);

    // One side half loaded, the others empty or without requests.
    const int32_t running = downloads.AddRequest("http://127.0.0.1:9/sky.png", "", "");
    ASSERT_GE(running, 0);
    downloads.SetProgress(running, 1000, 500);
    // Stores the entry together with its request id directly, so the url handler does not run and
    // the progress comes from the request prepared above.
    node->GetSideUrl(Background::Back).GetValue() = {UrlEntry("http://127.0.0.1:9/sky.png", running)};
    // Each of the six sides weighs the same. Back stands at 500 of 1000, or 0.5, and the other
    // five count as 1.0, Front and Left included because their urls have no request; the result is
    // 5.5 / 6, about 0.917.
    EXPECT_FLOAT_EQ(node->GetLoadProgress(), (0.5f + 5.0f) / 6.0f);
    EXPECT_FLOAT_EQ(node->GetUrlLoadProgress(node->GetSideUrl(Background::Back)), 0.5f);
    downloads.ReleaseRequest(running);
    env.registry.SetDownloadManager(nullptr);
}

} // namespace
