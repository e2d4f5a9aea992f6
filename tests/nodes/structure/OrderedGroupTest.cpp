/*
 * Checks how OrderedGroup turns its order field into a draw order, a 2D pick order and the
 * sequence of a render walk. The fixture builds a group with three children, and the tests send
 * order values to it and compare the resulting node lists. With an OrderedGroupRenderCache in
 * place the sorted result is kept until PrepareRenderCache runs again, so each test must prepare
 * after a change before it expects the new order.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/OrderedGroup.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "render/caches/OrderedGroupRenderCache.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

struct ThreeChildren : ::testing::Test {
    ThreeChildren() {
        group = env.Make<OrderedGroup>("OrderedGroup");
        for (SPtr<Group>& child : children) {
            child = env.Make<Group>("Group");
            group->GetChildrenField().AddNode(child.Get());
        }
    }
    // Sends the values as an event and does not write the field directly, so the group can mark
    // its cache for rebuilding.
    void SetOrder(std::vector<float> values) {
        MF<float> value(values);
        ViewpointLayerTestEnv::Set(*group, "order", value);
    }
    std::vector<NodeBase*> Nodes(std::vector<int> indices) const {
        std::vector<NodeBase*> nodes;
        for (int index : indices)
            nodes.push_back(children[index].Get());
        return nodes;
    }

    ViewpointLayerTestEnv env;
    SPtr<OrderedGroup> group;
    SPtr<Group> children[3];
};

TEST_F(ThreeChildren, OrderValuesRankTheChildren) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Row {
        std::vector<float> order;
        std::vector<int> drawn;
    };
    // Value i ranks child i, lowest first: {3, 1, 2} draws child 1, then 2, then 0. Equal values
    // keep the child order, as in {1, 1, 0}. Children without a value come last, surplus values
    // are ignored, and NaN sorts behind the numbers.
    const std::vector<Row> rows = {
        {{}, {0, 1, 2}},          {{3, 1, 2}, {1, 2, 0}},     {{5}, {0, 1, 2}},
        {{2, 1}, {1, 0, 2}},      {{4, 3, 2, 1}, {2, 1, 0}},  {{1, 1, 0}, {2, 0, 1}},
        {{nan, 1, 0}, {2, 1, 0}}, {{-1, nan, -2}, {2, 0, 1}},
    };
    // Without a render cache the order is sorted afresh at every call; with one, at each preparation.
    for (bool withCache : {false, true}) {
        SCOPED_TRACE(withCache ? "with a render cache" : "without a render cache");
        if (withCache)
            group->SetRenderCache(std::make_unique<OrderedGroupRenderCache>());
        for (const Row& row : rows) {
            SetOrder(row.order);
            group->PrepareRenderCache();
            std::vector<NodeBase*> drawn = Nodes(row.drawn);
            EXPECT_EQ(group->GetDrawOrder(), drawn) << row.order.size();
            std::vector<NodeBase*> walked;
            SceneWalkChildren::Collect(*group, SceneWalkChildren::Walk::Render, walked);
            EXPECT_EQ(walked, drawn);
            // Picking goes from the last drawn child to the first.
            std::reverse(drawn.begin(), drawn.end());
            EXPECT_EQ(group->GetPickOrder2D(), drawn);
        }
    }
}

// A changed order takes effect at the next preparation, not in the middle of a frame.
TEST_F(ThreeChildren, ChangedOrderReordersFromTheNextPreparation) {
    SetOrder({3, 1, 2});
    EXPECT_EQ(group->GetRenderCache(), nullptr);
    group->SetRenderCache(std::make_unique<OrderedGroupRenderCache>());
    group->PrepareRenderCache();
    EXPECT_FALSE(group->GetRenderCache()->NeedsRebuild());
    SetOrder({1, 2, 3});
    EXPECT_TRUE(group->GetRenderCache()->NeedsRebuild());
    // Still the order from {3, 1, 2}, although the field already holds {1, 2, 3}.
    EXPECT_EQ(group->GetDrawOrder(), Nodes({1, 2, 0}));
    group->PrepareRenderCache();
    EXPECT_EQ(group->GetDrawOrder(), Nodes({0, 1, 2}));
    // Walks that do not draw keep the children's own order.
    SetOrder({2, 1, 0});
    group->PrepareRenderCache();
    std::vector<NodeBase*> bound;
    SceneWalkChildren::Collect(*group, SceneWalkChildren::Walk::Bind, bound);
    // A draw walk with {2, 1, 0} would give the reverse.
    EXPECT_EQ(bound, Nodes({0, 1, 2}));
}

} // namespace
