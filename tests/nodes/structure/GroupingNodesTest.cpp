/*
 * Exercises the box, child list and events of Group, Switch, Transform and StaticGroup. The tests
 * follow one path: build nodes in an environment, change fields, call UpdateBounds, then read the
 * box back. Changes come in two ways: env.Set delivers a value as an event, while a write through
 * GetValue or AddNode touches the field directly. UpdateBounds has to run before the box is read,
 * because the box is stored in the node and not worked out on reading. Its return value is tested
 * too: for Group and Transform it tells whether a box was computed in that call. The last test
 * applies the same steps to a whole world, where a change deep in the tree must reach the root.
 */
#include "StructureTestEnv.h"

#include "core/abstract/EventLog.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/StaticGroup.h"
#include "nodes/structure/Switch.h"
#include "nodes/structure/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace core;
using namespace core::structure_test;

namespace {

using V = Vec3<float>;

V SizeOf(const NodeBase& node) {
    V size;
    node.GetBBoxSize(size);
    return size;
}

V CenterOf(const NodeBase& node) {
    V center;
    node.GetBBoxCenter(center);
    return center;
}

// The tolerance is absolute and applies to each component. It is meant for values that went
// through a rotation by a float quarter turn, whose sine and cosine are not exact; boxes made only
// of small whole numbers and halves are compared with EXPECT_EQ instead.
void ExpectNear(const V& actual, const V& expected) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << "component " << i;
}

// A child with a fixed box: a Group whose box is given.
SPtr<Group> BoxChild(StructureTestEnv& env, V center, V size) {
    // Any size other than -1 -1 -1 is taken as the box itself, so the child needs no content of
    // its own to have a known extent.
    SPtr<Group> box = env.Make<Group>("Group");
    box->GetBboxCenterField().GetValue() = center;
    box->GetBboxSizeField().GetValue() = size;
    return box;
}

// The list is built with a null owner, so it belongs to no node and serves only as the value of an
// event. The caller must keep the returned pointer until env.Set has read the list.
std::unique_ptr<MFGenericNode> ListOf(std::initializer_list<NodeBase*> nodes) {
    auto list = std::make_unique<MFGenericNode>(nullptr);
    for (NodeBase* node : nodes)
        list->AddNode(node);
    return list;
}

TEST(GroupTest, BoundsFromChildrenAndGivenBoxes) {
    StructureTestEnv env;
    SPtr<Group> group = env.Make<Group>("Group");
    // With no children the first update still counts as a computation and answers true, and the
    // result is the zero box at the origin.
    EXPECT_TRUE(group->UpdateBounds());
    EXPECT_EQ(SizeOf(*group), V(0, 0, 0));
    EXPECT_EQ(CenterOf(*group), V(0, 0, 0));

    // A child of size 0 0 0 adds nothing, not even its centre.
    SPtr<Group> a = BoxChild(env, {0, 0, 0}, {2, 2, 2});
    SPtr<Group> b = BoxChild(env, {4, 1, 0}, {2, 2, 2});
    SPtr<Group> none = BoxChild(env, {100, 100, 100}, {0, 0, 0});
    auto children = ListOf({a.Get(), none.Get(), b.Get()});
    // In x the boxes cover -1..1 and 3..5, together -1..5: size 6, centre 2. In y they cover -1..1
    // and 0..2, together -1..2: size 3, centre 0.5. Had the zero-sized child at 100 100 100
    // counted, every axis would reach out to 100.
    env.Set(*group, "children", *children);
    EXPECT_TRUE(group->UpdateBounds());
    EXPECT_EQ(SizeOf(*group), V(6, 3, 2));
    EXPECT_EQ(CenterOf(*group), V(2, 0.5f, 0));
    // Nothing changed since the last call, so the stored box stands and the answer is false.
    EXPECT_FALSE(group->UpdateBounds());

    // Only exactly -1 -1 -1 means "compute": other sizes are taken as given.
    for (V given : {V(-1, -1, -2), V(0, 0, 0)}) {
        SPtr<Group> fixed = BoxChild(env, {1, 2, 3}, given);
        // The child has a box of its own, so a group that computed by mistake would show 2 2 2
        // around the origin instead of the given values.
        fixed->GetChildrenField().AddNode(a.Get());
        EXPECT_FALSE(fixed->UpdateBounds());
        EXPECT_EQ(SizeOf(*fixed), given);
        EXPECT_EQ(CenterOf(*fixed), V(1, 2, 3));
    }
}

