/*
 * Checks how Billboard, Collision and LOD nodes work out their bounds, take field values and, for
 * LOD, pick a level. Child boxes come from groups whose bbox fields are written in place, while
 * env.Set delivers a value to a field by name. An in-place write does not go through that
 * delivery, so some tests mark the node themselves before they call UpdateBounds and read the box
 * back through SizeOf and CenterOf. The LOD tests share LodEnv, which holds the level children it
 * creates.
 */
#include "StructureTestEnv.h"

#include "core/abstract/EventLog.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/structure/Billboard.h"
#include "nodes/structure/Collision.h"
#include "nodes/structure/Group.h"
#include "nodes/structure/LOD.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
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

// The group gets no children, so these two fields alone decide its box.
SPtr<Group> BoxChild(StructureTestEnv& env, V center, V size) {
    SPtr<Group> box = env.Make<Group>("Group");
    box->GetBboxCenterField().GetValue() = center;
    box->GetBboxSizeField().GetValue() = size;
    return box;
}

std::unique_ptr<MFGenericNode> ListOf(std::initializer_list<NodeBase*> nodes) {
    auto list = std::make_unique<MFGenericNode>(nullptr);
    for (NodeBase* node : nodes)
        list->AddNode(node);
    return list;
}

TEST(BillboardTest, CubeBoxAroundTheChildren) {
    StructureTestEnv env;
    SPtr<Billboard> node = env.Make<Billboard>("Billboard");
    EXPECT_EQ(node->axisOfRotation.GetValue(), V(0, 1, 0));
    SPtr<Group> cube = BoxChild(env, {1, 2, 3}, {1, 1, 1});
    node->GetChildrenField().AddNode(cube.Get());
    EXPECT_TRUE(node->UpdateBounds());
    // A unit cube has the diagonal sqrt(1 + 1 + 1). A cube with that edge around the same center
    // covers the child in every orientation about it.
    const float root3 = std::sqrt(3.0f);
    EXPECT_EQ(CenterOf(*node), V(1, 2, 3));
    EXPECT_FLOAT_EQ(SizeOf(*node).x, root3);
    EXPECT_FLOAT_EQ(SizeOf(*node).y, root3);
    EXPECT_FLOAT_EQ(SizeOf(*node).z, root3);

    // The axis is read every frame: no change mark.
    SF<V> axis(V(0, 0, 1));
    env.Set(*node, "axisOfRotation", axis);
    EXPECT_FALSE(node->HasFlag(NodeBase::FlagChanged));

    // A given box becomes a cube of its diagonal too; without a change mark the answer is false.
    node->GetBboxSizeField().GetValue() = {2, 3, 6};
    // The diagonal of 2 x 3 x 6 is sqrt(4 + 9 + 36) = 7. The new size is stored although
    // UpdateBounds answers false, so false does not mean that the box stayed the same.
    node->MarkChildChanged();
    EXPECT_FALSE(node->UpdateBounds());
    EXPECT_EQ(SizeOf(*node), V(7, 7, 7));
    node->MarkChanged();
    EXPECT_TRUE(node->UpdateBounds());
}

TEST(CollisionTest, FieldsOldNameAndCollideTime) {
    StructureTestEnv env;
    SPtr<Collision> node = env.Make<Collision>("Collision");
    EXPECT_TRUE(node->enabled.GetValue());
    EXPECT_TRUE(node->isPickable.GetValue());
    EXPECT_FALSE(node->isActive.GetValue());
    EXPECT_EQ(node->collideTime.GetValue(), 0.0);
    // Both names must resolve to one index, so a value sent to the old name lands in the same
    // field and its event carries the label "enabled".
    EXPECT_EQ(node->GetFieldIndex("collide"), node->GetFieldIndex("enabled"));

    test::EventLog log;
    log.Watch(node->enabled, "enabled");
    log.Watch(node->collideTime, "collideTime");
    SF<bool> off(false);
    env.Set(*node, "collide", off);
    EXPECT_FALSE(node->enabled.GetValue());
    node->SetCollideTime(12.5);
    EXPECT_EQ(node->collideTime.GetValue(), 12.5);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"enabled", "collideTime"}));
}

