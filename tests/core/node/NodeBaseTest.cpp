/*
 * Tests the behaviour a scene node gets from its base: event name lookup, parent links, upward
 * change marks, ancestor queries, and the connections made when fields are copied. Parent links
 * are the shared state: Hold() on a field adds one to the child, Drop() takes it away, and marks
 * and ancestor searches climb along them, leaving out fields owned by a Script node. The final
 * tests call CopyField() under different scopes, since the kind of scope decides whether a value,
 * a connection or neither results.
 */
#include "../support/TestNodes.h"

#include "core/module/SPtr.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/routes/FieldRouteList.h"
#include "core/routes/IS.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace core {
namespace {

using graphtest::TestContext;
using graphtest::TestNode;
using graphtest::TestParentField;

TEST(NodeBase, EventNameLookups) {
    TestContext top;
    TestNode node(&top);
    // 0xFFFF means no such field in that direction. A prefix or suffix is matched by length rather
    // than by spelling: xyz_translation loses four characters as set_translation does, and
    // translationABCDEFGH loses eight, as many as _changed has. What is left must still fit the
    // direction, so set_isActive finds no input because isActive is an output, and init takes no
    // part in events.
    const struct {
        const char* name;
        uint16_t input;
        uint16_t output;
    } cases[] = {
        {"translation", TestNode::Translation, TestNode::Translation},
        {"set_translation", TestNode::Translation, 0xFFFF},
        {"xyz_translation", TestNode::Translation, 0xFFFF},
        {"translation_changed", 0xFFFF, TestNode::Translation},
        {"translationABCDEFGH", 0xFFFF, TestNode::Translation},
        {"set_init", 0xFFFF, 0xFFFF},
        {"init", 0xFFFF, 0xFFFF},
        {"init_changed", 0xFFFF, 0xFFFF},
        {"isActive", 0xFFFF, TestNode::IsActive},
        {"set_isActive", 0xFFFF, 0xFFFF},
        {"input", TestNode::Input, 0xFFFF},
        {"set_input", TestNode::Input, 0xFFFF},
        {"output", 0xFFFF, TestNode::Output},
        {"set_", 0xFFFF, 0xFFFF},
        {"_changed", 0xFFFF, 0xFFFF},
        {"", 0xFFFF, 0xFFFF},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node.GetInputFieldIndex(c.name), c.input) << c.name;
        EXPECT_EQ(node.GetOutputFieldIndex(c.name), c.output) << c.name;
    }
}

TEST(NodeBase, NewNodeState) {
    TestContext top;
    TestNode node(&top);
    // A fresh node is marked as changed in both ways, so its first UpdateBounds() returns true and
    // clears the flags.
    EXPECT_EQ(node.GetFlags(), NodeBase::FlagChanged | NodeBase::FlagChildChanged);
    EXPECT_EQ(node.GetNameId(), -1);
    EXPECT_EQ(node.GetRootContext(true), &top);
    EXPECT_EQ(node.GetExecutionContext(true), nullptr);
    EXPECT_TRUE(node.GetParentFields().empty());
    EXPECT_TRUE(node.UpdateBounds());
    EXPECT_EQ(node.GetFlags(), 0);
    std::vector<int> types;
    node.GetTypes(types);
    EXPECT_EQ(types, std::vector<int>{33});
    EXPECT_TRUE(node.IsOfType(33));
}

TEST(NodeBase, ParentLinksPerOccurrence) {
    TestContext top;
    TestNode owner(&top);
    SPtr<TestNode> child(new TestNode(&top));
    TestParentField field(&owner);
    field.Hold(child.Get());
    field.Hold(child.Get());
    EXPECT_EQ(child->GetParentCount(), 2u);
    TestParentField other(&owner);
    // A field that does not hold the node has no link to remove, so the call reports false and the
    // count stays.
    EXPECT_FALSE(child->RemoveParent(&other));
    field.Drop(child.Get());
    EXPECT_EQ(child->GetParentCount(), 1u);
    EXPECT_EQ(child->GetFirstParent(), &owner);
}

