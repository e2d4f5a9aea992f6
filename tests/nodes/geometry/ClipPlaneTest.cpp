#include "GeometryTestEnv.h"

#include "core/abstract/Group3DBase.h"
#include "core/abstract/GroupInterface.h"
#include "core/fields/SF.h"
#include "core/math/Vec4.h"
#include "nodes/geometry/ClipPlane.h"

#include <gtest/gtest.h>

using namespace core;
using namespace core::geometry_test;

namespace {

class TestGroup : public Group3DBase {
public:
    explicit TestGroup(RootContext* context) : Group3DBase(context) { SetNodeType(300); }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    uint32_t Count() const { return GetGroupInterface()->GetScopedNodeCount(); }
};

TEST(ClipPlaneTest, GroupsCountEnabledPlanesWhateverTheOrderOfChanges) {
    GeometryTestEnv env;
    SPtr<TestGroup> first(new TestGroup(&env.context));
    SPtr<TestGroup> second(new TestGroup(&env.context));
    SPtr<ClipPlane> clip = env.Make<ClipPlane>("ClipPlane");
    first->GetChildrenField().AddNode(clip.Get());
    second->GetChildrenField().AddNode(clip.Get());
    EXPECT_EQ(first->Count(), 1u);
    EXPECT_EQ(second->Count(), 1u);

    SF<bool> on(true), off(false);
    GeometryTestEnv::Set(*clip, "enabled", on);
    EXPECT_EQ(first->Count(), 1u);
    GeometryTestEnv::Set(*clip, "enabled", off);
    EXPECT_EQ(first->Count(), 0u);
    EXPECT_EQ(second->Count(), 0u);
    // Read disabled, placed, removed while still disabled: nothing left behind.
    SPtr<ClipPlane> disabled = env.Make<ClipPlane>("ClipPlane");
    disabled->enabled.GetValue() = false;
    first->GetChildrenField().AddNode(disabled.Get());
    EXPECT_EQ(first->Count(), 0u);
    first->GetChildrenField().RemoveNode(disabled.Get());
    EXPECT_EQ(first->Count(), 0u);
    // Enabled while held, removed: back to zero.
    first->GetChildrenField().AddNode(disabled.Get());
    GeometryTestEnv::Set(*disabled, "enabled", on);
    EXPECT_EQ(first->Count(), 1u);
    first->GetChildrenField().RemoveNode(disabled.Get());
    EXPECT_EQ(first->Count(), 0u);

    GeometryTestEnv::Set(*clip, "enabled", on);
    second->GetChildrenField().RemoveNode(clip.Get());
    EXPECT_EQ(first->Count(), 1u);
    EXPECT_EQ(second->Count(), 0u);
}

TEST(ClipPlaneTest, ClonesCountByTheirOwnValue) {
    GeometryTestEnv env;
    for (bool value : {false, true}) {
        SCOPED_TRACE(value);
        SPtr<TestGroup> group(new TestGroup(&env.context));
        SPtr<ClipPlane> source = env.Make<ClipPlane>("ClipPlane");
        source->enabled.GetValue() = value;
        source->plane.GetValue() = Vec4<float>(0, 0, 0, 0);
        SPtr<NodeBase> copy(source->Clone(&group->GetChildrenField(), nullptr));
        auto& clip = static_cast<ClipPlane&>(*copy);
        EXPECT_EQ(clip.enabled.GetValue(), value);
        EXPECT_EQ(clip.plane.GetValue(), Vec4<float>(0, 0, 0, 0));
        EXPECT_EQ(group->Count(), value ? 1u : 0u);
        clip.RemoveParent(&group->GetChildrenField());
        EXPECT_EQ(group->Count(), 0u);
    }
    // Any plane is kept as delivered.
    SPtr<ClipPlane> clip = env.Make<ClipPlane>("ClipPlane");
    SF<Vec4<float>> skewed(Vec4<float>(0, 3, 4, -2));
    GeometryTestEnv::Set(*clip, "plane", skewed);
    EXPECT_EQ(clip->plane.GetValue(), Vec4<float>(0, 3, 4, -2));
}

} // namespace
