/*
 * Checks the bookkeeping of a RootContext through ScopeNode fixtures: child contexts, scene nodes,
 * per-frame lists, waiting prototype declarations, network sensors and the queue of caches to
 * free. Contexts are linked by handing the outer one to the constructor, and requests that travel
 * between them are caught by LayerProbe. Reference counts show which lists hold their entries. The
 * cache test swaps in a visitor through a static factory, which it has to put back.
 */
#include "../names/NamesTestNodes.h"

#include "core/abstract/ReadVisitorBase.h"
#include "core/proto/ProtoDefinition.h"
#include "core/scene/RootContext.h"
#include "services/Registry.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace core;
using core::names_test::ScopeNode;

// A scene node that records the requests that reach it.
class LayerProbe : public names_test::LeafNode {
public:
    using LeafNode::LeafNode;
    void RequestUnbind(NodeBase* bindable) override { unbound.push_back(bindable); }
    void UnregisterViewpoint(NodeBase* viewpoint) override { unregistered.push_back(viewpoint); }
    std::vector<NodeBase*> unbound;
    std::vector<NodeBase*> unregistered;
};

TEST(RootContext, UnbindReachesOwnAndTopSceneNodesButNotTheOnesBetween) {
    Registry registry;
    // The contexts nest top, middle, inner from the outside in, and each gets one probe of its
    // own, so that a probe's records tell which context a request visited.
    ScopeNode top(&registry);
    ScopeNode middle(&registry, &top);
    ScopeNode inner(&registry, &middle);
    SPtr<LayerProbe> topLayer(new LayerProbe(&top));
    SPtr<LayerProbe> middleLayer(new LayerProbe(&middle));
    SPtr<LayerProbe> innerLayer(new LayerProbe(&inner));
    top.AddSceneNode(topLayer.Get());
    middle.AddSceneNode(middleLayer.Get());
    inner.AddSceneNode(innerLayer.Get());
    // The second add of the same layer must change nothing; otherwise the layer would hear of each
    // request twice.
    inner.AddSceneNode(innerLayer.Get());
    EXPECT_EQ(inner.GetSceneNodes().size(), 1u);

    SPtr<LayerProbe> bindable(new LayerProbe(&inner));
    inner.UnbindFromLayers(bindable.Get());
    inner.RemoveViewpointFromLayers(bindable.Get());
    EXPECT_EQ(innerLayer->unbound.size(), 1u);
    EXPECT_EQ(topLayer->unbound.size(), 1u);
    EXPECT_TRUE(middleLayer->unbound.empty());
    EXPECT_EQ(innerLayer->unregistered.size(), 1u);
    EXPECT_EQ(topLayer->unregistered.size(), 1u);
    EXPECT_TRUE(middleLayer->unregistered.empty());

    // The top context asks its own scene nodes once, not twice.
    top.UnbindFromLayers(bindable.Get());
    // One request came from inner and one from this call. Here the own context and the top context
    // are the same, so asking both without a check would give 3.
    EXPECT_EQ(topLayer->unbound.size(), 2u);
}

TEST(RootContext, RegistrationsKeepOneEntryEach) {
    Registry registry;
    ScopeNode top(&registry);
    ScopeNode child(&registry, &top);
    SPtr<names_test::LeafNode> node(new names_test::LeafNode(&top));
    SPtr<ProtoDefinition> external(new ProtoDefinition(&top, &top.GetOwnNamespace(), "Far"));
    // The second round repeats each registration and must leave the lists as the first round made
    // them.
    for (int i = 0; i < 2; ++i) {
        top.AddChildContext(&child);
        top.AddFreeCacheNode(node.Get());
        top.AddPreprocessNode(node.Get());
        top.AddToFrameList(RootContext::TimeDependentList, node.Get());
        top.AddExternProtoLoad(external.Get());
    }
    EXPECT_EQ(top.GetChildContexts().size(), 1u);
    EXPECT_EQ(top.GetFreeCacheQueue().GetCount(), 1u);
    EXPECT_EQ(top.GetPreprocessQueue().GetCount(), 1u);
    EXPECT_EQ(top.GetFrameList(RootContext::TimeDependentList).GetCount(), 1u);
    EXPECT_EQ(top.GetExternProtoLoads().size(), 1u);
    // One count is the test's own pointer and one is the list's. Had the second add taken another
    // hold, this would be 3.
    EXPECT_EQ(external->GetRefCount(), 2);
    top.RemoveChildContext(&child);
    EXPECT_TRUE(top.GetChildContexts().empty());
    // FrameListCount stands for the number of lists and names none of them, so the call is refused
    // with false.
    EXPECT_FALSE(top.AddToFrameList(RootContext::FrameListCount, node.Get()));
    top.RemoveExternProtoLoad(external.Get());
    EXPECT_TRUE(top.GetExternProtoLoads().empty());
    EXPECT_EQ(external->GetRefCount(), 1);
}

