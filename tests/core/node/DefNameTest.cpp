/*
 * Covers names and routes that belong to a namespace. A node gains its scope by being linked into
 * a field of the scene root, may then take a name, and loses it when the last link goes. Routes
 * register with the namespace of their destination and leave it when that node is destroyed or the
 * scope is cleared. Other tests carry names and route definitions into a second namespace, and
 * check that a destroyed node leaves an export list.
 */
#include "../support/TestNodes.h"

#include "core/module/SPtr.h"
#include "core/names/ExportImportList.h"
#include "core/names/NodeIdMap.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/Route.h"
#include "core/routes/RouteDefinition.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using graphtest::TestContext;
using graphtest::TestNode;
using graphtest::TestParentField;

// Nodes linked into a field of the scene root, so the root's namespace is their scope.
class Scoped : public ::testing::Test {
protected:
    // The node is linked before it is returned because SetName() on an unlinked node finds no
    // namespace and yields -1.
    SPtr<TestNode> Make() {
        SPtr<TestNode> node(new TestNode(&top));
        rootField.Hold(node.Get());
        return node;
    }
    TestContext top;
    TestParentField rootField{&top};
};

TEST_F(Scoped, NameGoesWithTheLastLink) {
    SPtr<TestNode> node = Make();
    // A second link through the same field: the first Drop() leaves one, so the name must survive
    // it.
    rootField.Hold(node.Get());
    EXPECT_GE(node->SetName("Box"), 0);
    EXPECT_EQ(node->GetName(), "Box");
    rootField.Drop(node.Get());
    EXPECT_EQ(node->GetName(), "Box");
    rootField.Drop(node.Get());
    EXPECT_EQ(node->GetNameId(), -1);
    EXPECT_EQ(top.GetNamespace(false)->GetNodeIdMap().GetId("Box"), -1);
}

TEST_F(Scoped, SetNameTakesTheNameOver) {
    SPtr<TestNode> first = Make();
    SPtr<TestNode> second = Make();
    const int64_t id = first->SetName("T");
    // The name keeps its id and changes its node, so an id already stored for T now leads to
    // second.
    EXPECT_EQ(second->SetName("T"), id);
    EXPECT_EQ(first->GetNameId(), -1);
    EXPECT_EQ(second->GetNameId(), id);
    EXPECT_EQ(top.GetNamespace(false)->GetNodeIdMap().GetNode(id), second.Get());
}

TEST(DefName, WithoutNamespaceNothingChanges) {
    TestContext top;
    TestNode loose(&top);
    EXPECT_EQ(loose.SetName("X"), -1);
    EXPECT_EQ(loose.GetName(), "");
}

TEST_F(Scoped, CopyNameIntoAnotherNamespace) {
    SPtr<TestNode> source = Make();
    source->SetName("Src");
    TestContext other;
    TestParentField otherField(&other);
    SPtr<TestNode> copy(new TestNode(&other));
    otherField.Hold(copy.Get());
    // The name travels as text: the other namespace registers Src in its own map, where the id may
    // differ from the source's.
    copy->CopyName(*source, nullptr);
    EXPECT_EQ(copy->GetName(), "Src");
    EXPECT_NE(other.GetNamespace(false)->GetNodeIdMap().GetId("Src"), -1);
}

TEST_F(Scoped, RoutesJoinTheDestinationScope) {
    SPtr<TestNode> a = Make();
    SPtr<TestNode> b = Make();
    Route* route = CreateRoute(TestNode::Value, a.Get(), TestNode::Value, b.Get());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetRegisteredNamespace(), top.GetNamespace(false));
    EXPECT_EQ(top.GetNamespace(false)->GetRouteVector().Size(), 1u);
    // Clearing the scope deletes its routes and disconnects them from both ends.
    top.GetNamespace(false)->Clear();
    EXPECT_EQ(top.GetNamespace(false)->GetRouteVector().Size(), 0u);
    EXPECT_TRUE(b->GetIncomingRoutes().empty());
    a->value.SetValueAndNotify(1);
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

TEST_F(Scoped, DeletedRouteLeavesItsScope) {
    SPtr<TestNode> a = Make();
    SPtr<TestNode> b = Make();
    SPtr<TestNode> c = Make();
    CreateRoute(TestNode::Value, a.Get(), TestNode::Value, b.Get());
    CreateRoute(TestNode::Value, a.Get(), TestNode::Value, c.Get());
    // The field and b hold the node's two references; with both gone it is destroyed and takes its
    // incoming route along.
    rootField.Drop(b.Get());
    b = nullptr;
    EXPECT_EQ(top.GetNamespace(false)->GetRouteVector().Size(), 1u);
    EXPECT_EQ(top.GetNamespace(false)->GetRouteVector().At(0)->GetDestinationNode(), c.Get());
}

TEST_F(Scoped, RouteFromDefinitionMapsNamesBetweenScopes) {
    SPtr<TestNode> a = Make();
    SPtr<TestNode> b = Make();
    // The definition stores name ids of the first scope. The instance scope names B before A, so
    // its ids need not match; each stored id is turned into its name and looked up again there.
    const RouteDefinition definition(a->SetName("A"), TestNode::Value, b->SetName("B"), TestNode::Value);

    TestContext instance;
    TestParentField instanceField(&instance);
    SPtr<TestNode> a2(new TestNode(&instance)), b2(new TestNode(&instance));
    instanceField.Hold(a2.Get());
    instanceField.Hold(b2.Get());
    b2->SetName("B");
    // A has no node in the instance scope yet, so no route is made.
    EXPECT_EQ(CreateRouteFromDefinition(definition, top.GetNamespace(false), instance.GetNamespace(false)),
              nullptr);
    a2->SetName("A");
    Route* route =
        CreateRouteFromDefinition(definition, top.GetNamespace(false), instance.GetNamespace(false));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->GetSourceNode(), a2.Get());
    EXPECT_EQ(route->GetDestinationNode(), b2.Get());
}

TEST(NodeBase, DestroyedExportLeavesItsInlinesList) {
    TestContext top;
    TestNode inlineNode(&top, NodeTypeInline);
    inlineNode.SetScope(&inlineNode);
    ExportImportList exports(&inlineNode);
    inlineNode.exports = &exports;
    {
        // Locals die in reverse order: the SPtr lets go first, then the field drops its link, and
        // the node is destroyed while the export list still exists.
        TestParentField content(&inlineNode);
        SPtr<TestNode> exported(new TestNode(&top));
        content.Hold(exported.Get());
        EXPECT_EQ(exported->GetExecutionContext(true), &inlineNode);
        exports.UpdateExportedNode(exported.Get(), "E");
        // As a published export is marked.
        exported->SetFlags(NodeBase::FlagExported);
        EXPECT_EQ(exports.GetExportedNode("E"), exported.Get());
    }
    EXPECT_EQ(exports.GetExportedNode("E"), nullptr);
}

} // namespace
} // namespace core