TEST(CollisionTest, ProxyTakesPartInTheBox) {
    StructureTestEnv env;
    SPtr<Collision> node = env.Make<Collision>("Collision");
    SPtr<Group> stand = BoxChild(env, {0, 0, 0}, {2, 2, 2});
    stand->SetFlags(NodeBase::FlagEnvSensor);
    SFGenericNode value(nullptr);
    value.SetNode(stand.Get());
    env.Set(*node, "proxy", value);
    EXPECT_EQ(node->proxy.GetNode(), stand.Get());
    // A proxy alone, without children, gives the box.
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_EQ(SizeOf(*node), V(2, 2, 2));

    SPtr<Group> child = BoxChild(env, {4, 0, 0}, {2, 2, 2});
    node->GetChildrenField().AddNode(child.Get());
    // The child was added to the field in place, so the change is marked by hand. On x the proxy
    // spans -1 to 1 and the child 3 to 5; together they span -1 to 5, which is 6 wide around 2.
    node->MarkChildChanged();
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_EQ(SizeOf(*node), V(6, 2, 2));
    EXPECT_EQ(CenterOf(*node), V(2, 0, 0));

    // A proxy outside the child category is refused.
    SPtr<NodeBase> material(new StandInNode(&env.context, NodeTypeMaterial));
    // The check asks only that the material was not stored; it does not say what the field holds
    // afterwards.
    SFGenericNode wrong(nullptr);
    wrong.SetNode(material.Get());
    env.Set(*node, "proxy", wrong);
    EXPECT_NE(node->proxy.GetNode(), material.Get());
}

// Every MakeLod call appends to levels, so an index into it equals the child index only for the
// first LOD made in an environment.
struct LodEnv : StructureTestEnv {
    SPtr<LOD> MakeLod(int children, std::vector<float> ranges) {
        SPtr<LOD> node = Make<LOD>("LOD");
        node->range.GetValue() = std::move(ranges);
        auto list = std::make_unique<MFGenericNode>(nullptr);
        for (int i = 0; i < children; ++i) {
            // The width is the level index plus one, so a box 3 wide points to level 2.
            levels.push_back(BoxChild(*this, {0, 0, 0}, {float(i + 1), 1, 1}));
            list->AddNode(levels.back().Get());
        }
        // Sent under the name "level", the nodes arrive in the children field, whose count the
        // first LOD test checks.
        Set(*node, "level", *list);
        return node;
    }
    std::vector<SPtr<Group>> levels;
};

TEST(LODTest, LevelByDistanceAndFrameRate) {
    LodEnv env;
    SPtr<LOD> three = env.MakeLod(3, {10, 20});
    ASSERT_EQ(three->GetChildrenField().GetCount(), 3u);
    SPtr<LOD> two = env.MakeLod(2, {10, 20});
    struct Case {
        LOD* node;
        float distance;
        int32_t level;
    };
    // A distance equal to a range belongs to the farther level: 10 gives level 1, not 0. With two
    // children, distance 25 would give level 2 and is held at the last child, 1.
    for (const Case& c : {Case{three.Get(), 5, 0}, Case{three.Get(), 15, 1}, Case{three.Get(), 25, 2},
                          Case{three.Get(), 10, 1}, Case{two.Get(), 25, 1}}) {
        SCOPED_TRACE(c.distance);
        EXPECT_EQ(c.node->ChooseLevel({0, 0, c.distance}, 0), c.level);
    }
    // Distances are measured from center, or from bboxCenter when asked.
    three->center.GetValue() = {0, 0, 100};
    EXPECT_EQ(three->ChooseLevel({0, 0, 105}, 0), 0);
    // From center the viewer is 5 away, which gives level 0. From bboxCenter, still at the origin,
    // it is 105 away, past both ranges, which gives level 2.
    three->useBBoxCenter.GetValue() = true;
    EXPECT_EQ(three->ChooseLevel({0, 0, 105}, 0), 2);

    // Without ranges the performance level picks the child, clamped to the last one.
    SPtr<LOD> byRate = env.MakeLod(3, {});
    EXPECT_EQ(byRate->ChooseLevel({}, 1), 1);
    EXPECT_EQ(byRate->ChooseLevel({}, 7), 2);
    // With no children there is no last level to clamp to, so the answer is -1.
    EXPECT_EQ(env.MakeLod(0, {})->ChooseLevel({}, 0), -1);
    struct Rate {
        int32_t level;
        float fps;
        int32_t next;
    };
    // Rates from 15 to 25, both ends included, keep the level. A slower rate raises it by one and
    // a faster one lowers it by one, within 0 and 10: level 10 stays at 5 fps and level 0 stays at
    // 60 fps.
    for (const Rate& r : {Rate{3, 10, 4}, Rate{3, 30, 2}, Rate{3, 20, 3}, Rate{10, 5, 10}, Rate{0, 60, 0},
                          Rate{3, 15, 3}, Rate{3, 25, 3}}) {
        SCOPED_TRACE(r.fps);
        EXPECT_EQ(LOD::AdjustPerformanceLevel(r.level, r.fps), r.next);
    }
}