TEST(GroupTest, AddAndRemoveChildrenEvents) {
    StructureTestEnv env;
    SPtr<Group> group = env.Make<Group>("Group");
    SPtr<Group> a = env.Make<Group>("Group");
    SPtr<Group> b = env.Make<Group>("Group");
    test::EventLog log;
    log.Watch(group->GetChildrenField(), "children");
    log.Watch(group->GetAddChildrenField(), "addChildren");

    auto twice = ListOf({a.Get(), a.Get(), b.Get()});
    // addChildren skips a node that is already in children, including one added earlier from the
    // same list: a, a, b gives a, b, and the later event with b alone changes nothing.
    env.Set(*group, "addChildren", *twice);
    auto again = ListOf({b.Get()});
    env.Set(*group, "addChildren", *again);
    EXPECT_EQ(group->GetChildrenField().GetNodes(), (std::vector<SPtr<NodeBase>>{a, b}));
    // Only the first entry is checked: the addChildren event must go out ahead of the change it
    // causes in children.
    EXPECT_EQ(log.Take().front(), "addChildren");
    // No UpdateBounds has run in this test, so the mark left by the new children is still set.
    EXPECT_TRUE(group->HasFlag(NodeBase::FlagChildChanged));

    // removeChildren takes only the first occurrence of each listed node.
    auto withDuplicate = ListOf({a.Get(), b.Get(), a.Get()});
    // Setting children replaces the list as it is, duplicates included, unlike addChildren. That
    // is how the list a, b, a comes about, from which one removal of a leaves b, a.
    env.Set(*group, "children", *withDuplicate);
    auto removeA = ListOf({a.Get()});
    env.Set(*group, "removeChildren", *removeA);
    EXPECT_EQ(group->GetChildrenField().GetNodes(), (std::vector<SPtr<NodeBase>>{b, a}));

    // A node that left keeps no link to the group through the event lists.
    env.Set(*group, "removeChildren", *removeA);
    auto removeB = ListOf({b.Get()});
    env.Set(*group, "removeChildren", *removeB);
    EXPECT_TRUE(group->GetChildrenField().IsEmpty());
    // The group also owns the addChildren and removeChildren fields. If either still held a node
    // after the event, that field would appear among the node's parent fields with the group as
    // owner, even though children is empty.
    for (NodeBase* node : {a.Get(), b.Get()})
        for (NodeField* parent : node->GetParentFields())
            EXPECT_NE(parent->GetOwnerNode(), group.Get());
}

TEST(GroupTest, RefusesAncestorsAndNodesOutsideTheChildCategory) {
    StructureTestEnv env;
    SPtr<Group> outer = env.Make<Group>("Group");
    SPtr<Transform> inner = env.Make<Transform>("Transform");
    // Outer now holds inner, so adding outer below inner would close a cycle, and any walk down
    // the tree would never end.
    outer->GetChildrenField().AddNode(inner.Get());
    auto up = ListOf({outer.Get()});
    env.Set(*inner, "addChildren", *up);
    EXPECT_TRUE(inner->GetChildrenField().IsEmpty());

    // A Layer, a Viewport, a Material and a Metadata node are no children; a prototype instance is.
    SPtr<NodeBase> layer(new StandInNode(&env.context, NodeTypeLayer));
    SPtr<NodeBase> viewport(new StandInNode(&env.context, NodeTypeViewport));
    SPtr<NodeBase> material(new StandInNode(&env.context, NodeTypeMaterial));
    SPtr<NodeBase> metadata(new StandInNode(&env.context, NodeTypeMetadataString));
    SPtr<NodeBase> shape(new StandInNode(&env.context, NodeTypeShape));
    auto mixed = ListOf({layer.Get(), viewport.Get(), material.Get(), metadata.Get(), shape.Get()});
    // Refusal works node by node: the four unsuitable ones are dropped and the shape is still
    // appended after inner, so one bad entry does not cost the rest of the event.
    env.Set(*outer, "addChildren", *mixed);
    EXPECT_EQ(outer->GetChildrenField().GetNodes(), (std::vector<SPtr<NodeBase>>{inner, shape}));
}

