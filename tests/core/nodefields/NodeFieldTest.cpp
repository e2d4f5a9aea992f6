/*
 * Checks what the ways of writing a node field do to the stored nodes, to their parent links, to
 * the events sent and to the warnings in the world's log. The tests build small graphs in a World,
 * write to a field through its setters, the input handler SetField, SetValue, Assign or
 * CreateNode, and then read those four results back. Fields constructed with nullptr stand outside
 * any node and serve mostly as sources. NodeInsert and AssignNode store a pointer without making a
 * parent link, so tests that need the link add it by hand, and a node that is examined after its
 * field lets it go is held in an SPtr.
 */
#include "../proto/ProtoTestNodes.h"

#include "core/fields/MF.h"
#include "core/proto/Proto.h"
#include "core/proto/ProtoDefinition.h"
#include "core/routes/CreateRoute.h"
#include "core/routes/FieldRouteList.h"

#include <gtest/gtest.h>

namespace protos_test {
namespace {

using core::SPtr;

// Counts the events a field sends through a listening route queued on the world root.
class EventProbe {
public:
    // Routes the watched field to the field with the same index on a new sink group. A change made
    // before the probe exists is not counted, so tests fill their fields first when only later
    // steps matter.
    EventProbe(World& world, NodeBase* owner, uint16_t index) : m_world(world) {
        m_sink = world.Add(kGroup);
        core::CreateRoute(index, owner, index, m_sink);
    }
    // Nothing in these tests delivers the queued routes, so the number is a running total since
    // the probe was built: one event gives 1, a second gives 2. It is read from the root and is
    // not limited to this probe's route.
    size_t Count() const { return m_world.root->GetPendingRouteCount(); }

private:
    // Held by reference, so the world must outlive the probe. The fixture's world does, since
    // probes are locals of the test body.
    World& m_world;
    TestNode* m_sink;
};

// GoogleTest constructs a new fixture for each test, so the log, the names and the pending routes
// of one test cannot reach the next.
class NodeFieldTest : public ::testing::Test {
protected:
    World world;
};

TEST_F(NodeFieldTest, SetNodeKeepsHeldNodeQuietAndEmptiesOnNull) {
    TestNode* owner = world.Add(kGroup);
    EventProbe probe(world, owner, kNode);
    // The SPtr keeps the child alive after the field drops it, so that its parent count can still
    // be read at the end.
    SPtr<TestNode> child(new TestNode(world.root.Get(), kGroup));
    owner->node.SetNode(child.Get());
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(child->GetParentCount(), 1u);
    // Storing the node that is already held is no change: the total stays at 1. Setting null
    // afterwards is a change and brings it to 2.
    owner->node.SetNode(child.Get());
    EXPECT_EQ(probe.Count(), 1u);
    owner->node.SetNode(nullptr);
    EXPECT_EQ(probe.Count(), 2u);
    EXPECT_TRUE(owner->node.IsEmpty());
    EXPECT_EQ(child->GetParentCount(), 0u);
}

TEST_F(NodeFieldTest, CycleIsRefusedWithWarningOnEveryPath) {
    TestNode* top = world.Add(kGroup);
    // No SPtr is needed here, because the node passes straight into the children of top. That link
    // also makes top an ancestor of middle, which the refusals below depend on.
    auto* middle = new TestNode(world.root.Get(), kTransform);
    top->children.AddNode(middle);

    // The owner itself and an ancestor of it, through the general setters.
    middle->node.SetNode(top);
    EXPECT_TRUE(middle->node.IsEmpty());
    middle->node.SetNode(middle);
    EXPECT_TRUE(middle->node.IsEmpty());
    middle->children.AddNode(top);
    EXPECT_EQ(middle->children.GetCount(), 0u);

    // Through the input handlers that routes and scripts reach.
    core::MFNodeDataType<47> list(nullptr);
    // The free-standing list has no owner above which a cycle could form, so it can carry top as
    // far as the handler. The refusal has to come from the receiving field.
    list.NodeInsert(top);
    list.NodeInsert(nullptr);
    middle->SetField(kChildren, &list);
    EXPECT_EQ(middle->children.GetCount(), 0u);
    core::SFNodeDataType<47> single(nullptr);
    single.AssignNode(top);
    middle->SetField(kNode, &single);
    EXPECT_TRUE(middle->node.IsEmpty());
    list.Clear();
    single.ClearNode();

    // The message names the refused node's type first, then the field, then the type of the
    // field's owner. Here that is a Group refused by a Transform.
    EXPECT_NE(
        world.Log().find("WARNING: Refused to place a Group node in field 'children' of Transform: the node "
                         "would become its own ancestor"),
        std::string::npos)
        << world.Log();
    // The one link left is the one from world.Add; no refused attempt may leave a parent link
    // behind on top.
    EXPECT_EQ(top->GetParentCount(), 1u);
}

TEST_F(NodeFieldTest, ScriptFieldsHoldAnyNodeAsReference) {
    // A Script may hold the group that contains it; its field is a reference, not a child link.
    TestNode* group = world.Add(kGroup);
    auto* script = new TestNode(world.root.Get(), kScript);
    group->children.AddNode(script);
    // In a Group or Transform this same call would be refused, since group is an ancestor of
    // script.
    script->node.SetNode(group);
    EXPECT_EQ(script->node.GetNode(), group);
    script->children.AddNode(group);
    EXPECT_EQ(script->children.GetCount(), 1u);
    // Had the script's field counted as a parent link, the script would now be the group's ancestor.
    group->children.AddNode(script);
    // The script is now listed twice. The cycle check searches upwards from group and must not
    // come upon script through the two fields that hold group.
    EXPECT_EQ(group->children.GetCount(), 2u);
    EXPECT_EQ(world.Log().find("Refused"), std::string::npos) << world.Log();
    // Group and script hold each other at this point; emptying the script's fields opens the ring
    // before the world is torn down.
    script->node.ClearNode();
    script->children.Clear();
}

TEST_F(NodeFieldTest, NodeHeldByScriptFirstStillCountsItsGroups) {
    // A script holds a node it made before any group does; the group's link, listed after the script's,
    // must still be seen, also behind a prototype interface link and across a widely shared chain.
    TestNode* top = world.Add(kGroup);
    auto* script = new TestNode(world.root.Get(), kScript);
    top->children.AddNode(script);
    auto* made = new TestNode(world.root.Get(), kGroup);
    // The order matters: the script's hold has to come first in the parent list of made, and the
    // link from top second. A search that stopped at the first parent would miss top.
    script->children.AddNode(made);
    top->children.AddNode(made);
    made->children.AddNode(top);
    EXPECT_EQ(made->children.GetCount(), 0u);
    made->node.SetNode(top);
    EXPECT_TRUE(made->node.IsEmpty());

    // A diamond chain 40 levels deep: each level is held twice by the next, so a walk that follows every
    // path upwards visits 2^40 of them.
    TestNode* below = made;
    // Each new level holds the one below through both children and node, which gives two upward
    // paths per level. The script also holds each level, so its reference is again listed ahead of
    // the real links.
    for (int level = 0; level < 40; ++level) {
        auto* above = new TestNode(world.root.Get(), kGroup);
        script->children.AddNode(above);
        above->children.AddNode(below);
        above->node.SetNode(below);
        below = above;
    }
    // below is now the topmost of 41 chained nodes and made is the lowest, so this link would
    // close the ring. The search can only finish in reasonable time if it visits a shared node
    // once.
    made->children.AddNode(below);
    EXPECT_EQ(made->children.GetCount(), 0u);
    EXPECT_NE(world.Log().find("Refused to place a Group node in field 'children' of Group"), std::string::npos)
        << world.Log();
    // The topmost level is held by the script alone, as made refused it, so emptying the script
    // releases the chain from its top.
    script->children.Clear();
}

TEST_F(NodeFieldTest, AddNodeRefusalSendsNothingWhileNodeInsertAppends) {
    TestNode* owner = world.Add(kGroup);
    EventProbe probe(world, owner, kChildren);
    owner->children.AddNode(owner);
    owner->children.AddNode(nullptr);
    EXPECT_EQ(probe.Count(), 0u);
    // NodeInsert sends its event even for null, although nothing is stored and the count stays 0.
    // AddNode turns null away before any event.
    owner->children.NodeInsert(nullptr);
    EXPECT_EQ(probe.Count(), 1u);
    EXPECT_EQ(owner->children.GetCount(), 0u);
}

TEST_F(NodeFieldTest, CategoryTableOfTheGenericCategory) {
    core::SFNodeDataType<47> any(nullptr);
    // Acceptance is not one closed range: 233 is taken, 234 and 235 are refused, and from 236
    // upwards numbers are taken again.
    for (int type : {1, 80, 181, 232, 233, 236, 1000})
        EXPECT_TRUE(any.AcceptsNodeType(type)) << type;
    for (int type : {0, 234, 235})
        EXPECT_FALSE(any.AcceptsNodeType(type)) << type;
    core::MFNodeDataType<2> appearance(nullptr);
    EXPECT_EQ(appearance.GetCategory(), 2);
    EXPECT_TRUE(appearance.AcceptsNodeType(kAppearanceType));
    // 233 is the number of the Proto type, which this category takes besides its own Appearance
    // type.
    EXPECT_TRUE(appearance.AcceptsNodeType(233));
    EXPECT_FALSE(appearance.AcceptsNodeType(kMaterialType));
}

TEST_F(NodeFieldTest, WrongCategoryIsRefusedOnAssignmentAndInputHandler) {
    TestNode* shape = world.Add(kGroup);
    SPtr<TestNode> material(new TestNode(world.root.Get(), kMaterialType));
    shape->appearance.SetNode(material.Get());
    EXPECT_TRUE(shape->appearance.IsEmpty());
    // A field of category 47 can hold the Material, so the value arrives intact and it is the
    // receiving field that must check the category.
    core::SFNodeDataType<47> routed(nullptr);
    routed.AssignNode(material.Get());
    shape->SetField(kAppearance, &routed);
    EXPECT_TRUE(shape->appearance.IsEmpty());
    routed.ClearNode();
    EXPECT_EQ(material->GetParentCount(), 0u);
    EXPECT_NE(world.Log().find("WARNING: A Material node is not allowed in field 'appearance' of Group"),
              std::string::npos)
        << world.Log();

    // An accepted type goes through the same setter, which shows that the refusals above came from
    // the category and not from the field itself.
    SPtr<TestNode> appearance(new TestNode(world.root.Get(), kAppearanceType));
    shape->appearance.SetNode(appearance.Get());
    EXPECT_EQ(shape->appearance.GetNode(), appearance.Get());
}

TEST_F(NodeFieldTest, CopyValueFiltersByCategoryInSourceOrder) {
    TestNode* target = world.Add(kGroup);
    core::MFNodeDataType<47> source(nullptr);
    SPtr<TestNode> group(new TestNode(world.root.Get(), kGroup));
    SPtr<TestNode> material(new TestNode(world.root.Get(), kMaterialType));
    SPtr<TestNode> transform(new TestNode(world.root.Get(), kTransform));
    // Links and stores each node by hand, as an owned field would. The parent links let the Clear
    // at the end of the test unlink the nodes properly.
    for (NodeBase* node : std::vector<NodeBase*>{group.Get(), material.Get(), transform.Get()}) {
        node->AddParent(&source);
        source.NodeInsert(node);
    }
    EventProbe probe(world, target, kChildren);
    static_cast<NodeField&>(target->children).SetValue(source);
    // Of group, material and transform the second is dropped, and the others close up to positions
    // 0 and 1 in their old order.
    ASSERT_EQ(target->children.GetCount(), 2u);
    EXPECT_EQ(target->children.GetNode(0), group.Get());
    EXPECT_EQ(target->children.GetNode(1), transform.Get());
    // The whole copy counts as one event, not one for each stored node.
    EXPECT_EQ(probe.Count(), 1u);

    // Between two fields of one category every node is stored.
    core::MFNodeDataType<47> all(nullptr);
    static_cast<NodeField&>(all).SetValue(source);
    EXPECT_EQ(all.GetCount(), 3u);
    // The same nodes again: nothing changes, the event is still sent.
    static_cast<NodeField&>(target->children).SetValue(target->children);
    EXPECT_EQ(probe.Count(), 2u);
    all.Clear();
    // source is declared before the SPtr nodes and so is destroyed after them. It is emptied here,
    // while the nodes still exist.
    source.Clear();
}

TEST_F(NodeFieldTest, SFCopyValueLeavesFieldEmptyForRefusedNode) {
    TestNode* shape = world.Add(kGroup);
    core::SFNodeDataType<47> source(nullptr);
    SPtr<TestNode> material(new TestNode(world.root.Get(), kMaterialType));
    material->AddParent(&source);
    source.AssignNode(material.Get());
    SPtr<TestNode> appearance(new TestNode(world.root.Get(), kAppearanceType));
    shape->appearance.SetNode(appearance.Get());
    // The target holds a valid Appearance when the Material arrives. The copy does not keep the
    // old node: the field ends up empty and the old node loses its parent link.
    static_cast<NodeField&>(shape->appearance).SetValue(source);
    EXPECT_TRUE(shape->appearance.IsEmpty());
    EXPECT_EQ(appearance->GetParentCount(), 0u);
    source.ClearNode();
}

TEST_F(NodeFieldTest, RemovalsSendNoEventAndRemoveFirstOccurrence) {
    TestNode* owner = world.Add(kGroup);
    SPtr<TestNode> a(new TestNode(world.root.Get(), kGroup));
    SPtr<TestNode> b(new TestNode(world.root.Get(), kGroup));
    owner->children.AddNode(a.Get());
    owner->children.AddNode(b.Get());
    owner->children.AddNode(a.Get());
    // Built only after the three AddNode calls, so that the final count of 0 speaks for the
    // removals alone.
    EventProbe probe(world, owner, kChildren);
    EXPECT_EQ(a->GetParentCount(), 2u);
    // Only the first of the two entries goes: a, b, a becomes b, a, and the parent count of a
    // drops from 2 to 1, one link per entry.
    owner->children.RemoveNode(a.Get());
    ASSERT_EQ(owner->children.GetCount(), 2u);
    EXPECT_EQ(owner->children.GetNode(0), b.Get());
    EXPECT_EQ(owner->children.GetNode(1), a.Get());
    EXPECT_EQ(a->GetParentCount(), 1u);
    // Index 5 lies past the two entries and is ignored. Erase(0) then takes out b together with
    // its link, which leaves a for Clear.
    owner->children.Erase(5);
    owner->children.Erase(0);
    EXPECT_EQ(b->GetParentCount(), 0u);
    owner->children.Clear();
    EXPECT_EQ(a->GetParentCount(), 0u);
    EXPECT_EQ(probe.Count(), 0u);
}

TEST_F(NodeFieldTest, InsertNodePositions) {
    struct Case {
        int64_t index;
        size_t expected;
    };
    // With three nodes in the list, 0 and 1 insert before the node at that position and 3 appends.
    // An index past the end, such as 7, or a negative one also appends, so the new node lands at
    // 3.
    for (Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}, Case{7, 3}, Case{-1, 3}}) {
        core::MFNodeDataType<47> list(nullptr);
        std::vector<SPtr<TestNode>> nodes;
        for (int i = 0; i < 3; ++i) {
            nodes.emplace_back(new TestNode(world.root.Get(), kGroup));
            list.NodeInsert(nodes.back().Get());
        }
        SPtr<TestNode> extra(new TestNode(world.root.Get(), kGroup));
        list.InsertNode(extra.Get(), c.index);
        ASSERT_EQ(list.GetCount(), 4u);
        EXPECT_EQ(list.GetNode(c.expected), extra.Get()) << c.index;
        // Null is not inserted, whatever the position, and the count stays at 4.
        list.InsertNode(nullptr, 0);
        EXPECT_EQ(list.GetCount(), 4u);
        // The list never linked these nodes; empty it without unlinking.
        while (!list.IsEmpty())
            list.Erase(0);
    }
}

