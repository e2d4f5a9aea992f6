/*
 * Builds small node trees and checks which children SceneWalkChildren::Collect yields for a given
 * walk. Each test makes its nodes through a StructureTestEnv, attaches children, and compares the
 * result of Entered with an exact, ordered list. The same node is often walked again after one
 * setting changes, so later expectations depend on the statements before them.
 */
#include "StructureTestEnv.h"

#include "core/abstract/Group3DBase.h"
#include "core/fields/SF.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/Inline.h"
#include "nodes/structure/LOD.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "nodes/structure/Switch.h"

#include <gtest/gtest.h>

#include <vector>

using namespace core;
using namespace core::structure_test;

namespace {

using Walk = SceneWalkChildren::Walk;

// A grouping node of a class that has no walking rule of its own yet, such as a layout or screen group.
class PlainGroup3D : public Group3DBase {
public:
    // The type number is the only thing that differs between instances, so a test can pose as
    // several node classes. The overrides below are stubs that make the class concrete.
    PlainGroup3D(RootContext* context, uint16_t type) : Group3DBase(context) { SetNodeType(type); }
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
};

// Starts from an empty vector on each call, so a comparison sees the outcome of one walk, order
// included.
std::vector<NodeBase*> Entered(const NodeBase& node, Walk walk) {
    std::vector<NodeBase*> out;
    SceneWalkChildren::Collect(node, walk, out);
    return out;
}

constexpr Walk kAllWalks[] = {Walk::Render, Walk::Pick, Walk::Collide, Walk::BuildCaches, Walk::Bind};

TEST(SceneWalkChildrenTest, LayoutAndScreenGroupsAreWalkedAsGroups) {
    // Declared before the node pointers, so it is destroyed after them and the context outlives
    // the nodes made in it.
    StructureTestEnv env;
    for (uint16_t type : {NodeTypeLayoutGroup, NodeTypeScreenGroup}) {
        SPtr<PlainGroup3D> group(new PlainGroup3D(&env.context, type));
        SPtr<NodeBase> a = env.Make("Group");
        SPtr<NodeBase> b = env.Make("Transform");
        group->GetChildrenField().AddNode(a.Get());
        group->GetChildrenField().AddNode(b.Get());
        for (Walk walk : kAllWalks)
            EXPECT_EQ(Entered(*group, walk), (std::vector<NodeBase*>{a.Get(), b.Get()})) << type;
    }
}

TEST(SceneWalkChildrenTest, ChoosingGroupsEnterTheirChoiceExceptWhenCachesAreBuilt) {
    StructureTestEnv env;
    SPtr<NodeBase> a = env.Make("Group");
    SPtr<NodeBase> b = env.Make("Group");
    SPtr<Switch> choice = env.Make<Switch>("Switch");
    SPtr<LOD> lod = env.Make<LOD>("LOD");
    // The element type is spelled out because the two pointers have different classes and meet
    // only in their base. Both groups share the same two children.
    for (Group3DBase* group : std::vector<Group3DBase*>{choice.Get(), lod.Get()}) {
        group->GetChildrenField().AddNode(a.Get());
        group->GetChildrenField().AddNode(b.Get());
    }
    const std::vector<NodeBase*> both{a.Get(), b.Get()};
    // whichChoice still has its default here, which selects no child.
    EXPECT_TRUE(Entered(*choice, Walk::Render).empty());
    EXPECT_EQ(Entered(*choice, Walk::BuildCaches), both);
    // Choices count from zero, so 1 selects b, the second child.
    choice->whichChoice.GetValue() = 1;
    EXPECT_EQ(Entered(*choice, Walk::Pick), std::vector<NodeBase*>{b.Get()});

    // Before any ShowLevel call the first child is the level entered.
    EXPECT_EQ(Entered(*lod, Walk::Collide), std::vector<NodeBase*>{a.Get()});
    lod->ShowLevel(1);
    EXPECT_EQ(Entered(*lod, Walk::Render), std::vector<NodeBase*>{b.Get()});
    // Binding also reaches both children of an LOD, although level 1 is the one shown.
    EXPECT_EQ(Entered(*lod, Walk::Bind), both);
}

TEST(SceneWalkChildrenTest, CollisionEntersItsProxyOrNothingWhenDisabled) {
    StructureTestEnv env;
    SPtr<Collision> node = env.Make<Collision>("Collision");
    SPtr<NodeBase> child = env.Make("Group");
    SPtr<NodeBase> stand = env.Make("Group");
    node->GetChildrenField().AddNode(child.Get());
    EXPECT_EQ(Entered(*node, Walk::Collide), std::vector<NodeBase*>{child.Get()});
    // Setting a proxy replaces the children for the Collide walk alone; the Render check below
    // still expects the child.
    node->proxy.SetNode(stand.Get());
    EXPECT_EQ(Entered(*node, Walk::Collide), std::vector<NodeBase*>{stand.Get()});
    EXPECT_EQ(Entered(*node, Walk::Render), std::vector<NodeBase*>{child.Get()});
    node->enabled.GetValue() = false;
    EXPECT_TRUE(Entered(*node, Walk::Collide).empty());
}

TEST(SceneWalkChildrenTest, InlineContentIsEnteredOnlyOnceInUse) {
    StructureTestEnv env;
    SPtr<Inline> node = env.Make<Inline>("Inline");
    SPtr<NodeBase> content = env.Make("Group");
    node->GetContent().AddNode(content.Get());
    EXPECT_TRUE(Entered(*node, Walk::Render).empty());
    EXPECT_TRUE(Entered(*node, Walk::Pick).empty());
    // Content added above stays unentered until these two calls; afterwards each walk enters it.
    node->SetLoaded(true);
    node->SetState(Inline::StateInUse);
    for (Walk walk : kAllWalks)
        EXPECT_EQ(Entered(*node, walk), std::vector<NodeBase*>{content.Get()});
}

} // namespace