TEST(SwitchTest, ChoiceSelectsTheBoxAndTheVisitedChild) {
    StructureTestEnv env;
    SPtr<Switch> node = env.Make<Switch>("Switch");
    // The default of -1 chooses no child, which is why the first box below is zero although child
    // a has an extent.
    EXPECT_EQ(node->whichChoice.GetValue(), -1);
    // The VRML97 name of children.
    EXPECT_EQ(node->GetFieldIndex("choice"), node->GetFieldIndex("children"));
    // The set_ form of the older name must lead to the same index, so that an event sent to
    // set_choice arrives at children.
    EXPECT_EQ(node->GetInputFieldIndex("set_choice"), node->GetFieldIndex("children"));

    SPtr<Group> a = BoxChild(env, {1, 0, 0}, {2, 2, 2});
    SPtr<Group> b = BoxChild(env, {0, 5, 0}, {0, 0, 0});
    auto children = ListOf({a.Get(), b.Get()});
    env.Set(*node, "choice", *children);
    ASSERT_EQ(node->GetChildrenField().GetCount(), 2u);
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_EQ(SizeOf(*node), V(0, 0, 0));
    // Every child is kept up to date, not only the chosen one.
    EXPECT_FALSE(a->HasFlag(NodeBase::FlagChanged));

    test::EventLog log;
    log.Watch(node->whichChoice, "whichChoice");
    struct Case {
        // Index into children. With two children, 0 and 1 choose one; 2 lies past the end and -3
        // is negative, and both give a null child and the zero box at the origin.
        int32_t choice;
        NodeBase* chosen;
        V center;
        V size;
    };
    // The zero box of a chosen child is taken as it is.
    for (const Case& c : {Case{0, a.Get(), {1, 0, 0}, {2, 2, 2}}, Case{1, b.Get(), {0, 5, 0}, {0, 0, 0}},
                          Case{2, nullptr, {}, {}}, Case{-3, nullptr, {}, {}}}) {
        SCOPED_TRACE(c.choice);
        SF<int32_t> choice(c.choice);
        env.Set(*node, "whichChoice", choice);
        // Each pass must log exactly one event, so the switch forwards whichChoice once, also for
        // an index that chooses nothing.
        EXPECT_EQ(log.Take(), std::vector<std::string>{"whichChoice"});
        EXPECT_EQ(node->GetChosenChild(), c.chosen);
        // The answer is true even from 2 to -3, where the box stays the same: it reports a
        // computation, not a different result. For child b the centre 0 5 0 survives with size
        // zero, whereas a Group would leave such a child out.
        EXPECT_TRUE(node->UpdateBounds());
        EXPECT_EQ(CenterOf(*node), c.center);
        EXPECT_EQ(SizeOf(*node), c.size);
    }
}