// The first link lives in the node and more spill into an array: order and contents must survive both.
TEST(NodeBase, ParentLinksKeepTheirOrderAsTheyComeAndGo) {
    // The numbers are indices into fields and owners. For held 4 and dropped 3, 0 the links go 0 1
    // 2 3, then 0 1 2, then 1 2, so owner1 becomes the first parent.
    const struct {
        int held;
        std::vector<int> dropped;
        std::vector<int> left;
    } cases[] = {
        {1, {0}, {}},
        {2, {0}, {1}},
        {3, {1}, {0, 2}},
        {4, {3, 0}, {1, 2}},
        {5, {2, 0, 4, 3, 1}, {}},
    };
    for (const auto& c : cases) {
        TestContext top;
        TestNode owner0(&top), owner1(&top), owner2(&top), owner3(&top), owner4(&top);
        TestNode* owners[] = {&owner0, &owner1, &owner2, &owner3, &owner4};
        // The child's parent list points at the fields themselves; separate allocations keep those
        // addresses fixed while the vector grows.
        std::vector<std::unique_ptr<TestParentField>> fields;
        for (TestNode* owner : owners)
            fields.push_back(std::make_unique<TestParentField>(owner));
        SPtr<TestNode> child(new TestNode(&top));
        for (int i = 0; i < c.held; ++i)
            fields[i]->Hold(child.Get());
        for (int i : c.dropped)
            fields[i]->Drop(child.Get());
        std::vector<int> left;
        for (NodeField* field : child->GetParentFields())
            for (int i = 0; i < 5; ++i)
                if (field == fields[i].get())
                    left.push_back(i);
        EXPECT_EQ(left, c.left) << c.held << " held";
        EXPECT_EQ(child->GetFirstParent(), c.left.empty() ? nullptr : owners[c.left.front()]);
        // The list is usable again after it emptied.
        fields[4]->Hold(child.Get());
        EXPECT_EQ(child->GetParentFields().back(), fields[4].get());
        fields[4]->Drop(child.Get());
        EXPECT_EQ(child->GetParentCount(), c.left.size());
    }
}

// A node that outlives its owner (a script or a route keeps it): the owner's metadata field lets go of it.
TEST(NodeBase, MetadataNodeOutlivesItsOwner) {
    TestContext top;
    SPtr<TestNode> kept(new TestNode(&top, NodeTypeMetadataString));
    {
        SPtr<TestNode> owner(new TestNode(&top));
        auto* metadata = static_cast<SFGenericNode*>(owner->GetMetadataField());
        metadata->SetNode(kept.Get());
        ASSERT_EQ(kept->GetParentCount(), 1u);
        EXPECT_EQ(kept->GetFirstParent(), owner.Get());
        // One reference is kept's own and one the metadata field's; the owner's destruction must
        // give back the latter and the parent link with it.
        EXPECT_EQ(kept->GetRefCount(), 2);
    }
    EXPECT_EQ(kept->GetParentCount(), 0u);
    EXPECT_EQ(kept->GetRefCount(), 1);
    // Walks the links a freed owner would have left behind.
    kept->MarkChanged();
    EXPECT_EQ(kept->GetFirstParent(), nullptr);
}

// A chain grandparent -> parent -> child through fields of the parents.
class Upward : public ::testing::Test {
protected:
    // New nodes start out marked, and MarkChanged() stops at a marked parent, so the flags are
    // cleared here or the first climb would not reach grand.
    void SetUp() override {
        grandField.Hold(&parent);
        parentField.Hold(&child);
        grand.UpdateBounds();
        parent.UpdateBounds();
        child.UpdateBounds();
    }
    // Member order matters: the nodes need top, the references need the SPtrs, and the fields need
    // the references. Reverse destruction takes the fields down while the nodes still exist.
    TestContext top;
    // Held nodes are reference counted by their fields; the fixture keeps one more.
    SPtr<TestNode> grandHold{new TestNode(&top)}, parentHold{new TestNode(&top)},
        childHold{new TestNode(&top)};
    TestNode& grand = *grandHold;
    TestNode& parent = *parentHold;
    TestNode& child = *childHold;
    TestParentField grandField{&grand}, parentField{&parent};
};

TEST_F(Upward, MarkChangedClimbsOnceAndStopsAtMarkedNodes) {
    child.MarkChanged();
    EXPECT_TRUE(child.HasFlag(NodeBase::FlagChanged));
    EXPECT_TRUE(parent.HasFlag(NodeBase::FlagChildChanged));
    EXPECT_TRUE(grand.HasFlag(NodeBase::FlagChildChanged));
    EXPECT_FALSE(parent.HasFlag(NodeBase::FlagChanged));
    grand.UpdateBounds();
    // The parent is still marked, so the walk stops there.
    child.UpdateBounds();
    child.MarkChanged();
    EXPECT_FALSE(grand.HasFlag(NodeBase::FlagChildChanged));
}

