/*
 * Checks how events queue on routes and are delivered in cascades. Sending a value queues the
 * routes of the source field, DeliverRoutes walks the queue and answers how many deliveries it
 * made, and EndCascade closes the round so that delivered routes can take events again. Tests read
 * the result from the received list of the target nodes. Several cases change the graph between or
 * during these steps by deleting nodes and routes, flushing inside a delivery or crossing into an
 * inline scene.
 */
#include "../support/TestNodes.h"

#include "core/module/SPtr.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"

#include <gtest/gtest.h>

#include <functional>

namespace core {
namespace {

using graphtest::TestContext;
using graphtest::TestNode;

// A scene with a few nodes whose value fields routes connect.
class Cascade : public ::testing::Test {
protected:
    // The route is not the caller's to free in the normal case, as it goes with either of its end
    // nodes. A test that removes one early calls Disconnect and then deletes it.
    Route* Connect(TestNode& from, TestNode& to, uint16_t fromField = TestNode::Value,
                   uint16_t toField = TestNode::Value) {
        Route* route = CreateRoute(fromField, &from, toField, &to);
        EXPECT_NE(route, nullptr);
        return route;
    }
    static void Send(TestNode& node, float v) { node.value.SetValueAndNotify(v); }

    // Declared before the nodes, so the context is still there when they are destroyed.
    TestContext top;
    SPtr<TestNode> a{new TestNode(&top)}, b{new TestNode(&top)}, c{new TestNode(&top)};
};

// A node whose next delivery runs a step of the test inside the walk.
class HookNode : public TestNode {
public:
    using TestNode::TestNode;
    void SetField(uint16_t index, NodeField* value) override {
        TestNode::SetField(index, value);
        // The step is taken out before it runs, so a delivery that it causes to this same node
        // does not run it again. A moved-from function has no specified content, hence the
        // explicit null.
        if (std::function<void()> step = std::move(onDelivery)) {
            onDelivery = nullptr;
            step();
        }
    }
    std::function<void()> onDelivery;
};

// Sending only queues, so b has nothing before the walk. The three sends amount to one delivery
// carrying 3, the value the field holds by then.
TEST_F(Cascade, RouteDeliversOnceWithTheLastValue) {
    Connect(*a, *b);
    Send(*a, 1);
    Send(*a, 2);
    Send(*a, 3);
    EXPECT_TRUE(b->received.empty());
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(b->received, std::vector<float>{3});
    top.EndCascade();
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

// The walk makes two deliveries, a to b and b to a. The second changes a and would fire the first
// route again, but that route has already delivered in this cascade.
TEST_F(Cascade, LoopDeliversEachRouteOncePerFrame) {
    Connect(*a, *b);
    Connect(*b, *a);
    Send(*a, 1);
    EXPECT_EQ(top.DeliverRoutes(), 2);
    EXPECT_EQ(b->received, std::vector<float>{1});
    EXPECT_EQ(a->received, std::vector<float>{1});
    top.EndCascade();
    // The event that came back into A was dropped, not carried into the next frame.
    EXPECT_EQ(top.DeliverRoutes(), 0);
    top.EndCascade();
}

// The values 2 and 3 are lost to b, not postponed: after EndCascade it receives 4 and nothing in
// between.
TEST_F(Cascade, DeliveredRouteStaysQuietForTheRestOfTheFrame) {
    Connect(*a, *b);
    Send(*a, 1);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    Send(*a, 2);
    EXPECT_EQ(top.DeliverRoutes(), 0);
    Send(*a, 3);
    EXPECT_EQ(top.DeliverRoutes(), 0);
    EXPECT_EQ(b->received, std::vector<float>{1});
    top.EndCascade();
    Send(*a, 4);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(b->received, (std::vector<float>{1, 4}));
    top.EndCascade();
}

// It is EndCascade that makes a route ready again, so two full rounds in a row deliver both
// values.
TEST_F(Cascade, FocusLossFrameCanDeliverTwice) {
    Connect(*a, *b);
    Send(*a, 1);
    top.DeliverRoutes();
    top.EndCascade();
    Send(*a, 2);
    top.DeliverRoutes();
    top.EndCascade();
    EXPECT_EQ(b->received, (std::vector<float>{1, 2}));
}

// The route from c has not delivered in this cascade, so its event outlives EndCascade, unlike one
// on a route that has. The two sends leave one pending route, and b later receives only 6.
TEST_F(Cascade, EventQueuedAfterTheLastDeliveryReachesTheNextCascade) {
    Connect(*a, *b);
    Send(*a, 1);
    top.DeliverRoutes();
    Connect(*c, *b, TestNode::Value, TestNode::Value);
    Send(*c, 5);
    Send(*c, 6);
    top.EndCascade();
    EXPECT_EQ(top.GetPendingRouteCount(), 1u);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(b->received, (std::vector<float>{1, 6}));
    top.EndCascade();
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

TEST_F(Cascade, CarriedRouteDeletedBeforeTheNextWalkIsForgotten) {
    Connect(*a, *b);
    Send(*a, 1);
    top.DeliverRoutes();
    Route* late = Connect(*c, *b);
    Send(*c, 5);
    top.EndCascade();
    // Makes sure the route really was carried over; otherwise the zero deliveries below would
    // prove nothing.
    ASSERT_EQ(top.GetPendingRouteCount(), 1u);
    late->Disconnect();
    delete late;
    EXPECT_EQ(top.DeliverRoutes(), 0);
    top.EndCascade();
    // The route that delivered two cascades ago takes events again.
    top.EndCascade();
    Send(*a, 2);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(b->received, (std::vector<float>{1, 2}));
    top.EndCascade();
}

TEST_F(Cascade, QueuedRouteOfADeletedNodeIsSkipped) {
    TestNode* doomed = new TestNode(&top);
    SPtr<TestNode> hold(doomed);
    Connect(*a, *doomed);
    Connect(*a, *b);
    Send(*a, 1);
    // Drops the only reference, which destroys the node while its route is still queued. Of the
    // two queued routes only the one to b is left to deliver.
    hold = nullptr;
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(b->received, std::vector<float>{1});
    top.EndCascade();
}

TEST_F(Cascade, EventIntoAnInlineSceneIsWalkedAfterTheOuterList) {
    // Declared before d, so the inner context outlives its node.
    TestContext inner(&top);
    SPtr<TestNode> d(new TestNode(&inner));
    Connect(*a, *b);
    Connect(*b, *d);
    Send(*a, 7);
    // The outer walk delivers into B, whose event queues on the inner scene; the top
    // context's flag sends the walk into the inner scene once more.
    EXPECT_EQ(top.DeliverRoutes(), 2);
    EXPECT_EQ(d->received, std::vector<float>{7});
    EXPECT_TRUE(top.IsPending());
    // Each context keeps its own queue, so each one is ended separately.
    top.EndCascade();
    inner.EndCascade();
}

TEST_F(Cascade, EventQueuedOnTheTopDuringTheLastChildWalkIsNotLost) {
    TestContext inner(&top);
    SPtr<TestNode> d(new TestNode(&inner));
    Connect(*a, *b);
    Connect(*b, *d);
    // A route queues on the context of its destination: b to d on the inner scene, d to c on the
    // top. The last delivery into d therefore queues on a top whose walk is over, and c receives 2
    // in the next cascade.
    Connect(*d, *c);
    Send(*a, 2);
    // The second child walk delivers into D after the top's own walk has ended.
    EXPECT_EQ(top.DeliverRoutes(), 2);
    EXPECT_TRUE(c->received.empty());
    top.EndCascade();
    EXPECT_EQ(top.DeliverRoutes(), 1);
    EXPECT_EQ(c->received, std::vector<float>{2});
    top.EndCascade();
}

TEST_F(Cascade, FlushDeliversWhatABuildQueued) {
    Connect(*a, *b);
    Send(*a, 9);
    // Delivers and closes the round in one call, so no EndCascade is needed and nothing stays
    // pending.
    top.FlushRoutes();
    EXPECT_EQ(b->received, std::vector<float>{9});
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

TEST_F(Cascade, DestroyingANodeDeletesItsRoutesOnly) {
    SPtr<TestNode> middle(new TestNode(&top));
    Connect(*a, *middle);
    Connect(*middle, *c);
    Connect(*a, *b);
    // Takes away both the route into the node and the one out of it. Field a keeps one of its two
    // routes, the one to b.
    middle = nullptr;
    ASSERT_NE(a->value.GetRouteList(), nullptr);
    EXPECT_EQ(a->value.GetRouteList()->GetRouteCount(), 1u);
    EXPECT_TRUE(c->GetIncomingRoutes().empty());
    EXPECT_EQ(b->GetIncomingRoutes().size(), 1u);
}

TEST_F(Cascade, DestroyingASourceFieldDeletesItsRoutes) {
    {
        // Lives on the stack, so the end of the block destroys it and its routes have to disappear
        // from both destinations.
        TestNode source(&top);
        Connect(source, *b);
        Connect(source, *c);
        EXPECT_EQ(b->GetIncomingRoutes().size(), 1u);
    }
    EXPECT_TRUE(b->GetIncomingRoutes().empty());
    EXPECT_TRUE(c->GetIncomingRoutes().empty());
}

TEST_F(Cascade, WalkSurvivesAFlushAndARouteDeletedByADelivery) {
    SPtr<HookNode> d(new HookNode(&top)), e(new HookNode(&top)), f(new HookNode(&top));
    Connect(*a, *d);
    Route* doomed = Connect(*b, *f);
    Connect(*b, *e);
    // A delivery flushes the context while the walk is under way: the rest is delivered once.
    d->onDelivery = [&] { top.FlushRoutes(); };
    Send(*a, 1);
    Send(*b, 2);
    // The count is not checked because the flush inside d's delivery shares the work with this
    // walk. What matters is that each node receives its value exactly once.
    top.DeliverRoutes();
    top.EndCascade();
    EXPECT_EQ(d->received, std::vector<float>{1});
    EXPECT_EQ(e->received, std::vector<float>{2});
    EXPECT_EQ(f->received, std::vector<float>{2});
    // A delivery deletes a route whose last entry is still ahead in the walk.
    e->onDelivery = [&] {
        doomed->Disconnect();
        delete doomed;
    };
    Send(*a, 3);
    Send(*b, 4);
    Send(*b, 5);
    // The two deliveries are 3 into d and 5 into e. Node f keeps only the 2 from the earlier
    // round.
    EXPECT_EQ(top.DeliverRoutes(), 2);
    top.EndCascade();
    EXPECT_EQ(d->received, (std::vector<float>{1, 3}));
    EXPECT_EQ(e->received, (std::vector<float>{2, 5}));
    EXPECT_EQ(f->received, std::vector<float>{2});
    Send(*b, 6);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    top.EndCascade();
    EXPECT_EQ(e->received, (std::vector<float>{2, 5, 6}));
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

TEST(CreateRoute, ChecksEndsAndTypes) {
    TestContext top;
    TestNode a(&top), b(&top);
    // A refused route comes back as null. Both 0xFFFF and 99 name no field of the node, and the
    // other refusals join fields of different types.
    const struct {
        uint16_t from;
        uint16_t to;
        bool made;
    } cases[] = {
        {TestNode::Value, TestNode::Value, true},
        {TestNode::Text, TestNode::Value, false},
        {TestNode::Value, TestNode::List, false},
        {TestNode::Value, 0xFFFF, false},
        {0xFFFF, TestNode::Value, false},
        {TestNode::Value, 99, false},
        // Access codes are the caller's concern.
        {TestNode::Input, TestNode::Output, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreateRoute(c.from, &a, c.to, &b) != nullptr, c.made) << c.from << "->" << c.to;
    // A missing node at either end is refused in the same way, without being dereferenced.
    EXPECT_EQ(CreateRoute(TestNode::Value, nullptr, TestNode::Value, &b), nullptr);
    EXPECT_EQ(CreateRoute(TestNode::Value, &a, TestNode::Value, nullptr), nullptr);
}

TEST(CreateRoute, StringAndUrlTypesAgree) {
    // Agreement holds in both directions, but not across the pairs: 4 goes with 13 and 36 with 45,
    // while 4 and 45 do not match.
    EXPECT_TRUE(AreRouteTypesCompatible(4, 13));
    EXPECT_TRUE(AreRouteTypesCompatible(13, 4));
    EXPECT_TRUE(AreRouteTypesCompatible(36, 45));
    EXPECT_FALSE(AreRouteTypesCompatible(4, 45));
    EXPECT_FALSE(AreRouteTypesCompatible(1, 18));
    EXPECT_FALSE(AreRouteTypesCompatible(2, 18));
}

} // namespace
} // namespace core