// Each case sends one point through the matrix, and the values are picked so that a wrong order of
// the parts gives a different point.
TEST(TransformTest, LocalMatrixOrder) {
    StructureTestEnv env;
    SPtr<Transform> node = env.Make<Transform>("Transform");
    const float quarter = std::numbers::pi_v<float> / 2;
    struct Case {
        const char* name;
        V translation, center, scale;
        Rotation4<float> rotation, scaleOrientation;
        V point, expected;
    };
    const Rotation4<float> none(0, 0, 1, 0);
    const Rotation4<float> zQuarter(0, 0, 1, quarter);
    // Scale, rotate, translate: 1 0 0 becomes 2 0 0, then 0 2 0, then 10 2 0. About the centre 1 0
    // 0: 2 0 0 is shifted to 1 0 0, turned to 0 1 0 and shifted back to 1 1 0. Turned scale axes:
    // 0 1 0 is turned back to 1 0 0, stretched to 2 0 0 and turned again to 0 2 0; a plain x scale
    // would have left it alone.
    for (const Case& c : {
             Case{"identity", {}, {}, {1, 1, 1}, none, none, {1, 2, 3}, {1, 2, 3}},
             Case{"translation only", {1, 2, 3}, {}, {1, 1, 1}, none, none, {1, 1, 1}, {2, 3, 4}},
             Case{"scale then rotate then translate",
                  {10, 0, 0},
                  {},
                  {2, 1, 1},
                  zQuarter,
                  none,
                  {1, 0, 0},
                  {10, 2, 0}},
             Case{
                 "rotation about the centre", {}, {1, 0, 0}, {1, 1, 1}, zQuarter, none, {2, 0, 0}, {1, 1, 0}},
             Case{"scale along the turned axes", {}, {}, {2, 1, 1}, none, zQuarter, {0, 1, 0}, {0, 2, 0}},
         }) {
        SCOPED_TRACE(c.name);
        // One node serves all cases, so all five fields are written each time, or a value from the
        // case before would leak in. No event is sent, so GetLocalMatrix must reflect the fields
        // as they are now.
        node->translation.GetValue() = c.translation;
        node->center.GetValue() = c.center;
        node->scale.GetValue() = c.scale;
        node->rotation.GetValue() = c.rotation;
        node->scaleOrientation.GetValue() = c.scaleOrientation;
        V point = c.point;
        node->GetLocalMatrix().TransformPoint(point);
        ExpectNear(point, c.expected);
    }
}

TEST(TransformTest, BoxIsCarriedIntoTheParentSpace) {
    StructureTestEnv env;
    SPtr<Transform> node = env.Make<Transform>("Transform");
    SPtr<Group> child = BoxChild(env, {1, 0, 0}, {2, 4, 6});
    SPtr<Group> empty = BoxChild(env, {9, 9, 9}, {0, 0, 0});
    node->GetChildrenField().AddNode(child.Get());
    // A zero-sized child is left out before the matrix is applied, so its centre 9 9 9 has no
    // effect on the result.
    node->GetChildrenField().AddNode(empty.Get());
    test::EventLog log;
    log.Watch(node->rotation, "rotation");

    Rotation4<float> quarter(0, 0, 1, std::numbers::pi_v<float> / 2);
    SF<Rotation4<float>> rotation(quarter);
    SF<V> translation(V(10, 0, 0));
    // This first update settles the node, so the changed flag seen further down can only come from
    // the two events.
    EXPECT_TRUE(node->UpdateBounds());
    env.Set(*node, "rotation", rotation);
    env.Set(*node, "translation", translation);
    EXPECT_EQ(log.Take(), std::vector<std::string>{"rotation"});
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagChanged));
    EXPECT_TRUE(node->UpdateBounds());
    // The quarter turn takes the centre 1 0 0 to 0 1 0 and swaps the x and y sizes, 2 4 6 to 4 2
    // 6. The translation then moves the centre to 10 1 0.
    ExpectNear(CenterOf(*node), {10, 1, 0});
    ExpectNear(SizeOf(*node), {4, 2, 6});

    // A given box is carried too, and the answer says it was not computed.
    node->GetBboxCenterField().GetValue() = {0, 1, 0};
    node->GetBboxSizeField().GetValue() = {2, 2, 2};
    SF<V> scale(V(3, 1, 1));
    env.Set(*node, "scale", scale);
    EXPECT_FALSE(node->UpdateBounds());
    // The scale stretches 2 2 2 to 6 2 2 and the turn makes that 2 6 2. The centre 0 1 0 turns to
    // -1 0 0 and moves by 10 to 9 0 0. The children no longer count.
    ExpectNear(CenterOf(*node), {9, 0, 0});
    ExpectNear(SizeOf(*node), {2, 6, 2});
}