TEST_F(Upward, ScriptOwnersDoNotCount) {
    TestNode script(&top, NodeTypeScript);
    TestParentField scriptField(&script);
    // child now has two owners, parent and the script; marks and notifications must pass the
    // script by.
    scriptField.Hold(&child);
    script.UpdateBounds();
    child.MarkChanged();
    EXPECT_FALSE(script.HasFlag(NodeBase::FlagChildChanged));
    child.NotifyParentsChanged(44, 3);
    EXPECT_TRUE(script.childChanges.empty());
    // The pair reaches the direct parent as given and is not passed on, so grand records nothing.
    EXPECT_EQ(parent.childChanges, (std::vector<std::pair<uint16_t, uint16_t>>{{44, 3}}));
    EXPECT_TRUE(grand.childChanges.empty());
    EXPECT_EQ(child.GetFirstParent(), &parent);
    scriptField.Drop(&child);
}

TEST_F(Upward, AncestorTest) {
    // The receiver is the lower node and the argument the possible ancestor; a node counts as its
    // own.
    EXPECT_TRUE(child.IsSelfOrAncestor(&child));
    EXPECT_TRUE(child.IsSelfOrAncestor(&grand));
    EXPECT_FALSE(grand.IsSelfOrAncestor(&child));
    TestNode shape(&top, NodeTypeShape);
    TestParentField shapeField(&shape);
    shapeField.Hold(&grand);
    // The shape is found three links up, past parent and grand, and is lost as soon as the top
    // link is cut.
    EXPECT_EQ(child.FindParentShape(), &shape);
    shapeField.Drop(&grand);
    EXPECT_EQ(child.FindParentShape(), nullptr);
}

// A node shared by many groups answers from what it remembers of its ancestors; a link made or cut above
// it, at any height, changes the answer at once.
TEST(NodeBase, AncestorsOfAWidelySharedNodeFollowEveryLink) {
    TestContext top;
    SPtr<TestNode> shared(new TestNode(&top));
    std::vector<SPtr<TestNode>> groups;
    std::vector<std::unique_ptr<TestParentField>> groupFields;
    for (int i = 0; i < 100; ++i) {
        groups.emplace_back(new TestNode(&top));
        groupFields.emplace_back(new TestParentField(groups.back().Get()));
        groupFields.back()->Hold(shared.Get());
    }
    SPtr<TestNode> above(new TestNode(&top)), high(new TestNode(&top)), elsewhere(new TestNode(&top));
    TestParentField aboveField(above.Get()), highField(high.Get()), elsewhereField(elsewhere.Get());
    // Asking before the links above exist gives the node an answer to remember, which the later
    // links must then make out of date.
    EXPECT_TRUE(shared->IsSelfOrAncestor(groups[42].Get()));
    EXPECT_FALSE(shared->IsSelfOrAncestor(above.Get()));
    aboveField.Hold(groups[7].Get());
    EXPECT_TRUE(shared->IsSelfOrAncestor(above.Get()));
    highField.Hold(above.Get());
    EXPECT_TRUE(shared->IsSelfOrAncestor(high.Get()));
    elsewhereField.Hold(high.Get());
    SPtr<TestNode> loose(new TestNode(&top));
    TestParentField looseField(loose.Get());
    // Completes the path shared, groups[7], above, high, elsewhere, loose: the new ancestor is
    // five links up from the node that remembers.
    looseField.Hold(elsewhere.Get());
    EXPECT_TRUE(shared->IsSelfOrAncestor(loose.Get()));
    // groups[7] carries the sole path to above and the nodes over it, so this one cut must remove
    // them together.
    aboveField.Drop(groups[7].Get());
    EXPECT_FALSE(shared->IsSelfOrAncestor(high.Get()));
    EXPECT_FALSE(shared->IsSelfOrAncestor(loose.Get()));
    groupFields[42]->Drop(shared.Get());
    EXPECT_FALSE(shared->IsSelfOrAncestor(groups[42].Get()));
    EXPECT_TRUE(shared->IsSelfOrAncestor(groups[43].Get()));
    // A Script's field holds a reference: its owner is no ancestor.
    TestNode script(&top, NodeTypeScript);
    TestParentField scriptField(&script);
    scriptField.Hold(groups[43].Get());
    EXPECT_FALSE(shared->IsSelfOrAncestor(&script));
}