// The readers take the waiting declarations first come, first served, also those that come while they
// resolve; the list holds each while it waits, and lets go of what is left when it goes.
TEST(RootContext, ExternProtoLoadsComeOffInTheOrderTheyCame) {
    Registry registry;
    ScopeNode top(&registry);
    std::vector<SPtr<ProtoDefinition>> declarations;
    for (const char* name : {"A", "B", "C", "D"})
        declarations.emplace_back(new ProtoDefinition(&top, &top.GetOwnNamespace(), name));
    {
        // The inner block ends the scene's life before the counts are checked below, which shows
        // that its list released D, C and A, or what was left of them.
        ScopeNode scene(&registry);
        for (const SPtr<ProtoDefinition>& declaration : declarations)
            scene.AddExternProtoLoad(declaration.Get());
        scene.RemoveExternProtoLoad(declarations[1].Get());
        SPtr<ProtoDefinition> first = scene.TakeFirstExternProtoLoad();
        EXPECT_EQ(first, declarations[0]);
        // The list's hold is gone with the taking: the two counts are the vector's pointer and the
        // returned one.
        EXPECT_EQ(first->GetRefCount(), 2);
        // One listed again goes to the end; one still listed stays where it is.
        scene.AddExternProtoLoad(first.Get());
        scene.AddExternProtoLoad(declarations[2].Get());
        // Of A B C D, B was removed and A taken, which leaves C D. A then comes back at the end,
        // while C, still listed, keeps its place: C D A.
        EXPECT_EQ(scene.GetExternProtoLoads(), (std::vector<ProtoDefinition*>{declarations[2].Get(),
                                                                             declarations[3].Get(), first.Get()}));
        EXPECT_EQ(scene.TakeFirstExternProtoLoad(), declarations[2]);
        // The pointer returned by the call above was a temporary and is gone, so the vector alone
        // holds C. D still waits in the list and has two holds.
        EXPECT_EQ(declarations[2]->GetRefCount(), 1);
        EXPECT_EQ(declarations[3]->GetRefCount(), 2);
    }
    for (const SPtr<ProtoDefinition>& declaration : declarations)
        EXPECT_EQ(declaration->GetRefCount(), 1) << declaration->GetName();
    ScopeNode empty(&registry);
    // An empty list gives a null pointer, which is also what ends the reading loop in the next
    // test.
    EXPECT_FALSE(empty.TakeFirstExternProtoLoad());
}

// A file of many EXTERNPROTO declarations: each is taken off the list while it resolves and listed again
// (the XML reader), and at the end of the file the readers take them one by one.
TEST(RootContext, ManyExternProtoLoadsTakeTimeInProportion) {
    Registry registry;
    // The sizes differ by a factor of 8. Linear work grows about 8 times and quadratic work about
    // 64 times, so the limit of 24 separates them and leaves room for uneven timing.
    const double growth = growthtest::GrowthRatio(
        [&](int size) {
            const auto count = static_cast<size_t>(size);
            ScopeNode top(&registry);
            for (size_t i = 0; i < count; ++i) {
                // This pointer goes at the end of each round, so from then on the list's hold
                // keeps the declaration alive.
                SPtr<ProtoDefinition> declaration(
                    new ProtoDefinition(&top, &top.GetOwnNamespace(), "P" + std::to_string(i)));
                top.AddExternProtoLoad(declaration.Get());
                top.RemoveExternProtoLoad(declaration.Get());
                top.AddExternProtoLoad(declaration.Get());
                // Still listed at this point, so this add must neither move the declaration nor
                // list it twice. The count and the order of names below would show it.
                top.AddExternProtoLoad(declaration.Get());
            }
            size_t taken = 0;
            while (SPtr<ProtoDefinition> declaration = top.TakeFirstExternProtoLoad())
                EXPECT_EQ(declaration->GetName(), "P" + std::to_string(taken++));
            EXPECT_EQ(taken, count);
        },
        2000, 16000);
    EXPECT_LT(growth, 24);
}