// An animated transform without children takes a shorter path to its box: it must still end with the
// point 0 0 0 wherever it stands, let go of what its last children's flags left, and answer as before.
TEST(TransformTest, AnEmptiedOrEmptyTransformHasTheEmptyBoxWhereverItMoves) {
    StructureTestEnv env;
    SPtr<Transform> node = env.Make<Transform>("Transform");
    SPtr<Group> child = BoxChild(env, {1, 0, 0}, {2, 2, 2});
    SPtr<NodeBase> light(new StandInNode(&env.context, NodeTypePointLight));
    // The flag is set on a child by hand so that it can be seen passing up to the transform, and
    // later being dropped again.
    light->SetFlags(NodeBase::FlagPreprocess);
    auto children = ListOf({child.Get(), light.Get()});
    env.Set(*node, "children", *children);
    SF<V> translation(V(5, 0, 0));
    env.Set(*node, "translation", translation);
    EXPECT_TRUE(node->UpdateBounds());
    ExpectNear(CenterOf(*node), {6, 0, 0});
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagPreprocess));

    MFGenericNode none(nullptr);
    // Replacing the list with an empty one must also drop the preprocess flag taken over from the
    // light; the checks in the loop would find it otherwise.
    env.Set(*node, "children", none);
    for (float x : {7.0f, -3.0f}) {
        SF<V> moved(V(x, 1, 2));
        env.Set(*node, "translation", moved);
        EXPECT_TRUE(node->UpdateBounds()) << x;
        EXPECT_EQ(CenterOf(*node), V(0, 0, 0)) << x;
        EXPECT_EQ(SizeOf(*node), V(0, 0, 0)) << x;
        EXPECT_FALSE(node->HasFlag(NodeBase::FlagPreprocess)) << x;
        EXPECT_FALSE(node->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged)) << x;
        // The update cleared both change flags, so a second call finds nothing to do. This must
        // hold on the short path as well.
        EXPECT_FALSE(node->UpdateBounds()) << x;
    }

    // A given box is still carried by the matrix, children or none.
    node->GetBboxCenterField().GetValue() = {0, 0, 0};
    node->GetBboxSizeField().GetValue() = {2, 2, 2};
    SF<V> again(V(1, 0, 0));
    env.Set(*node, "translation", again);
    EXPECT_FALSE(node->UpdateBounds());
    ExpectNear(CenterOf(*node), {1, 0, 0});
    ExpectNear(SizeOf(*node), {2, 2, 2});
}

TEST(StaticGroupTest, ChildrenEventsAndBounds) {
    StructureTestEnv env;
    SPtr<StaticGroup> node = env.Make<StaticGroup>("StaticGroup");
    EXPECT_FALSE(node->useDisplayList.GetValue());
    EXPECT_FALSE(node->IsOfType(21));
    SPtr<Group> child = BoxChild(env, {0, 0, 1}, {2, 2, 2});
    SPtr<NodeBase> light(new StandInNode(&env.context, NodeTypePointLight));
    light->SetFlags(NodeBase::FlagPreprocess);
    auto children = ListOf({child.Get(), light.Get()});
    env.Set(*node, "children", *children);
    // The resulting box is that of the group child alone; the light contributes its flag but no
    // extent.
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_EQ(CenterOf(*node), V(0, 0, 1));
    EXPECT_EQ(SizeOf(*node), V(2, 2, 2));
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagPreprocess));
    // Unchanged, it still answers true.
    EXPECT_TRUE(node->UpdateBounds());

    SF<bool> on(true);
    // The switch is stored without marking the node as changed, since it has no influence on the
    // box.
    env.Set(*node, "useDisplayList", on);
    EXPECT_TRUE(node->useDisplayList.GetValue());
    EXPECT_FALSE(node->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged));
}

TEST(GroupTest, CloneCopiesFieldsNotTheComputedBox) {
    StructureTestEnv env;
    SPtr<Transform> node = env.Make<Transform>("Transform");
    // The temporary pointer ends with this statement, and from then on the children list alone
    // keeps the box child alive.
    node->GetChildrenField().AddNode(BoxChild(env, {0, 0, 0}, {2, 2, 2}).Get());
    node->translation.GetValue() = {1, 0, 0};
    node->UpdateBounds();
    SPtr<Transform> copy(static_cast<Transform*>(node->Clone(nullptr, nullptr)));
    EXPECT_EQ(copy->translation.GetValue(), V(1, 0, 0));
    EXPECT_EQ(copy->GetChildrenField().GetCount(), 1u);
    // The copy has its fields but no box until its own UpdateBounds runs. After that the centre is
    // 1 0 0, which shows that the copied translation was used.
    EXPECT_EQ(SizeOf(*copy), V(0, 0, 0));
    EXPECT_TRUE(copy->UpdateBounds());
    EXPECT_EQ(CenterOf(*copy), V(1, 0, 0));
}

} // namespace

