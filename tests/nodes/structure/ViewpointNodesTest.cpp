/*
 * Sends bind requests to viewpoint nodes in a small world and checks which one ends up bound,
 * which events are sent and which lists name the node. The binding tests share a fixture: it
 * creates nodes through the environment, adds them to the world, attaches the event log and only
 * then requests the binds, so the log starts with the first bind. The scene's root reports the
 * bound viewpoint, while the world and each ViewpointGroup keep lists of their own. The remaining
 * tests cover a group's proximity box and the extent an OrthoViewpoint derives from its field of
 * view.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/scene/RootNode.h"
#include "nodes/structure/OrthoViewpoint.h"
#include "nodes/structure/Viewpoint.h"
#include "nodes/structure/ViewpointGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

// Looks the field up by name, so it also works on a node held only as NodeBase, such as a clone.
// The cast is unchecked: the node must have an isBound field that holds a bool.
bool IsBound(NodeBase& node) {
    return static_cast<SF<bool>*>(node.GetField(node.GetFieldIndex("isBound")))->GetValue();
}

// Goes through the set_bind event, as a route in a scene would, rather than calling the world's
// RequestBind as LoadThree does.
void SendBind(NodeBase& node, bool value) {
    SF<bool> event(value);
    ViewpointLayerTestEnv::Set(node, "set_bind", event);
}

// Compares addresses only and never reads through the pointer.
bool Lists(const std::vector<NodeBase*>& list, const NodeBase* node) {
    return std::find(list.begin(), list.end(), node) != list.end();
}

struct ViewpointBinding : ::testing::Test {
    // Declared first: the nodes still send events while the world goes.
    EventLog log;
    ViewpointLayerTestEnv env;
    // These references keep a node alive after the world has dropped it, so a test can still use a
    // removed viewpoint. Being declared last, they are released before env is destroyed.
    std::vector<SPtr<Viewpoint>> viewpoints;

    // Three top-level viewpoints, offered by the load-time bind walk in scene order.
    void LoadThree() {
        // Watching starts after AddNode, so whatever adding the node sends stays out of the log.
        // Entries read as name and field, for example "A.bindTime".
        for (const char* name : {"A", "B", "C"}) {
            SPtr<Viewpoint> viewpoint = env.Make<Viewpoint>("Viewpoint");
            env.world->GetChildren().AddNode(viewpoint.Get());
            log.Watch(*viewpoint, "isBound", name);
            log.Watch(*viewpoint, "bindTime", name);
            viewpoints.push_back(viewpoint);
        }
        // A separate loop, so that all three are in the world before the first request. A takes
        // the free place; the later requests of B and C do not displace it.
        for (const SPtr<Viewpoint>& viewpoint : viewpoints)
            env.world->RequestBind(viewpoint.Get(), true);
    }
    NodeBase* Bound() { return env.world->GetRootScene().GetBoundViewpoint(); }
};

TEST_F(ViewpointBinding, FirstIsBoundAfterLoadingAndSetBindMovesTheStack) {
    env.registry.SetEventTime(1);
    LoadThree();
    // Take also empties the log: the next expectation lists only what was sent after this one.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"A.isBound", "A.bindTime"}));
    EXPECT_EQ(Bound(), viewpoints[0].Get());
    EXPECT_FALSE(IsBound(*viewpoints[1]));
    EXPECT_FALSE(IsBound(*viewpoints[2]));

    env.registry.SetEventTime(2);
    SendBind(*viewpoints[1], true);
    // The order matters: the viewpoint losing its place reports first, then the one gaining it.
    // Both send isBound before bindTime.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"A.isBound", "A.bindTime", "B.isBound", "B.bindTime"}));
    EXPECT_EQ(Bound(), viewpoints[1].Get());
    EXPECT_FALSE(IsBound(*viewpoints[0]));

    env.registry.SetEventTime(3);
    // Unbinding B uncovers A, which lay below it on the stack. A is bound a second time, so its
    // bindTime becomes 3, the current event time, and not the 1 of its first bind.
    SendBind(*viewpoints[1], false);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"B.isBound", "B.bindTime", "A.isBound", "A.bindTime"}));
    EXPECT_TRUE(IsBound(*viewpoints[0]));
    EXPECT_DOUBLE_EQ(viewpoints[0]->GetBindTimeField().GetValue(), 3);
    EXPECT_TRUE(viewpoints[1]->unboundByRequest);

    // Unbinding one that is not bound sends nothing.
    SendBind(*viewpoints[2], false);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ViewpointBinding, RemovingTheBoundViewpointBindsTheNextAndLeavesTheList) {
    LoadThree();
    SendBind(*viewpoints[1], true);
    log.Take();
    // The raw pointer stays valid after RemoveNode because the fixture's vector still holds the
    // node.
    NodeBase* removed = viewpoints[1].Get();
    env.world->GetChildren().RemoveNode(removed);
    // Removal sends the same events as set_bind false would: B gives up its place before A gets it
    // back.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"B.isBound", "B.bindTime", "A.isBound", "A.bindTime"}));
    EXPECT_EQ(Bound(), viewpoints[0].Get());
    EXPECT_FALSE(Lists(env.world->GetViewpoints(), removed));
    EXPECT_EQ(env.world->GetViewpoints().size(), 2u);
}

// Neither viewpoint is ever added to the world. The first request succeeds because nothing is
// bound; the second is refused, whereas a viewpoint in the world would have displaced the bound
// one.
TEST_F(ViewpointBinding, FreeViewpointBindsOnlyWhereNothingIsBound) {
    SPtr<Viewpoint> free = env.Make<Viewpoint>("Viewpoint");
    SendBind(*free, true);
    EXPECT_TRUE(IsBound(*free));
    SPtr<Viewpoint> other = env.Make<Viewpoint>("Viewpoint");
    SendBind(*other, true);
    EXPECT_FALSE(IsBound(*other));
    // Destroying a bound free viewpoint leaves no stale entry on the scene's stack.
    free = nullptr;
    // The refused viewpoint does not move up either, so nothing is bound at the end.
    EXPECT_EQ(Bound(), nullptr);
}

TEST_F(ViewpointBinding, CloneStartsUnboundAndRegistersWithItsNewParent) {
    LoadThree();
    // A has been bound since LoadThree, so the copy's false isBound shows that binding is not
    // carried over, while an ordinary field such as the description is.
    SPtr<Viewpoint> source = viewpoints[0];
    source->GetDescriptionField().SetValueAndNotify("front");
    SPtr<NodeBase> copy(source->Clone(&env.world->GetChildren(), nullptr));
    env.world->GetChildren().NodeInsert(copy.Get());
    EXPECT_FALSE(IsBound(*copy));
    EXPECT_EQ(static_cast<Viewpoint&>(*copy).GetDescriptionField().GetValue(), "front");
    EXPECT_TRUE(Lists(env.world->GetViewpoints(), copy.Get()));
}

TEST(ViewpointGroupTest, RegistersItsViewpointsInsteadOfTheScene) {
    ViewpointLayerTestEnv env;
    SPtr<ViewpointGroup> outer = env.Make<ViewpointGroup>("ViewpointGroup");
    SPtr<ViewpointGroup> inner = env.Make<ViewpointGroup>("ViewpointGroup");
    SPtr<Viewpoint> front = env.Make<Viewpoint>("Viewpoint");
    SPtr<OrthoViewpoint> plan = env.Make<OrthoViewpoint>("OrthoViewpoint");
    env.world->GetChildren().AddNode(outer.Get());
    outer->GetChildrenField().AddNode(front.Get());
    outer->GetChildrenField().AddNode(inner.Get());
    inner->GetChildrenField().AddNode(plan.Get());

    // Each list names only the level directly below. A viewpoint registers with its nearest group
    // and that group with the next holder, so front and plan are missing from the world's list,
    // and plan from outer's.
    EXPECT_EQ(env.world->GetViewpoints(), (std::vector<NodeBase*>{outer.Get()}));
    EXPECT_EQ(outer->GetViewpoints(), (std::vector<NodeBase*>{front.Get(), inner.Get()}));
    EXPECT_EQ(inner->GetViewpoints(), (std::vector<NodeBase*>{plan.Get()}));

    // Leaving the nested group, the viewpoint leaves every list of the chain.
    inner->GetChildrenField().RemoveNode(plan.Get());
    EXPECT_TRUE(inner->GetViewpoints().empty());
    outer->GetChildrenField().RemoveNode(inner.Get());
    EXPECT_EQ(outer->GetViewpoints(), (std::vector<NodeBase*>{front.Get()}));
}

TEST(ViewpointGroupTest, ViewpointsInAGroupThatNoSceneHoldsStayValid) {
    ViewpointLayerTestEnv env;
    SPtr<ViewpointGroup> group = env.Make<ViewpointGroup>("ViewpointGroup");
    // The only reference held here is a temporary that ends with this statement. After Clear the
    // children field no longer holds the node either, so the entry in the group's list has to keep
    // it alive.
    group->GetChildrenField().AddNode(env.Make<Viewpoint>("Viewpoint").Get());
    group->GetChildrenField().Clear();
    ASSERT_EQ(group->GetViewpoints().size(), 1u);
    // The entry is still a live node (the sanitizers see a stale one).
    EXPECT_EQ(group->GetViewpoints()[0]->GetNodeType(), 225);
}

TEST(ViewpointGroupTest, ProximityBoxIsStrictAndZeroSizeMeansEverywhere) {
    ViewpointLayerTestEnv env;
    SPtr<ViewpointGroup> group = env.Make<ViewpointGroup>("ViewpointGroup");
    EXPECT_TRUE(group->ContainsViewer({1000, -1000, 5}));
    EXPECT_TRUE(group->HasFlag(NodeBase::FlagEnvSensor));
    // Size 10 around centre (1, 0, 0) spans x from -4 to 6, and y and z from -5 to 5. A viewer at
    // x = 5.9 is inside; one exactly on a face, at x = 6 or z = -5, counts as outside, and so does
    // x = -4.5.
    group->GetSizeField().SetValueAndNotify({10, 10, 10});
    group->GetCenterField().SetValueAndNotify({1, 0, 0});
    struct Row {
        Vec3<float> viewer;
        bool inside;
    };
    for (const Row& row : {Row{{1, 0, 0}, true}, Row{{5.9f, 4.9f, -4.9f}, true}, Row{{6, 0, 0}, false},
                           Row{{1, 0, -5}, false}, Row{{-4.5f, 0, 0}, false}}) {
        EXPECT_EQ(group->ContainsViewer(row.viewer), row.inside)
            << row.viewer.x << " " << row.viewer.y << " " << row.viewer.z;
    }
}

TEST(OrthoViewpointTest, MissingExtentValuesKeepTheirDefaults) {
    ViewpointLayerTestEnv env;
    SPtr<OrthoViewpoint> ortho = env.Make<OrthoViewpoint>("OrthoViewpoint");
    struct Row {
        std::vector<float> given;
        std::array<float, 4> extent;
    };
    // Given values replace the defaults (-1, -1, 1, 1) from the front: two values {-2, -1} leave
    // the last two at 1, and a fifth value, 99, is ignored. Only GetExtent fills up and cuts off;
    // the field itself returns exactly what was set.
    const std::vector<Row> rows = {
        {{}, {-1, -1, 1, 1}}, {{-2, -1}, {-2, -1, 1, 1}}, {{-3, -2, 3, 2, 99}, {-3, -2, 3, 2}}};
    for (const Row& row : rows) {
        MF<float> value(row.given);
        ViewpointLayerTestEnv::Set(*ortho, "fieldOfView", value);
        EXPECT_EQ(ortho->GetFieldOfViewField().GetValue(), row.given);
        EXPECT_EQ(ortho->GetExtent(), row.extent);
    }
}

} // namespace