TEST(IS, PairedConnectionsDoNotBounce) {
    TestContext top;
    TestNode instance(&top), body(&top);
    // One connection leads from the instance to the body and the other leads back. Without the
    // pairing, a value sent along one would return along the other to the field it came from.
    IS* in = instance.value.MakeIS(&instance, &body.value, &body, TestNode::Value);
    IS* out = body.value.MakeIS(&body, &instance.value, &instance, TestNode::Value);
    IS::Pair(in, out);
    // Asking for a connection that exists returns it instead of adding a second, which would
    // deliver each value twice.
    EXPECT_EQ(instance.value.MakeIS(&instance, &body.value, &body, TestNode::Value), in);

    instance.value.SetValueAndNotify(3);
    EXPECT_EQ(body.received, std::vector<float>{3});
    EXPECT_TRUE(instance.received.empty());
    body.value.SetValueAndNotify(4);
    EXPECT_EQ(instance.received, std::vector<float>{4});
    EXPECT_EQ(body.received, std::vector<float>{3});
    // Immediate connections never touch the pending list.
    EXPECT_EQ(top.GetPendingRouteCount(), 0u);
}

// A body node copied into a prototype instance takes IS connections from the
// interface indices its source field carries.
TEST(NodeBase, CopyFieldWiresInstanceInterfaces) {
    TestContext top;
    TestNode instance(&top, NodeTypeProto);
    TestNode source(&top), copy(&top);
    // The scope being a NodeTypeProto node is what makes CopyField() connect the copy to the
    // interface fields of that node.
    copy.SetScope(&instance);
    instance.value.GetValue() = 8;

    // inputOutput body field tied to the inputOutput interface field 0.
    source.value.EnsureRouteList().AddISIndex(TestNode::Value);
    copy.CopyField(copy.value, TestNode::Value, source.value, nullptr);
    // The value is the instance's 8, not the one in source.value.
    EXPECT_EQ(copy.value.GetValue(), 8);
    ASSERT_NE(copy.value.GetRouteList(), nullptr);
    // One route starts at the copied field; its partner runs the other way, from instance.value,
    // since an inputOutput field passes events in both directions.
    ASSERT_EQ(copy.value.GetRouteList()->GetRouteCount(), 1u);
    auto* out = dynamic_cast<IS*>(copy.value.GetRouteList()->GetRoute(0));
    ASSERT_NE(out, nullptr);
    ASSERT_NE(out->GetPartner(), nullptr);
    EXPECT_EQ(out->GetPartner()->GetSourceField(), &instance.value);
    EXPECT_EQ(copy.value.GetRouteList()->GetISIndex(0), TestNode::Value);

    // outputOnly body field: one connection, from the body to the interface.
    source.output.EnsureRouteList().AddISIndex(TestNode::Value);
    copy.CopyField(copy.output, TestNode::Output, source.output, nullptr);
    ASSERT_EQ(copy.output.GetRouteList()->GetRouteCount(), 1u);
    auto* outOnly = dynamic_cast<IS*>(copy.output.GetRouteList()->GetRoute(0));
    ASSERT_NE(outOnly, nullptr);
    // Nothing flows into an outputOnly field, so there is no partner to pair with.
    EXPECT_EQ(outOnly->GetPartner(), nullptr);
    EXPECT_EQ(outOnly->GetDestinationNode(), &instance);
}

TEST(NodeBase, CopyFieldOutsidePrototypesAssignsOrKeepsDefault) {
    TestContext top;
    TestNode source(&top), plain(&top), inScope(&top), scope(&top);
    source.value.GetValue() = 5;
    plain.CopyField(plain.value, TestNode::Value, source.value, nullptr);
    EXPECT_EQ(plain.value.GetValue(), 5);

    // A field tied to an interface, copied outside any prototype, keeps its default.
    source.init.GetValue() = 6;
    source.init.EnsureRouteList().AddISIndex(2);
    // This scope is an ordinary node, neither an instance nor a declaration, so index 2 has no
    // interface to resolve against; the 6 is not copied and 0 remains.
    inScope.SetScope(&scope);
    inScope.CopyField(inScope.init, TestNode::Init, source.init, nullptr);
    EXPECT_EQ(inScope.init.GetValue(), 0);

    // Inside a declaration the value and the indices travel.
    TestNode declaration(&top, NodeTypeProtoDefinition);
    TestNode body(&top);
    body.SetScope(&declaration);
    // The index stays on the body field so that an instance made later can be wired from it, as
    // CopyFieldWiresInstanceInterfaces does with its source.
    body.CopyField(body.init, TestNode::Init, source.init, nullptr);
    EXPECT_EQ(body.init.GetValue(), 6);
    EXPECT_EQ(body.init.GetRouteList()->GetISIndex(0), 2);
}

} // namespace
} // namespace core