// The world's box after each change is that of its children as they now stand: nested moves, a group
// placed both at the top and inside another, children moved between parents and a second world.
TEST(GroupTest, WorldBoxFollowsNestedSharedAndMovedChildren) {
    testsupport::NodeTestEnv env(testsupport::NodeClasses(&AddStructureNodeClasses),
                                 testsupport::NodeTestEnv::Scene::World);
    RootNode& world = *env.world;
    auto box = [&] {
        SPtr<Group> node = env.Make<Group>("Group");
        node->GetBboxSizeField().GetValue() = {2, 2, 2};
        return node;
    };
    // The move goes through an event because the change has to be announced to the parents; the
    // root recomputes only what it has been told about.
    auto move = [&](Transform& node, float x) {
        SF<V> translation(V(x, 0, 0));
        env.Set(node, "translation", translation);
    };
    auto expect = [&](RootNode& root, float center, float size, const char* step) {
        root.UpdateBounds();
        ExpectNear(CenterOf(root), {center, 0, 0});
        ExpectNear(SizeOf(root), {size, 2, 2});
        // HasFailure stays true once anything in the test has failed, so later steps print their
        // names too. The first step named is the one that broke.
        EXPECT_FALSE(HasFailure()) << step;
    };
    SPtr<Transform> top = env.Make<Transform>("Transform");
    SPtr<Transform> inner = env.Make<Transform>("Transform");
    SPtr<Group> group = env.Make<Group>("Group");
    SPtr<Group> topBox = box(), innerBox = box();
    top->GetChildrenField().AddNode(topBox.Get());
    inner->GetChildrenField().AddNode(innerBox.Get());
    group->GetChildrenField().AddNode(inner.Get());
    world.GetChildren().AddNode(top.Get());
    world.GetChildren().AddNode(group.Get());
    expect(world, 0, 2, "loaded");
    // Each box is 2 wide, so the expected numbers follow from the outermost positions: inner at 10
    // covers 9..11 and top -1..1, together -1..11, which is size 12 and centre 5.
    move(*inner, 10);
    expect(world, 5, 12, "a grandchild moves");
    move(*top, -10);
    expect(world, 0, 22, "a child moves");
    // From here top has two parents, the world and the group. At -20 it covers -21..-19 along both
    // paths, and with inner up to 11 the world is 32 wide around -5.
    group->GetChildrenField().AddNode(top.Get());
    move(*top, -20);
    expect(world, -5, 32, "a child placed in a group too moves");
    world.GetChildren().RemoveNode(top.Get());
    // Only the path through the group is left, so the move must still reach the world by way of
    // it: -31..11, size 42, centre -10.
    move(*top, -30);
    expect(world, -10, 42, "the child left the top, stays in the group, moves");
    group->GetChildrenField().RemoveNode(inner.Get());
    world.GetChildren().AddNode(inner.Get());
    move(*inner, 30);
    expect(world, 0, 62, "a grandchild moved to the top moves");
    SPtr<RootNode> other(new RootNode(&env.registry, nullptr));
    other->GetChildren().AddNode(inner.Get());
    // The second world is brought up to date before the move, so that its result below depends on
    // the move being reported to both roots.
    other->UpdateBounds();
    move(*inner, 40);
    expect(world, 5, 72, "a child of two worlds moves");
    expect(*other, 40, 2, "in the other world");
    other->GetChildren().Clear();
    // Inner is back to one world, and its moves must keep reaching it: -31..51 is size 82 around
    // 10.
    move(*inner, 50);
    expect(world, 10, 82, "the other world let it go");
    group->GetChildrenField().Clear();
}
