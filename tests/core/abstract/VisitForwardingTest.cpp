/*
 * Checks how a read visit climbs from a node's own class through its abstract base classes until
 * an overload of the visitor handles it, ending in ConstVisitUnknown if none does. ConstAccept
 * starts the climb, and the default ConstVisit hands the node to the visit of the next base. An
 * override therefore ends the climb unless it calls the default itself. The visitors here override
 * different parts of that chain, and the tests compare what each of them gets to see.
 */
#include "core/abstract/BindableBase.h"
#include "core/abstract/ChildBase.h"
#include "core/abstract/GeometryBase.h"
#include "core/abstract/Group2DBase.h"
#include "core/abstract/Group3DBase.h"
#include "core/abstract/LightBase.h"
#include "core/abstract/ReadVisitorBase.h"
#include "core/abstract/SensorBase.h"
#include "core/abstract/ShapeBase.h"
#include "core/abstract/TextureBase.h"
#include "core/abstract/ViewpointBase.h"
#include "core/nodetable/NodeData.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/registry/NodeFactoryList.h"
#include "nodes/structure/Transform.h"
#include "support/NodeTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

struct VisitForwardingTest : ::testing::Test {
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};
};

// Overrides only the 3D group visit, and walks the children from there.
struct GroupWalk : ReadVisitorBase {
    using ReadVisitorBase::ConstVisit;
    // Ends the climb for groups, since the default visit is not called, so they do not show up in
    // unknown. The name is noted before the children are entered, which gives parent-first order.
    // Children are reached through their own ConstAccept, so that each starts its climb at its own
    // class.
    void ConstVisit(const Group3DBase& group) override {
        groups.push_back(group.GetNodeData()->GetName());
        for (const SPtr<NodeBase>& child : group.GetChildrenField().GetNodes())
            child->ConstAccept(*this);
    }
    void ConstVisitUnknown(const NodeBase& node) override { unknown.push_back(node.GetNodeData()->GetName()); }
    std::vector<std::string> groups;
    std::vector<std::string> unknown;
};

// Treats Transform specially, then lets it go on as any group.
struct TransformWalk : GroupWalk {
    using GroupWalk::ConstVisit;
    void ConstVisit(const Transform& transform) override {
        ++transforms;
        // The qualified call runs the default visit, which forwards to the group visit inherited
        // from GroupWalk. Without it the transform would be counted but not listed, and its
        // children would not be walked.
        ReadVisitorBase::ConstVisit(transform);
    }
    int transforms = 0;
};

TEST_F(VisitForwardingTest, AWalkOverridingTheGroupVisitSeesEveryGroupClass) {
    SPtr<Group3DBase> group = env.Make<Group3DBase>("Group");
    SPtr<Group3DBase> transform = env.Make<Group3DBase>("Transform");
    SPtr<Group3DBase> choice = env.Make<Group3DBase>("Switch");
    group->GetChildrenField().NodeInsert(transform.Get());
    transform->GetChildrenField().NodeInsert(choice.Get());
    // The SPtr returned by Make dies at the end of this statement; from then on the children list
    // keeps the Shape alive.
    transform->GetChildrenField().NodeInsert(env.Make("Shape").Get());

    GroupWalk walk;
    group->ConstAccept(walk);
    EXPECT_EQ(walk.groups, (std::vector<std::string>{"Group", "Transform", "Switch"}));
    // Shape is no group, so no override of GroupWalk takes it and it climbs to the end of its
    // chain.
    EXPECT_EQ(walk.unknown, std::vector<std::string>{"Shape"});

    // A class's own visit comes first; the base visit runs only when the walk passes the node on.
    TransformWalk special;
    group->ConstAccept(special);
    EXPECT_EQ(special.transforms, 1);
    EXPECT_EQ(special.groups, walk.groups);

    // Outside ConstAccept the visitor cannot see a class's base, so nothing is forwarded.
    GroupWalk direct;
    // The using declaration in GroupWalk matters here: it keeps the Transform overload visible, so
    // the default visit is chosen. Without it the argument would convert to Group3DBase and the
    // group override would run.
    direct.ConstVisit(static_cast<const Transform&>(*transform));
    EXPECT_TRUE(direct.groups.empty());
    EXPECT_TRUE(direct.unknown.empty());
}

// Reports every node it does not handle.
struct UnknownWalk : ReadVisitorBase {
    void ConstVisitUnknown(const NodeBase& node) override { unknown.push_back(&node); }
    std::vector<const NodeBase*> unknown;
};

