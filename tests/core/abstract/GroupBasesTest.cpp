#include "AbstractTestNodes.h"
#include "EventLog.h"

#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/abstract/LightBase.h"
#include "core/abstract/ParentLinks.h"
#include "core/abstract/TouchSensorBase.h"
#include "core/fields/EventProbe.h"
#include "core/module/SPtr.h"
#include "core/scene/RootNode.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace core;
using V = Vec3<float>;

struct Box : test::Concrete<ChildBase> {
    Box(RootContext* context, V c, V s) : Concrete(context), center(c), size(s) {}
    void GetBBoxSize(V& out) const override { out = size; }
    void GetBBoxCenter(V& out) const override { out = center; }
    V center;
    V size;
};

using Group = test::Concrete<Group3DBase>;
using Group2D = test::Concrete<Group2DBase>;
using Light = test::Concrete<LightBase>;

struct Touch : test::Concrete<TouchSensorBase> {
    using Concrete::Concrete;
};

TEST(Group3DBase, BoxAroundTheChildrenUnlessOneIsGiven) {
    test::TestContext context;
    SPtr<Group> group(new Group(&context));
    group->GetChildrenField().AddNode(new Box(&context, {0, 0, 0}, {2, 2, 2}));
    group->GetChildrenField().AddNode(new Box(&context, {3, 0, 0}, {2, 2, 2}));
    EXPECT_TRUE(group->UpdateBounds());
    V size, center;
    group->GetBBoxSize(size);
    group->GetBBoxCenter(center);
    EXPECT_EQ(center, (V{1.5f, 0, 0}));
    EXPECT_EQ(size, (V{5, 2, 2}));
    EXPECT_FALSE(group->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged));
    // Nothing marked: nothing recomputed.
    EXPECT_FALSE(group->UpdateBounds());

    group->GetBboxSizeField().GetValue() = {4, 4, 4};
    group->GetBboxCenterField().GetValue() = {1, 1, 1};
    group->MarkChanged();
    EXPECT_FALSE(group->UpdateBounds());
    group->GetBBoxSize(size);
    group->GetBBoxCenter(center);
    EXPECT_EQ(size, (V{4, 4, 4}));
    EXPECT_EQ(center, (V{1, 1, 1}));

    std::vector<int> types;
    group->GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{4, 33, 6, 21}));
    EXPECT_TRUE(group->IsOfType(4));
    EXPECT_FALSE(group->IsOfType(3));
}

TEST(Group3DBase, ChildrenOfSizeZeroAndSubtreeFlags) {
    test::TestContext context;
    SPtr<Group> group(new Group(&context));
    Box* child = new Box(&context, {5, 5, 5}, {0, 0, 0});
    child->SetFlags(NodeBase::FlagPreprocess);
    group->GetChildrenField().AddNode(child);
    group->SetFlags(NodeBase::FlagEnvSensor);
    group->MarkChildChanged();
    EXPECT_TRUE(group->UpdateBounds());
    V size, center;
    group->GetBBoxSize(size);
    group->GetBBoxCenter(center);
    EXPECT_EQ(size, (V{0, 0, 0}));
    EXPECT_EQ(center, (V{0, 0, 0}));
    EXPECT_TRUE(group->HasFlag(NodeBase::FlagPreprocess));
    EXPECT_FALSE(group->HasFlag(NodeBase::FlagEnvSensor));

    group->GetRemoveChildrenField().AddNode(child);
    group->RemoveChildren();
    EXPECT_EQ(group->GetChildrenField().GetCount(), 0u);
}

