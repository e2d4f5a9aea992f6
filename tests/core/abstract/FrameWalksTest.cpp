#include "AbstractTestNodes.h"

#include "core/abstract/FollowerBase.h"
#include "core/abstract/FrameWalks.h"
#include "core/abstract/ScriptBase.h"
#include "core/scene/NodeList.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace core;

struct Script : test::Concrete<ScriptBase> {
    Script(RootContext* context, std::vector<std::string>& order, std::string name)
        : Concrete(context), m_order(order), m_name(std::move(name)) {}
    void Initialize() override {
        m_order.push_back(m_name);
        if (queueOnInit)
            GetRootContext(false)->QueueScript(queueOnInit);
    }
    bool PrepareEvents() override { return ran; }
    bool EventsProcessed() override { return !ran; }
    NodeBase* queueOnInit = nullptr;
    bool ran = true;

private:
    std::vector<std::string>& m_order;
    std::string m_name;
};

struct Follower : test::Concrete<FollowerBase> {
    using Concrete::Concrete;
    bool Update() override {
        ++updates;
        if (next) {
            next->AddToContext();
            next = nullptr;
        }
        return true;
    }
    Follower* next = nullptr;
    int updates = 0;
};

TEST(FrameWalks, ScriptsInitialiseInQueueOrderIncludingThoseQueuedMeanwhile) {
    test::TestContext top;
    test::TestContext inner;
    top.AddChildContext(&inner);
    std::vector<std::string> order;
    Script a(&top, order, "a"), b(&top, order, "b"), late(&top, order, "late"),
        nested(&inner, order, "nested");
    a.queueOnInit = &late;
    top.QueueScript(&a);
    top.QueueScript(&b);
    inner.QueueScript(&nested);
    FrameWalks::InitializeScripts(top);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "late", "nested"}));
    EXPECT_TRUE(top.GetFrameList(RootContext::NewScriptList).IsEmpty());

    a.AddToContext();
    a.AddToContext();
    nested.AddToContext();
    b.AddToContext();
    b.ran = false;
    EXPECT_EQ(FrameWalks::PrepareEvents(top), 2);
    EXPECT_EQ(FrameWalks::EventsProcessed(top), 1);
    a.RemoveFromContext();
    EXPECT_EQ(FrameWalks::PrepareEvents(top), 1);
    top.RemoveChildContext(&inner);
}

TEST(FrameWalks, FollowersAddedDuringTheWalkRunInTheSameWalk) {
    test::TestContext top;
    Follower first(&top), second(&top);
    first.next = &second;
    first.AddToContext();
    EXPECT_EQ(FrameWalks::UpdateFollowers(top), 2);
    EXPECT_EQ(second.updates, 1);
    EXPECT_EQ(FrameWalks::UpdateTimeDependents(top), 0);
    first.RemoveFromContext();
    second.RemoveFromContext();
}

} // namespace
