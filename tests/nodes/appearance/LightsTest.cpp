#include "AppearanceTestEnv.h"

#include "core/abstract/GroupInterface.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFNodeDataType.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace core;
using namespace core::appearance_test;

namespace {

// A grouping node reduced to what lights see of one: children and the scoped count.
class TestGroup : public NodeBase {
public:
    explicit TestGroup(RootContext* context) : NodeBase(context) { SetNodeType(300); }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    GroupInterface* GetGroupInterface() override { return &group; }

    uint32_t Count() const { return group.GetScopedNodeCount(); }

    GroupInterface group;
    MFNodeDataType<1> children{this};
};

TEST(LightsTest, DefaultsAndBoxes) {
    AppearanceTestEnv env;
    const std::vector<std::pair<const char*, bool>> lights = {
        {"DirectionalLight", false}, {"PointLight", true}, {"SpotLight", true}};
    for (const auto& [name, global] : lights) {
        SPtr<NodeBase> light = env.Make(name);
        EXPECT_TRUE(AppearanceTestEnv::Get(*light, "global")->Equals(SF<bool>(global))) << name;
        // Kept out of box culling, and never part of a group's box.
        EXPECT_TRUE(light->HasFlag(NodeBase::FlagPreprocess)) << name;
        Vec3<float> size(9, 9, 9);
        light->GetBBoxSize(size);
        EXPECT_EQ(size, Vec3<float>(0, 0, 0)) << name;
        SF<Vec3<float>> location(Vec3<float>(1, 2, 3));
        Vec3<float> center(9, 9, 9);
        if (global) {
            AppearanceTestEnv::Set(*light, "location", location);
            light->GetBBoxCenter(center);
            EXPECT_EQ(center, Vec3<float>(1, 2, 3)) << name;
        } else {
            light->GetBBoxCenter(center);
            EXPECT_EQ(center, Vec3<float>(0, 0, 0)) << name;
        }
    }
}

TEST(LightsTest, LocalLightsCountInTheGroupsThatHoldThem) {
    AppearanceTestEnv env;
    SPtr<TestGroup> first(new TestGroup(env.root.Get()));
    SPtr<TestGroup> second(new TestGroup(env.root.Get()));
    SPtr<NodeBase> directional = env.Make("DirectionalLight");
    SPtr<NodeBase> point = env.Make("PointLight");

    first->children.AddNode(directional.Get());
    first->children.AddNode(point.Get());
    EXPECT_EQ(first->Count(), 1u);
    first->children.RemoveNode(directional.Get());
    EXPECT_EQ(first->Count(), 0u);

    // The point light is held by both groups: going local counts it in each.
    second->children.AddNode(point.Get());
    EventLog events;
    events.Watch(*AppearanceTestEnv::Get(*point, "global"), "global");
    SF<bool> local(false);
    AppearanceTestEnv::Set(*point, "global", local);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"global"});
    EXPECT_EQ(first->Count(), 1u);
    EXPECT_EQ(second->Count(), 1u);
    // The same value again sends nothing and counts nothing.
    AppearanceTestEnv::Set(*point, "global", local);
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(first->Count(), 1u);

    // Leaving a group while local takes its count along; going global releases the rest.
    second->children.RemoveNode(point.Get());
    EXPECT_EQ(second->Count(), 0u);
    SF<bool> global(true);
    AppearanceTestEnv::Set(*point, "global", global);
    EXPECT_EQ(first->Count(), 0u);
    first->children.RemoveNode(point.Get());
    EXPECT_EQ(first->Count(), 0u);
}

TEST(LightsTest, CloneOfALocalLightCountsOnceInItsNewGroup) {
    AppearanceTestEnv env;
    SPtr<TestGroup> group(new TestGroup(env.root.Get()));
    for (const char* name : {"DirectionalLight", "SpotLight"}) {
        SPtr<NodeBase> light = env.Make(name);
        SF<bool> local(false);
        AppearanceTestEnv::Set(*light, "global", local);
        SF<float> radius(7.0f);
        if (light->GetFieldIndex("radius") != kNoFieldIndex)
            AppearanceTestEnv::Set(*light, "radius", radius);
        NodeBase* copy = light->Clone(&group->children, nullptr);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(group->Count(), 1u) << name;
        EXPECT_TRUE(AppearanceTestEnv::Get(*copy, "global")->Equals(local)) << name;
        if (copy->GetFieldIndex("radius") != kNoFieldIndex) {
            EXPECT_TRUE(AppearanceTestEnv::Get(*copy, "radius")->Equals(radius));
        }
        // The copy is linked to the field; dropping the link leaves the count where it was.
        SPtr<NodeBase> held(copy);
        copy->RemoveParent(&group->children);
        EXPECT_EQ(group->Count(), 0u) << name;
    }
}

} // namespace
