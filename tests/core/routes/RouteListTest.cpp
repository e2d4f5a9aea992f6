#include "../support/TestNodes.h"

#include "core/module/SPtr.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/Route.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace core {
namespace {

using graphtest::TestContext;
using graphtest::TestNode;

// One source field fanning out into many nodes, removed in an arbitrary order.
TEST(RouteList, NewestFirstAcrossRemovals) {
    TestContext top;
    SPtr<TestNode> source(new TestNode(&top));
    std::vector<SPtr<TestNode>> targets;
    std::vector<Route*> routes;
    for (int i = 0; i < 10; ++i) {
        targets.emplace_back(new TestNode(&top));
        routes.push_back(CreateRoute(TestNode::Value, source.Get(), TestNode::Value, targets.back().Get()));
    }
    // Dropping most targets squeezes the list; the order of the rest stays.
    for (int i : {0, 2, 3, 5, 6, 8})
        targets[static_cast<size_t>(i)] = nullptr;
    const FieldRouteList& list = *source->value.GetRouteList();
    ASSERT_EQ(list.GetRouteCount(), 4u);
    EXPECT_EQ(list.GetRoute(0), routes[9]);
    EXPECT_EQ(list.GetRoute(1), routes[7]);
    EXPECT_EQ(list.GetRoute(2), routes[4]);
    EXPECT_EQ(list.GetRoute(3), routes[1]);
    EXPECT_EQ(targets[7]->GetIncomingRouteCount(), 1u);

    // Events still reach exactly the remaining targets, newest queued first.
    source->value.SetValueAndNotify(5);
    EXPECT_EQ(top.DeliverRoutes(), 4);
    for (int i : {1, 4, 7, 9})
        EXPECT_EQ(targets[static_cast<size_t>(i)]->received, std::vector<float>{5}) << i;
    top.EndCascade();
}

// A field's one route is held in the list itself and more move to a block of their own: growing, squeezing
// back to one and growing again keeps the newest-first order and the deliveries.
TEST(RouteList, GrowsFromOneRouteAndSqueezesBackInOrder) {
    TestContext top;
    SPtr<TestNode> source(new TestNode(&top));
    std::vector<SPtr<TestNode>> targets;
    std::vector<Route*> routes;
    const auto add = [&] {
        targets.emplace_back(new TestNode(&top));
        routes.push_back(CreateRoute(TestNode::Value, source.Get(), TestNode::Value, targets.back().Get()));
    };
    add();
    const FieldRouteList& list = *source->value.GetRouteList();
    ASSERT_EQ(list.GetRouteCount(), 1u);
    EXPECT_EQ(list.GetRoute(0), routes[0]);
    source->value.SetValueAndNotify(1);
    EXPECT_EQ(top.DeliverRoutes(), 1);
    top.EndCascade();

    for (int i = 0; i < 5; ++i)
        add();
    ASSERT_EQ(list.GetRouteCount(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(list.GetRoute(i), routes[5 - i]) << i;
    for (size_t i = 0; i < 5; ++i)
        targets[i] = nullptr;
    ASSERT_EQ(list.GetRouteCount(), 1u);
    EXPECT_EQ(list.GetRoute(0), routes[5]);
    add();
    add();
    ASSERT_EQ(list.GetRouteCount(), 3u);
    EXPECT_EQ(list.GetRoute(0), routes[7]);
    EXPECT_EQ(list.GetRoute(1), routes[6]);
    EXPECT_EQ(list.GetRoute(2), routes[5]);

    source->value.SetValueAndNotify(2);
    EXPECT_EQ(top.DeliverRoutes(), 3);
    for (size_t i : {5u, 6u, 7u})
        EXPECT_EQ(targets[i]->received, std::vector<float>{2}) << i;
    top.EndCascade();
    EXPECT_EQ(targets[5]->GetIncomingRouteCount(), 1u);
}

// A field with one route holds it without a list; a second route, an IS index or a read of the list makes one
// around it. Each way the route goes on delivering, leaves the field with its destination, and goes with the
// field.
TEST(RouteList, AFieldsOneRouteTurnsIntoAListOnDemand) {
    using Targets = std::vector<SPtr<TestNode>>;
    struct Case {
        const char* name;
        // Between the first event and the second; true when it added a route.
        std::function<bool(TestContext&, TestNode&, Targets&)> change;
    };
    const Case cases[] = {
        {"kept alone", [](TestContext&, TestNode&, Targets&) { return false; }},
        {"a second route",
         [](TestContext& top, TestNode& source, Targets& targets) {
             targets.emplace_back(new TestNode(&top));
             CreateRoute(TestNode::Value, &source, TestNode::Value, targets.back().Get());
             return true;
         }},
        {"an IS index",
         [](TestContext&, TestNode& source, Targets&) {
             source.value.EnsureRouteList().AddISIndex(TestNode::Output);
             return false;
         }},
        {"a read of the list",
         [](TestContext&, TestNode& source, Targets&) {
             EXPECT_EQ(source.value.GetRouteList()->GetRouteCount(), 1u);
             return false;
         }},
    };
    for (const Case& c : cases) {
        TestContext top;
        SPtr<TestNode> source(new TestNode(&top));
        Targets targets;
        targets.emplace_back(new TestNode(&top));
        CreateRoute(TestNode::Value, source.Get(), TestNode::Value, targets[0].Get());
        EXPECT_TRUE(source->value.HasRoutes()) << c.name;
        source->value.SetValueAndNotify(1);
        EXPECT_EQ(top.DeliverRoutes(), 1) << c.name;
        top.EndCascade();

        const bool added = c.change(top, *source, targets);
        source->value.SetValueAndNotify(2);
        EXPECT_EQ(top.DeliverRoutes(), added ? 2 : 1) << c.name;
        top.EndCascade();
        EXPECT_EQ(targets[0]->received, (std::vector<float>{1, 2})) << c.name;

        targets[0] = nullptr;
        EXPECT_EQ(source->value.HasRoutes(), added) << c.name;
        source->value.SetValueAndNotify(3);
        EXPECT_EQ(top.DeliverRoutes(), added ? 1 : 0) << c.name;
        top.EndCascade();

        targets.emplace_back(new TestNode(&top));
        CreateRoute(TestNode::Value, source.Get(), TestNode::Value, targets.back().Get());
        source->value.SetValueAndNotify(4);
        EXPECT_EQ(top.DeliverRoutes(), added ? 2 : 1) << c.name;
        top.EndCascade();
        EXPECT_EQ(targets.back()->received, std::vector<float>{4}) << c.name;

        source = nullptr;
        for (const SPtr<TestNode>& target : targets) {
            if (target) {
                EXPECT_EQ(target->GetIncomingRouteCount(), 0u) << c.name;
            }
        }
    }
}

// Many routes between the same two fields (a ROUTE line repeated), torn down from either end: each end takes
// its newest route away in turn, which must not squeeze the whole list every time.
TEST(RouteList, TearingDownManyRoutesTakesTimeInProportion) {
    for (const bool sourceFirst : {true, false}) {
        const double growth = growthtest::GrowthRatio(
            [&](int size) {
                const auto count = static_cast<size_t>(size);
                TestContext top;
                SPtr<TestNode> source(new TestNode(&top));
                SPtr<TestNode> target(new TestNode(&top));
                for (size_t i = 0; i < count; ++i)
                    CreateRoute(TestNode::Value, source.Get(), TestNode::Value, target.Get());
                ASSERT_EQ(target->GetIncomingRouteCount(), count);
                (sourceFirst ? source : target) = nullptr;
                EXPECT_EQ((sourceFirst ? target : source)->value.HasRoutes(), false);
                EXPECT_EQ((sourceFirst ? target : source)->GetIncomingRouteCount(), 0u);
            },
            8000, 64000);
        EXPECT_LT(growth, 24) << (sourceFirst ? "source" : "destination") << " first";
    }
}

} // namespace
} // namespace core