TEST(RootContext, GuiSensorsLeaveBothLists) {
    Registry registry;
    ScopeNode top(&registry);
    SPtr<names_test::LeafNode> sensor(new names_test::LeafNode(&top));
    top.AddGUISensor(sensor.Get());
    top.QueueGUISensor(sensor.Get());
    EXPECT_TRUE(top.GetFrameList(RootContext::GUISensorList).Contains(sensor.Get()));
    EXPECT_TRUE(top.GetFrameList(RootContext::QueuedGUISensorList).Contains(sensor.Get()));
    // One call takes the sensor out of both lists, the one it was added to and the queue.
    top.RemoveGUISensor(sensor.Get());
    EXPECT_TRUE(top.GetFrameList(RootContext::GUISensorList).IsEmpty());
    EXPECT_TRUE(top.GetFrameList(RootContext::QueuedGUISensorList).IsEmpty());

    top.QueueScript(sensor.Get());
    EXPECT_EQ(top.GetFrameList(RootContext::NewScriptList).GetCount(), 1u);
    top.RemoveScript(sensor.Get());
    EXPECT_TRUE(top.GetFrameList(RootContext::NewScriptList).IsEmpty());
}

TEST(RootContext, NetworkSensorsCanBeAddedFromAnotherThread) {
    Registry registry;
    ScopeNode top(&registry);
    SPtr<names_test::LeafNode> a(new names_test::LeafNode(&top));
    SPtr<names_test::LeafNode> b(new names_test::LeafNode(&top));
    // Both threads edit the same list. The worker ends with a listed and the main thread ends with
    // b removed, so just a is left however the steps interleave.
    std::thread worker([&] {
        for (int i = 0; i < 1000; ++i) {
            top.AddNetworkSensor(a.Get());
            top.RemoveNetworkSensor(a.Get());
        }
        top.AddNetworkSensor(a.Get());
    });
    for (int i = 0; i < 1000; ++i) {
        top.AddNetworkSensor(b.Get());
        top.RemoveNetworkSensor(b.Get());
    }
    // The list is read after the join, when no other thread edits it; the worker also uses the
    // test's locals by reference, so it must end before they do.
    worker.join();
    EXPECT_EQ(top.GetNetworkSensors(), std::vector<NodeBase*>{a.Get()});
}

TEST(RootContext, StartValuesAndTheScriptEngineSetting) {
    Registry registry;
    {
        ScopeNode context(&registry);
        EXPECT_TRUE(context.GetNavigationDefault());
        EXPECT_EQ(context.GetLoadProgress(), 0.0f);
        EXPECT_FALSE(context.GetBindAfterParse());
        EXPECT_FALSE(context.UseV8());
        context.SetLoadProgress(0.25f);
        // Asked through the node interface, a context reports what its loader reported.
        EXPECT_EQ(static_cast<NodeBase&>(context).GetLoadProgress(), 0.25f);
    }
    // Set before the second context is made. The first one, without the setting, answered false.
    registry.SetSetting("config/script/useV8", true);
    ScopeNode context(&registry);
    EXPECT_TRUE(context.UseV8());
}

// The visitor is made by the factory, out of the test's reach, so its count is kept in a global
// that the test resets before use.
int g_visits = 0;

class CountingVisitor : public ReadVisitorBase {
public:
    void ConstVisit(const NodeBase&) override { ++g_visits; }
};

std::unique_ptr<ReadVisitorBase> MakeCountingVisitor(BrowserContext*) {
    return std::make_unique<CountingVisitor>();
}

// A node that hands itself to the generic visit.
class VisitedNode : public names_test::LeafNode {
public:
    using LeafNode::LeafNode;
    void ConstAccept(ReadVisitorBase& visitor) const override {
        // The cast makes the call land in ConstVisit(const NodeBase&), the overload that
        // CountingVisitor overrides.
        visitor.ConstVisit(static_cast<const NodeBase&>(*this));
    }
};

TEST(RootContext, FreeQueuedCachesVisitsEachQueuedNodeOnceAndEmptiesTheQueue) {
    Registry registry;
    ScopeNode top(&registry);
    SPtr<VisitedNode> a(new VisitedNode(&top));
    SPtr<VisitedNode> b(new VisitedNode(&top));
    top.AddFreeCacheNode(a.Get());
    top.AddFreeCacheNode(b.Get());
    top.AddFreeCacheNode(a.Get());
    g_visits = 0;
    RootContext::SetFreeCacheVisitorFactory(&MakeCountingVisitor);
    top.FreeQueuedCaches();
    // The factory is static and would otherwise stay in place for the contexts of later tests.
    RootContext::SetFreeCacheVisitorFactory(nullptr);
    // Three adds but two nodes: a was queued twice and is visited once.
    EXPECT_EQ(g_visits, 2);
    EXPECT_TRUE(top.GetFreeCacheQueue().IsEmpty());
}

} // namespace