TEST_F(NodeFieldTest, InputHandlerKeepsDefNameOfRetainedNode) {
    TestNode* owner = world.Add(kGroup);
    auto* kept = new TestNode(world.root.Get(), kGroup);
    owner->children.AddNode(kept);
    // A negative result means that the name was not set, and without a name there is nothing to
    // test.
    if (kept->SetName("KEPT") < 0)
        GTEST_SKIP() << "DEF names are not wired into the node base yet";
    core::MFNodeDataType<47> list(nullptr);
    SPtr<TestNode> other(new TestNode(world.root.Get(), kGroup));
    list.NodeInsert(kept);
    list.NodeInsert(other.Get());
    // The only parent link of kept is the one from this field. If the handler dropped the old
    // nodes before it took the new ones, that count would pass through zero and the name could be
    // lost. It must end at 1, neither lost nor doubled.
    owner->SetField(kChildren, &list);
    EXPECT_EQ(owner->children.GetCount(), 2u);
    EXPECT_EQ(kept->GetParentCount(), 1u);
    EXPECT_EQ(world.Names().GetNodeIdMap().GetNode(world.Names().GetNodeIdMap().GetId("KEPT")), kept);
    while (!list.IsEmpty())
        list.Erase(0);
}

TEST_F(NodeFieldTest, AssignSharesOrClonesByNameInTargetScope) {
    // A carries the DEF name X in the world; the target scopes are two fresh namespaces.
    TestNode* holder = world.Add(kGroup);
    auto* a = new TestNode(world.root.Get(), kGroup);
    auto* b = new TestNode(world.root.Get(), kGroup);
    holder->children.AddNode(a);
    holder->children.AddNode(b);
    // The named node stands at positions 0 and 2, so the test can see whether both entries end up
    // as one node in the target.
    holder->children.AddNode(a);
    if (a->SetName("X") < 0)
        GTEST_SKIP() << "DEF names are not wired into the node base yet";

    TestNode* withX = world.Add(kGroup);
    core::Namespace scopeWithX(&world.registry, withX);
    SPtr<TestNode> named(new TestNode(world.root.Get(), kGroup));
    // The target scope already knows X, but as a different node from a. Assign must go by the name
    // and not by the pointer.
    scopeWithX.GetNodeIdMap().AddName(named.Get(), "X");
    // For each entry with a DEF name, Assign looks the name up in the given scope and shares the
    // node found there, so both X entries become named. The nameless b has nothing to match and is
    // cloned.
    withX->children.Assign(holder->children, &scopeWithX);
    ASSERT_EQ(withX->children.GetCount(), 3u);
    EXPECT_EQ(withX->children.GetNode(0), named.Get());
    EXPECT_EQ(withX->children.GetNode(2), named.Get());
    EXPECT_NE(withX->children.GetNode(1), b);

    TestNode* withoutX = world.Add(kGroup);
    core::Namespace emptyScope(&world.registry, withoutX);
    // X is unknown here, so the first entry is cloned and the clone is entered in the scope as X.
    // The third entry then finds that name and reuses the clone, which keeps the sharing of the
    // source.
    withoutX->children.Assign(holder->children, &emptyScope);
    ASSERT_EQ(withoutX->children.GetCount(), 3u);
    NodeBase* clone = withoutX->children.GetNode(0);
    EXPECT_NE(clone, a);
    EXPECT_EQ(withoutX->children.GetNode(2), clone);
    EXPECT_EQ(emptyScope.GetNodeIdMap().GetNode(emptyScope.GetNodeIdMap().GetId("X")), clone);
    EXPECT_NE(withoutX->children.GetNode(1), b);
    // These scopes stand beside the nodes' own: forget their names before the nodes go.
    scopeWithX.GetNodeIdMap().Clear();
    emptyScope.GetNodeIdMap().Clear();
    withX->children.Clear();
    withoutX->children.Clear();
}