TEST(Group2DBase, AddAndRemoveChildrenHandlers) {
    test::TestContext context;
    SPtr<Group2D> group(new Group2D(&context));
    SPtr<NodeBase> a(new Box(&context, {0, 0, 0}, {2, 2, 0}));
    SPtr<NodeBase> b(new Box(&context, {4, 0, 0}, {2, 2, 0}));
    SPtr<NodeBase> stranger(new Box(&context, {0, 0, 0}, {1, 1, 1}));
    test::EventLog log;
    log.Watch(group->GetRemoveChildrenField(), "removeChildren");

    MFGenericNode add(nullptr);
    add.AddNode(a.Get());
    add.AddNode(a.Get());
    add.AddNode(b.Get());
    group->SetAddChildren(&add);
    group->SetAddChildren(&add);
    EXPECT_EQ(group->GetChildrenField().GetNodes(), (std::vector<SPtr<NodeBase>>{a, b}));

    MFGenericNode remove(nullptr);
    remove.AddNode(stranger.Get());
    remove.AddNode(a.Get());
    group->SetRemoveChildren(&remove);
    EXPECT_EQ(group->GetChildrenField().GetNodes(), (std::vector<SPtr<NodeBase>>{b}));
    EXPECT_TRUE(group->GetRemoveChildrenField().IsEmpty());
    EXPECT_EQ(log.Take(), std::vector<std::string>{"removeChildren"});

    EXPECT_TRUE(group->UpdateBounds());
    V size;
    group->GetBBoxSize(size);
    EXPECT_EQ(size, (V{2, 2, 0}));
    EXPECT_FALSE(group->UpdateBounds());
    std::vector<int> types;
    group->GetTypes(types);
    EXPECT_EQ(types, (std::vector<int>{33, 6}));
}

// Children added one event at a time cost in proportion to their number: to a group of its own, and to a
// group that as many other groups share, whose ancestors every added child is checked against.
TEST(Group3DBase, ChildrenAddedOneAtATimeCostInProportion) {
    for (const bool shared : {false, true}) {
        const double growth = growthtest::GrowthRatio(
            [shared](int count) {
                test::TestContext context;
                SPtr<Group> target(new Group(&context));
                std::vector<SPtr<Group>> sharers;
                for (int i = 0; shared && i < count; ++i) {
                    sharers.emplace_back(new Group(&context));
                    sharers.back()->GetChildrenField().AddNode(target.Get());
                }
                MFGenericNode add(nullptr);
                for (int i = 0; i < count; ++i) {
                    add.Clear();
                    add.AddNode(new Box(&context, {0, 0, 0}, {1, 1, 1}));
                    target->SetAddChildren(&add);
                }
                add.Clear();
                ASSERT_EQ(target->GetChildrenField().GetCount(), static_cast<uint64_t>(count));
            },
            400, 3200);
        // In proportion that is about 8; with the square of the count it was 30 to 60.
        EXPECT_LT(growth, 20) << (shared ? "shared group" : "own group");
    }
}

// A light counts in its group only while it is held there and not global, and leaving restores the count.
TEST(LightBase, ScopedCountStaysBalanced) {
    test::TestContext context;
    SPtr<Group> group(new Group(&context));
    GroupInterface& scope = *group->GetGroupInterface();
    SPtr<Light> local(new Light(&context));
    local->GetGlobalField().GetValue() = false;
    SPtr<Light> global(new Light(&context));

    group->GetChildrenField().AddNode(local.Get());
    group->GetChildrenField().AddNode(global.Get());
    EXPECT_EQ(scope.GetScopedNodeCount(), 1u);
    group->GetChildrenField().RemoveNode(global.Get());
    EXPECT_EQ(scope.GetScopedNodeCount(), 1u);
    group->GetChildrenField().RemoveNode(local.Get());
    EXPECT_EQ(scope.GetScopedNodeCount(), 0u);

    // A field that never held the light leaves the count alone.
    group->GetChildrenField().AddNode(local.Get());
    MFGenericNode other(group.Get());
    local->RemoveParent(&other);
    EXPECT_EQ(scope.GetScopedNodeCount(), 1u);
}