TEST_F(VisitForwardingTest, AWalkOverridingNothingReportsEveryNodeOnceAsUnknown) {
    std::vector<SPtr<NodeBase>> nodes;
    // Collects one node of each class that can be made, starting at number 1. Numbers without a
    // factory are skipped, and so are classes for which Make returns null.
    for (size_t number = 1; number < env.table.GetSize(); ++number)
        if (env.table.GetFactory(static_cast<int>(number)))
            if (SPtr<NodeBase> node = env.Make(env.table.GetNodeData(static_cast<int>(number))->GetName()))
                nodes.push_back(node);
    // Guards against a table so empty that the loop below would pass without checking much.
    ASSERT_GT(nodes.size(), 100u);
    for (const SPtr<NodeBase>& node : nodes) {
        // A fresh visitor for each node makes the comparison exact: a node reported twice, or not
        // at all, fails under its own name.
        UnknownWalk walk;
        node->ConstAccept(walk);
        EXPECT_EQ(walk.unknown, std::vector<const NodeBase*>{node.Get()}) << node->GetNodeData()->GetName();
    }
    UnknownWalk walk;
    env.world->ConstAccept(walk);
    EXPECT_EQ(walk.unknown, std::vector<const NodeBase*>{env.world.Get()});
}

// Overrides every abstract visit, notes it and passes the node on to the next one.
struct ChainWalk : ReadVisitorBase {
    using ReadVisitorBase::ConstVisit;
    void ConstVisit(const ChildBase& node) override { Pass("ChildBase", node); }
    void ConstVisit(const Group3DBase& node) override { Pass("Group3DBase", node); }
    void ConstVisit(const Group2DBase& node) override { Pass("Group2DBase", node); }
    void ConstVisit(const ShapeBase& node) override { Pass("ShapeBase", node); }
    void ConstVisit(const LightBase& node) override { Pass("LightBase", node); }
    void ConstVisit(const SensorBase& node) override { Pass("SensorBase", node); }
    void ConstVisit(const BindableBase& node) override { Pass("BindableBase", node); }
    void ConstVisit(const ViewpointBase& node) override { Pass("ViewpointBase", node); }
    void ConstVisit(const GeometryBase& node) override { Pass("GeometryBase", node); }
    void ConstVisit(const TextureBase& node) override { Pass("TextureBase", node); }
    // Last stop of the chain, so nothing is passed on. Keeping the address shows that the same
    // node arrives here after all the conversions to base classes.
    void ConstVisitUnknown(const NodeBase& node) override {
        chain += "NodeBase";
        unknown = &node;
    }

    // Abstract is deduced from the calling overload, so the call below picks the default visit for
    // that same class; a plain NodeBase parameter would lose this. The call is qualified and thus
    // not virtual, otherwise it would come back to the override and recurse without end. For a
    // Transform, Pass adds "Group3DBase > ", then "ChildBase > ", and ConstVisitUnknown closes
    // with "NodeBase".
    template <class Abstract> void Pass(const char* name, const Abstract& node) {
        chain += name;
        chain += " > ";
        ReadVisitorBase::ConstVisit(node);
    }
    std::string chain;
    const NodeBase* unknown = nullptr;
};

TEST_F(VisitForwardingTest, EachClassPassesThroughTheVisitsOfItsBaseClassesInOrder) {
    // Names can mislead about the chain: CompositeTexture3D climbs as a group and not as a
    // texture, while StaticGroup and Inline do not pass the group visit at all.
    const struct {
        const char* node;
        const char* chain;
    } cases[] = {
        {"Transform", "Group3DBase > ChildBase > NodeBase"},
        {"CompositeTexture3D", "Group3DBase > ChildBase > NodeBase"},
        {"Transform2D", "Group2DBase > ChildBase > NodeBase"},
        {"StaticGroup", "ChildBase > NodeBase"},
        {"Inline", "ChildBase > NodeBase"},
        {"Shape", "ShapeBase > ChildBase > NodeBase"},
        {"SpotLight", "LightBase > ChildBase > NodeBase"},
        {"PlaneSensor2D", "SensorBase > ChildBase > NodeBase"},
        {"Viewpoint", "ViewpointBase > BindableBase > NodeBase"},
        {"Background", "BindableBase > NodeBase"},
        {"Fog", "BindableBase > NodeBase"},
        {"IndexedFaceSet", "GeometryBase > NodeBase"},
        {"Box", "GeometryBase > NodeBase"},
        {"ImageTexture", "TextureBase > NodeBase"},
        {"MovieTexture", "TextureBase > NodeBase"},
        {"ComposedCubeMapTexture", "TextureBase > NodeBase"},
        {"Material", "NodeBase"},
        {"Coordinate", "NodeBase"},
    };
    for (const auto& c : cases) {
        SPtr<NodeBase> node = env.Make(c.node);
        ASSERT_TRUE(node) << c.node;
        ChainWalk walk;
        node->ConstAccept(walk);
        EXPECT_EQ(walk.chain, c.chain) << c.node;
        EXPECT_EQ(walk.unknown, node.Get()) << c.node;
    }
}

} // namespace
} // namespace core