TEST(LODTest, LevelChangedOnlyWhenTheShownLevelMoves) {
    LodEnv env;
    SPtr<LOD> node = env.MakeLod(3, {10, 20});
    std::vector<int32_t> seen;
    // A listener reading the level back when the event arrives must not find the lock taken.
    struct Reader : Route {
        Reader(LOD& node, std::vector<int32_t>& seen) : m_node(node), m_seen(seen) {
            m_sourceField = &node.levelChanged;
            node.levelChanged.AddRoute(this);
        }
        // Reads the node rather than the event value, so the node must hold the new level before
        // levelChanged is sent. Sent too early, the events would record the previous levels.
        void Queue() override { m_seen.push_back(m_node.GetLevel()); }
        LOD& m_node;
        std::vector<int32_t>& m_seen;
    };
    new Reader(*node, seen);
    // Showing level 0 first sends nothing, and neither does repeating level 1, so four calls give
    // two events.
    node->ShowLevel(0);
    node->ShowLevel(1);
    node->ShowLevel(1);
    node->ShowLevel(2);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(node->levelChanged.GetValue(), 2);
}

TEST(LODTest, LevelStatesAndBounds) {
    LodEnv env;
    SPtr<LOD> node = env.MakeLod(3, {10});
    // No level ready: the box is the cube of the range around center.
    EXPECT_TRUE(node->UpdateBounds());
    // A range of 10 reaches 10 to each side of center, hence an edge of 20.
    EXPECT_EQ(SizeOf(*node), V(20, 20, 20));
    EXPECT_EQ(CenterOf(*node), V(0, 0, 0));
    EXPECT_EQ(node->FindReadyLevel(0), -1);

    node->SetLevelState(2, LOD::LevelReady);
    EXPECT_TRUE(node->HasFlag(NodeBase::FlagChanged));
    // The search runs upward from the given level: from 0 it passes two unready levels and finds
    // 2, while 3 is already past the last child.
    EXPECT_EQ(node->FindReadyLevel(0), 2);
    EXPECT_EQ(node->FindReadyLevel(3), -1);
    // The change flag from SetLevelState is still set, so clearing the ranges in place needs no
    // mark of its own. The box now comes from ready level 2.
    node->range.GetValue().clear();
    EXPECT_TRUE(node->UpdateBounds());
    EXPECT_EQ(SizeOf(*node), V(3, 1, 1));

    // New children start unready; out-of-range levels read as none.
    auto fewer = ListOf({env.levels[0].Get(), env.levels[1].Get()});
    // Replacing the children drops the stored states, so the earlier ready mark cannot carry over
    // to a different child.
    env.Set(*node, "children", *fewer);
    EXPECT_EQ(node->GetLevelState(1), LOD::LevelNone);
    EXPECT_EQ(node->GetLevelState(5), LOD::LevelNone);
    EXPECT_EQ(node->FindReadyLevel(0), -1);
    // Index 7 has no child, so the call must neither store a state nor make a level findable.
    node->SetLevelState(7, LOD::LevelReady);
    EXPECT_EQ(node->FindReadyLevel(0), -1);
}

} // namespace