TEST(TouchSensorBase, RegistersWithItsGroupAndSendsTouchEvents) {
    test::TestContext context;
    SPtr<Group> group(new Group(&context));
    SPtr<Touch> touch(new Touch(&context));
    group->GetChildrenField().AddNode(touch.Get());
    const std::vector<NodeBase*>& sensors = group->GetGroupInterface()->GetSensors();
    EXPECT_EQ(sensors, std::vector<NodeBase*>{touch.Get()});

    test::EventLog log;
    log.Watch(touch->GetIsActiveField(), "isActive");
    log.Watch(touch->GetHitPointChangedField(), "hitPoint");
    log.Watch(touch->GetHitNormalChangedField(), "hitNormal");
    log.Watch(touch->GetHitTexCoordChangedField(), "hitTexCoord");
    log.Watch(touch->GetIsOverField(), "isOver");
    log.Watch(touch->GetTouchTimeField(), "touchTime");
    log.Watch(*touch->GetEnabled(), "enabled");

    touch->Over({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"isOver", "hitPoint", "hitNormal", "hitTexCoord"}));
    touch->Over({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    EXPECT_TRUE(log.Take().empty());
    touch->Press({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    touch->Press({1, 0, 0}, {0, 0, 1}, {0.5f, 0.5f});
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"isActive", "isActive"}));
    context.registry.SetEventTime(12.5);
    touch->ReleasePointer();
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"isActive", "touchTime"}));
    EXPECT_DOUBLE_EQ(touch->GetTouchTimeField().GetValue(), 12.5);

    touch->GetIsOverField().GetValue() = false;
    touch->ReleasePointer();
    EXPECT_EQ(log.Take(), std::vector<std::string>{"isActive"});

    SF<bool> off(false);
    touch->SetEnabled(&off);
    touch->SetEnabled(&off);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"enabled"});
    EXPECT_TRUE(sensors.empty());
    touch->Press({2, 0, 0}, {0, 0, 1}, {0, 0});
    touch->ReleasePointer();
    EXPECT_TRUE(log.Take().empty());
    SF<bool> on(true);
    touch->SetEnabled(&on);
    EXPECT_EQ(sensors, std::vector<NodeBase*>{touch.Get()});

    group->GetChildrenField().RemoveNode(touch.Get());
    EXPECT_TRUE(sensors.empty());
}

TEST(PointingDeviceSensorBase, MarksItsSceneAsHoldingPointingSensors) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    EXPECT_FALSE(root->HasPointingSensors());
    SPtr<Touch> touch(new Touch(root.Get()));
    EXPECT_TRUE(root->HasPointingSensors());
}

// Scoped nodes other than lights (LocalFog, ClipPlane) count in every grouping parent, never through a
// Script that holds them.
TEST(ParentLinks, ScopeCountOfEveryCountingParent) {
    test::TestContext context;
    SPtr<Group> first(new Group(&context));
    SPtr<Group> second(new Group(&context));
    struct Script : test::Concrete<Group3DBase> {
        explicit Script(RootContext* c) : Concrete(c) { SetNodeType(181); }
    };
    SPtr<Script> script(new Script(&context));
    SPtr<NodeBase> fog(new Box(&context, {}, {}));
    first->GetChildrenField().AddNode(fog.Get());
    second->GetChildrenField().AddNode(fog.Get());
    script->GetChildrenField().AddNode(fog.Get());

    AddToParentScopeCount(fog.Get());
    EXPECT_EQ(first->GetGroupInterface()->GetScopedNodeCount(), 1u);
    EXPECT_EQ(second->GetGroupInterface()->GetScopedNodeCount(), 1u);
    EXPECT_EQ(script->GetGroupInterface()->GetScopedNodeCount(), 0u);
    RemoveFromParentScopeCount(fog.Get());
    RemoveFromParentScopeCount(fog.Get());
    EXPECT_EQ(first->GetGroupInterface()->GetScopedNodeCount(), 0u);
    EXPECT_EQ(second->GetGroupInterface()->GetScopedNodeCount(), 0u);
}

} // namespace