TEST_F(NodeFieldTest, AssignIntoISConnectedFieldShares) {
    TestNode* source = world.Add(kGroup);
    auto* child = new TestNode(world.root.Get(), kGroup);
    source->children.AddNode(child);
    TestNode* target = world.Add(kGroup);
    // An IS connection changes what Assign does: the nameless child would otherwise be cloned, but
    // is now stored itself and gains a second parent link. No name is looked up, so the scope may
    // be null.
    target->children.EnsureRouteList().AddISIndex(0);
    target->children.Assign(source->children, nullptr);
    ASSERT_EQ(target->children.GetCount(), 1u);
    EXPECT_EQ(target->children.GetNode(0), child);
    EXPECT_EQ(child->GetParentCount(), 2u);
}

TEST_F(NodeFieldTest, CreateNodeChecksCategoryAndLinks) {
    TestNode* owner = world.Add(kGroup);
    EXPECT_EQ(owner->appearance.CreateNode(kMaterialType), nullptr);
    NodeBase* appearance = owner->appearance.CreateNode(kAppearanceType);
    ASSERT_NE(appearance, nullptr);
    EXPECT_EQ(appearance->GetNodeType(), kAppearanceType);
    // CreateNode has already linked the new node to the field, before it is stored. AssignNode
    // then stores the pointer and adds no second link; both calls are needed to complete the
    // field.
    EXPECT_EQ(appearance->GetParentCount(), 1u);
    EXPECT_EQ(appearance->GetExecutionContext(false), world.root.Get());
    owner->appearance.AssignNode(appearance);
    EXPECT_EQ(owner->appearance.GetNode(), appearance);
    // A number without a factory is reported by the node table.
    EXPECT_EQ(owner->children.CreateNode(kMaterialType), nullptr);
    EXPECT_EQ(owner->node.CreateNode(5), nullptr);
    EXPECT_NE(world.Log().find("NodeTable::CreateNode: Trying to create unknown node!"), std::string::npos);
    // An unknown prototype name gives null, just as an unknown type number does.
    EXPECT_EQ(owner->children.CreateProto("Missing"), nullptr);
}

} // namespace
} // namespace protos_test
