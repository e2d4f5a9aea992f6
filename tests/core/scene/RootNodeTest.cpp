/*
 * Tests RootNode as the root of a scene: its bounds, viewpoints, contexts and avatar, and how a
 * SceneManagerBase moves roots between its slots. In the bounds tests a BoxNode is told its next
 * box or flags and marks itself; the root's UpdateBounds then has to take them over, and a
 * FullPass over the whole child list supplies the expected result. Most fixtures hang on a
 * Registry, which must be built before the roots that take its address and outlive them. Roots and
 * nodes are reference counted, so several tests drop a pointer on purpose to see who else holds
 * the object.
 */
#include "../names/NamesTestNodes.h"

#include "core/abstract/ScriptBase.h"
#include "core/nodetable/NodeData.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "core/scene/RootNode.h"
#include "core/scene/SceneManagerBase.h"
#include "runtime/Avatar.h"
#include "services/Registry.h"
#include "support/GrowthRatio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace core;

// A child with a type number and a box of its own. Like a group, it takes a new box and new subtree flags
// when its bounds are updated; a sticky one stays marked then, as a box that is not final yet does.
class BoxNode : public names_test::LeafNode {
public:
    // The current and the next box start out the same, so an update without an earlier Place
    // leaves the box as it was given here.
    BoxNode(RootContext* context, uint16_t type, Vec3<float> center = {}, Vec3<float> size = {})
        : LeafNode(context), m_center(center), m_size(size), m_nextCenter(center), m_nextSize(size) {
        SetNodeType(type);
    }
    void GetBBoxSize(Vec3<float>& size) const override { size = m_size; }
    void GetBBoxCenter(Vec3<float>& center) const override { center = m_center; }
    // Takes over the next box and flags and counts the call. It reports a change each time, even
    // when the box stays the same.
    bool UpdateBounds(bool = false) override {
        ++updates;
        m_center = m_nextCenter;
        m_size = m_nextSize;
        // The old flags go first, so that one no longer in nextFlags really disappears instead of
        // piling up.
        ClearFlags(kSubtreeFlags);
        SetFlags(nextFlags);
        // A sticky node keeps its marks, so the root has to come back to it in its next pass
        // without being told again.
        if (!sticky)
            ClearFlags(FlagChanged | FlagChildChanged);
        return true;
    }
    // The box the next update takes, announced as a change of the node itself.
    void Place(Vec3<float> center, Vec3<float> size) {
        PlaceQuietly(center, size);
        MarkChanged();
    }
    // Sets the next box without a mark. Until UpdateBounds runs, the getters still give the old
    // box, and nothing tells the root that a new one is waiting.
    void PlaceQuietly(Vec3<float> center, Vec3<float> size) {
        m_nextCenter = center;
        m_nextSize = size;
    }
    // Subtree flags the next update takes, announced as a change below the node.
    void Carry(uint8_t flags) {
        // The flags stay in nextFlags, so later updates set them again until another Carry
        // replaces them.
        nextFlags = flags;
        MarkChildChanged();
    }
    int updates = 0;
    uint8_t nextFlags = 0;
    bool sticky = false;

private:
    Vec3<float> m_center;
    Vec3<float> m_size;
    Vec3<float> m_nextCenter;
    Vec3<float> m_nextSize;
};

class TestScript : public ScriptBase {
public:
    using ScriptBase::ScriptBase;
    void Accept(NodeVisitorBase&) override {}
    void ConstAccept(ReadVisitorBase&) const override {}
    NodeField* GetField(uint16_t) override { return nullptr; }
    void SetField(uint16_t, NodeField*) override {}
    NodeData* GetNodeData() const override { return nullptr; }
    NodeBase* Clone(NodeField*, Namespace*) override { return nullptr; }
    // Counted so that a test can tell one initialization from none or two.
    void Initialize() override { ++initialized; }
    bool PrepareEvents() override { return false; }
    bool EventsProcessed() override { return false; }
    int initialized = 0;
};

// The avatar hooks do nothing, so what the tests see is the base class's handling of roots, scenes
// and the registry.
class TestSceneManager : public SceneManagerBase {
public:
    using SceneManagerBase::SceneManagerBase;
    void ActivateViewpoint(AvatarBase*, ViewpointBase*, ViewpointBase*) override {}
    void RebindViewpoint(AvatarBase*, ViewpointBase*) override {}
    void ApplyNavigationInfo(AvatarBase*, NavigationInfoBase*, NavigationInfoBase*) override {}
    void StraightenView(AvatarBase*) override {}
    void ResetView(AvatarBase*) override {}
    void MoveAvatar(AvatarBase*, const Vec3<float>&, const core::NavigationRotation&) override {}
};

// The child list holds its nodes by counted pointer, so a node passed straight from new belongs to
// the list alone.
void AddChild(RootNode& root, NodeBase* child) {
    root.GetChildren().AddNode(child);
}

TEST(RootNode, NavigableDependsOnTheTopLevelNodes) {
    struct Case {
        std::vector<uint16_t> children;
        bool navigable;
    };
    // A single child decides by its type: a layer or an ordered group leaves the scene without
    // navigation, a transform allows it. Two layers do allow it, so the rule is not that some
    // child must be something other than a layer.
    const Case cases[] = {
        {{}, false},
        {{NodeTypeLayer2D}, false},
        {{NodeTypeLayer3D}, false},
        {{NodeTypeOrderedGroup}, false},
        {{NodeTypeTransform}, true},
        {{NodeTypeLayer2D, NodeTypeLayer2D}, true},
    };
    Registry registry;
    for (const Case& c : cases) {
        SPtr<RootNode> root(new RootNode(&registry, nullptr));
        for (uint16_t type : c.children)
            AddChild(*root, new BoxNode(root.Get(), type));
        EXPECT_EQ(root->GetScene()->IsNavigable(), c.navigable) << c.children.size();
    }
}

TEST(RootNode, BoundsIgnoreChildrenWithoutSize) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    Vec3<float> size;
    Vec3<float> center;
    // A new root counts as changed, so the first update does its work and returns true even
    // without children; the box is then zero.
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    EXPECT_EQ(size, Vec3<float>());
    // Nothing changed since: no recomputation.
    EXPECT_FALSE(root->UpdateBounds());

    // The center lies far off on purpose: if this child counted, the root's center would leave the
    // origin.
    auto* empty = new BoxNode(root.Get(), NodeTypeTransform, {100, 100, 100}, {0, 0, 0});
    AddChild(*root, empty);
    // Adding to the list directly is followed by a mark on the root by hand, so that the next
    // update does not return early.
    root->MarkChildChanged();
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    root->GetBBoxCenter(center);
    EXPECT_EQ(size, Vec3<float>());
    EXPECT_EQ(center, Vec3<float>());

    AddChild(*root, new BoxNode(root.Get(), NodeTypeTransform, {0, 0, 0}, {2, 2, 2}));
    AddChild(*root, new BoxNode(root.Get(), NodeTypeTransform, {3, 0, 0}, {2, 2, 2}));
    root->MarkChildChanged();
    EXPECT_TRUE(root->UpdateBounds());
    root->GetBBoxSize(size);
    root->GetBBoxCenter(center);
    // Along x the boxes span -1 to 1 and 2 to 4, together -1 to 4: size 5 and center 1.5. Along y
    // and z both span -1 to 1, which gives 2 and 0. The empty child at 100 adds nothing.
    EXPECT_EQ(size, Vec3<float>(5, 2, 2));
    EXPECT_EQ(center, Vec3<float>(1.5f, 0, 0));
    EXPECT_EQ(root->GetScene()->GetCenter(), Vec3<float>(1.5f, 0, 0));
    // One update in each of the two passes since it was added. The second pass followed an edit of
    // the list and visited this child although it had not changed itself.
    EXPECT_EQ(empty->updates, 2);
    EXPECT_FALSE(root->HasFlag(NodeBase::FlagChanged | NodeBase::FlagChildChanged));
}

TEST(RootNode, ChildFlagsOfInterestRiseToTheRoot) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    auto* sensor = new BoxNode(root.Get(), NodeTypeTransform);
    // The flag is not on the child yet. It appears when the root's pass updates the child, and
    // must reach the root in that same pass.
    sensor->nextFlags = NodeBase::FlagEnvSensor;
    AddChild(*root, sensor);
    root->MarkChildChanged();
    root->UpdateBounds();
    EXPECT_TRUE(root->HasFlag(NodeBase::FlagEnvSensor));
    EXPECT_FALSE(root->HasFlag(NodeBase::FlagPreprocess));
}

// The box and flags a pass over every child of the list gives, each child updated first.
struct FullPass {
    explicit FullPass(RootNode& root) {
        bool any = false;
        Vec3<float> low;
        Vec3<float> high;
        for (const SPtr<NodeBase>& child : root.GetChildren().GetNodes()) {
            // A place in the list may hold no node; it adds neither box nor flags.
            if (!child)
                continue;
            child->UpdateBounds();
            // Collected before the size is looked at, since a child without a box still hands up
            // its flags, as d does in BoundsWorld.
            flags |= child->GetFlags() & NodeBase::kSubtreeFlags;
            Vec3<float> childSize;
            Vec3<float> childCenter;
            child->GetBBoxSize(childSize);
            child->GetBBoxCenter(childCenter);
            // A box is missing only when all three sizes are zero; a flat one, with a zero along
            // one axis, still counts.
            if (childSize.x == 0 && childSize.y == 0 && childSize.z == 0)
                continue;
            const Vec3<float> childLow = childCenter - childSize * 0.5f;
            const Vec3<float> childHigh = childCenter + childSize * 0.5f;
            // The first box is taken as it is. Merged with the zero start values instead, a single
            // box from 5 to 7 would come out as 0 to 7.
            if (!any) {
                low = childLow;
                high = childHigh;
                any = true;
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                // The order of the arguments matters for not-a-number. The comparison is then
                // false and min and max return their first argument, so such a value in the first
                // box stays to the end, while one in a later box is passed over. The root has to
                // give the same result in both cases.
                low[axis] = std::min(low[axis], childLow[axis]);
                high[axis] = std::max(high[axis], childHigh[axis]);
            }
        }
        // Without any box, size and center stay zero.
        if (any) {
            size = high - low;
            center = (low + high) * 0.5f;
        }
    }
    Vec3<float> size;
    Vec3<float> center;
    uint8_t flags = 0;
};

// Compares exactly, without a tolerance, and takes two not-a-number values as equal. Plain ==
// would fail there even when the root and the full pass agree.
bool SameValues(const Vec3<float>& a, const Vec3<float>& b) {
    for (int axis = 0; axis < 3; ++axis)
        if (!(a[axis] == b[axis] || (std::isnan(a[axis]) && std::isnan(b[axis]))))
            return false;
    return true;
}

std::string Described(const Vec3<float>& v) {
    return std::to_string(v.x) + " " + std::to_string(v.y) + " " + std::to_string(v.z);
}

// Six children: a b c around the origin, d without a box carrying a sensor, e above carrying one, f behind.
struct BoundsWorld {
    BoundsWorld() : root(new RootNode(&registry, nullptr)) {
        a = Add({0, 0, 0}, {2, 2, 2});
        b = Add({3, 0, 0}, {2, 2, 2});
        c = Add({-4, 1, 0}, {1, 1, 1});
        d = Add({9, 9, 9}, {0, 0, 0}, NodeBase::FlagEnvSensor);
        e = Add({0, 5, 0}, {1, 1, 1}, NodeBase::FlagEnvSensor);
        f = Add({0, 0, -3}, {1, 1, 1});
        // Settles the new children, so that a case starts with unmarked nodes and a known box: x
        // from -4.5 to 4, y from -1 to 5.5, z from -3.5 to 1. Each limit that a case moves inward
        // therefore has to be found anew among the other children.
        root->UpdateBounds();
    }
    // Makes a node but takes no hold on it; the step that asked for it has to place it in a list
    // or put it in a counted pointer.
    BoxNode* Make(Vec3<float> center, Vec3<float> size, uint8_t flags = 0) {
        auto* node = new BoxNode(root.Get(), NodeTypeTransform, center, size);
        node->nextFlags = flags;
        return node;
    }
    BoxNode* Add(Vec3<float> center, Vec3<float> size, uint8_t flags = 0) {
        BoxNode* node = Make(center, size, flags);
        root->GetChildren().AddNode(node);
        return node;
    }
    MFGenericNode& Children() { return root->GetChildren(); }
    // Comes before the roots: members are built in this order and destroyed in reverse, so the
    // registry is there when a root takes its address and is still there when the root goes.
    Registry registry;
    SPtr<RootNode> root;
    // Null except in the case that places one child in two roots.
    SPtr<RootNode> other;
    // These are plain pointers and hold nothing. Once a step takes a node's last place in the list
    // the node is gone, and later steps of that case must not use its pointer.
    BoxNode* a;
    BoxNode* b;
    BoxNode* c;
    BoxNode* d;
    BoxNode* e;
    BoxNode* f;
};

using BoundsStep = std::function<void(BoundsWorld&)>;

// The root numbers its updates in a byte: one child moves in every update and another only every 256th, so
// that its later moves fall on the number of its first one again.
std::vector<BoundsStep> MovesAcrossTheUpdateNumbers() {
    std::vector<BoundsStep> steps;
    for (int i = 0; i < 600; ++i) {
        // The steps run long after this loop has ended, so each lambda copies i instead of
        // referring to it.
        if (i % 256 == 0)
            steps.emplace_back([i](BoundsWorld& w) {
                // The child goes to z 12 at step 0, to -12 at step 256 and back to 12 at step 512.
                // Each of these moves changes the box, so a move that is missed shows at once.
                w.a->Place({0, 0, i % 512 == 0 ? 12.0f : -12.0f}, {2, 2, 2});
            });
        else
            steps.emplace_back([i](BoundsWorld& w) { w.b->Place({i % 2 ? 20.0f : 3.0f, 0, 0}, {2, 2, 2}); });
    }
    return steps;
}

// After each step of a case the root updates its bounds (the step's marks reach it; a step that only
// edits the list marks it as the scene-access calls do), and they must be those of a full pass.
TEST(RootNode, BoundsAfterEachChangeAreThoseOfAFullPass) {
    using Step = BoundsStep;
    // Being static, the constant can be named in the lambdas below, which capture nothing.
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"a child moves inside, then out beyond the others",
         {[](BoundsWorld& w) { w.b->Place({1, 0, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.b->Place({20, -7, 0}, {2, 2, 2}); }}},
        {"the children on the edge shrink, go empty and come back",
         {[](BoundsWorld& w) { w.e->Place({0, 1, 0}, {0.5f, 0.5f, 0.5f}); },
          [](BoundsWorld& w) { w.c->Place({-4, 1, 0}, {0, 0, 0}); },
          [](BoundsWorld& w) { w.f->Place({0, 0, 0}, {0, 0, 0}); },
          [](BoundsWorld& w) { w.c->Place({-6, 1, 0}, {1, 1, 1}); }}},
        {"every box goes, then one comes",
         {[](BoundsWorld& w) {
              // Child d is left out because it has no box to begin with. After this step no child
              // has one, so the root's box must fall back to zero; the next step gives d the only
              // one.
              for (BoxNode* node : {w.a, w.b, w.c, w.e, w.f})
                  node->Place({1, 1, 1}, {0, 0, 0});
          },
          [](BoundsWorld& w) { w.d->Place({9, 9, 9}, {1, 2, 3}); }}},
        {"the sensor flag leaves one carrier, then the last",
         {[](BoundsWorld& w) { w.d->Carry(0); }, [](BoundsWorld& w) { w.e->Carry(0); },
          [](BoundsWorld& w) { w.a->Carry(NodeBase::FlagPreprocess | NodeBase::FlagEnvSensor); },
          [](BoundsWorld& w) { w.a->Carry(NodeBase::FlagPreprocess); }}},
        {"a child held twice moves, then loses one place, then the other",
         {[](BoundsWorld& w) { w.Children().AddNode(w.b); },
          [](BoundsWorld& w) { w.b->Place({-30, 0, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.Children().RemoveNode(w.b); },
          [](BoundsWorld& w) { w.b->Place({30, 0, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.Children().RemoveNode(w.b); }}},
        // The list in the comments; a node that leaves it is gone.
        {"every kind of list edit, a move after each",
         {[](BoundsWorld& w) { w.Children().AddNode(w.Make({0, -10, 0}, {1, 1, 1})); }, // a b c d e f g
          [](BoundsWorld& w) { w.a->Place({0, 0, 12}, {1, 1, 1}); },
          [](BoundsWorld& w) {
              BoxNode* node = w.Make({11, 0, 0}, {1, 1, 1}, NodeBase::FlagPreprocess);
              // Sets the link to the list by hand as well as the place in it, since a mark climbs
              // from a node to the root through its parent links.
              node->AddParent(&w.Children());
              w.Children().InsertNode(node, 1); // a h b c d e f g
          },
          [](BoundsWorld& w) { w.c->Place({-9, 0, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.Children().Erase(1); }, // a b c d e f g
          [](BoundsWorld& w) { w.Children().SetNodeAt(0, w.Make({0, 0, -20}, {1, 1, 1})); }, // i b c d e f g
          [](BoundsWorld& w) { w.b->Place({5, 5, 5}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.Children().Resize(6); }, // i b c d e f
          [](BoundsWorld& w) { w.f->Place({-5, 5, 5}, {1, 1, 1}); },
          [](BoundsWorld& w) {
              // The new value shares e and f with the old one, so they must survive the change,
              // while i, b, c and d lose their last place.
              MFGenericNode other(nullptr);
              other.AddNode(w.Make({1, 2, 3}, {4, 4, 4}));
              other.AddNode(w.e);
              other.AddNode(w.f);
              w.Children().SetValueAndNotify(other); // j e f
          },
          [](BoundsWorld& w) { w.e->Place({0, 40, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) {
              // Nearly the same nodes in another order: j goes, and e and f trade places. The move
              // of f in the next step shows whether the root finds it where it now stands.
              MFGenericNode other(nullptr);
              other.AddNode(w.f);
              other.AddNode(w.e);
              w.Children().CopyValue(other); // f e
          },
          [](BoundsWorld& w) { w.f->Place({0, 0, 40}, {1, 1, 1}); },
          [](BoundsWorld& w) {
              MFGenericNode other(nullptr);
              other.AddNode(w.e);
              w.Children().Assign(other, nullptr); // a copy of e: none, as the fixture cannot copy
          },
          [](BoundsWorld& w) { w.Children().AddNode(w.Make({3, 3, 3}, {1, 1, 1})); },
          [](BoundsWorld& w) { w.Children().Clear(); },
          [](BoundsWorld& w) { w.Children().AddNode(w.Make({-3, 3, 3}, {1, 1, 1})); }}},
        {"a child marked, then removed and gone before the update",
         {[](BoundsWorld& w) {
              w.b->Place({50, 0, 0}, {1, 1, 1});
              // The list had the last hold on b, so the node is freed while its mark still waits
              // for the root's pass. Nothing may be read through its old address then.
              w.Children().RemoveNode(w.b);
          },
          [](BoundsWorld& w) { w.a->Place({0, 0, 0}, {1, 1, 1}); }}},
        {"a node linked to the list without a place in it, marked and gone before the update",
         {[](BoundsWorld& w) {
              SPtr<BoxNode> loose(w.Make({70, 0, 0}, {1, 1, 1}));
              loose->AddParent(&w.Children());
              // Clears whatever marks the new node has, so that Place marks it afresh and the mark
              // climbs through the link to the list.
              loose->UpdateBounds();
              loose->Place({80, 0, 0}, {1, 1, 1});
              // The node goes at the end of this step. It never had a place in the list, so its
              // box at 80 must not show in the root's bounds, and the pass must not touch it.
              loose->RemoveParent(&w.Children());
          }}},
        {"a child placed without a link moves",
         {[](BoundsWorld& w) { w.Children().NodeInsert(w.Make({0, 0, 6}, {1, 1, 1})); },
          [](BoundsWorld& w) {
              // Without a parent link this child's mark cannot climb. The move of a is what the
              // root hears of, yet it has to pick up the new box at z 60 in the same pass.
              static_cast<BoxNode*>(w.Children().GetNodes().back().Get())->Place({0, 0, 60}, {1, 1, 1});
              w.a->Place({0, 0, 0}, {1, 1, 1});
          }}},
        {"a child whose box is not final yet takes its box later",
         {[](BoundsWorld& w) {
              w.c->sticky = true;
              // Same box as before: what counts is the mark, which now outlives the update.
              w.c->Place({-4, 1, 0}, {1, 1, 1});
          },
          [](BoundsWorld& w) {
              // No mark is made for this move, so the one left on c from the step before has to
              // bring the root back to it.
              w.c->PlaceQuietly({-40, 1, 0}, {1, 1, 1});
              w.a->Place({0, 0, 0}, {1, 1, 1});
          },
          [](BoundsWorld& w) {
              // The coming update takes the box at -400 and at last clears the marks. The step
              // after this one then needs a new mark to be noticed.
              w.c->sticky = false;
              w.c->PlaceQuietly({-400, 1, 0}, {1, 1, 1});
              w.a->Place({0, 0, 0}, {3, 3, 3});
          },
          [](BoundsWorld& w) { w.c->Place({-4, 1, 0}, {1, 1, 1}); }}},
        {"more marks than children before an update",
         {[](BoundsWorld& w) {
              for (int i = 0; i < 20; ++i) {
                  w.a->Place({static_cast<float>(i), 0, 0}, {1, 1, 1});
                  // Clears a's marks, so that the next Place marks it again instead of finding it
                  // marked. With the move after the loop, a is marked 21 times before the root's
                  // pass, with just six children in the list.
                  w.a->UpdateBounds();
              }
              w.a->Place({-25, 0, 0}, {1, 1, 1});
          },
          [](BoundsWorld& w) { w.b->Place({25, 0, 0}, {1, 1, 1}); }}},
        {"a child placed in two roots",
         {[](BoundsWorld& w) {
              w.other = new RootNode(&w.registry, nullptr);
              w.other->GetChildren().AddNode(w.b);
              // Clears b's marks through the other root, so the move that follows makes a fresh
              // one, which both roots have to hear of.
              w.other->UpdateBounds();
              w.b->Place({0, 33, 0}, {1, 1, 1});
          },
          [](BoundsWorld& w) { w.Children().AddNode(w.Make({0, 0, 7}, {1, 1, 1})); },
          [](BoundsWorld& w) { w.b->Place({0, -33, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) {
              // The first root's pass has already taken this move and cleared b's marks. The other
              // root must still know that b changed, although the node itself no longer shows it.
              w.other->UpdateBounds();
              Vec3<float> center;
              w.other->GetBBoxCenter(center);
              // b is the only child there, so the root's center is simply that of b.
              EXPECT_EQ(center, Vec3<float>(0, -33, 0));
              // b keeps its place in the first root, which must still follow the move to y 44
              // after the other root has let go.
              w.other->GetChildren().Clear();
              w.b->Place({0, 44, 0}, {1, 1, 1});
          }}},
        {"not-a-number coordinates, first and later",
         {[](BoundsWorld& w) { w.a->Place({nan, 0, 0}, {2, 2, 2}); },
          [](BoundsWorld& w) { w.c->Place({-4, nan, 0}, {1, 1, 1}); },
          [](BoundsWorld& w) { w.a->Place({0, 0, 0}, {2, 2, 2}); },
          [](BoundsWorld& w) { w.c->Place({-4, 1, 0}, {1, 1, 1}); }}},
        {"moves across 600 updates", MovesAcrossTheUpdateNumbers()},
    };
    for (const Case& c : cases) {
        // Each case gets a world of its own, since its steps free nodes and leave edited lists
        // behind.
        BoundsWorld world;
        for (size_t step = 0; step < c.steps.size(); ++step) {
            c.steps[step](world);
            world.root->MarkChildChanged();
            ASSERT_TRUE(world.root->UpdateBounds());
            Vec3<float> size;
            Vec3<float> center;
            world.root->GetBBoxSize(size);
            world.root->GetBBoxCenter(center);
            // Built after the root's own update, because it updates the children too and so clears
            // their marks; made earlier, it would hide from the root what had changed.
            const FullPass full(*world.root);
            EXPECT_TRUE(SameValues(size, full.size))
                << c.name << ", step " << step << ": size " << Described(size) << ", full pass "
                << Described(full.size);
            EXPECT_TRUE(SameValues(center, full.center))
                << c.name << ", step " << step << ": center " << Described(center) << ", full pass "
                << Described(full.center);
            // The mask leaves out the root's other flags, which the full pass does not gather.
            EXPECT_EQ(world.root->GetFlags() & NodeBase::kSubtreeFlags, full.flags)
                << c.name << ", step " << step;
        }
    }
}

TEST(RootNode, APassVisitsOnlyTheChildrenMarkedSinceTheLast) {
    BoundsWorld world;
    std::vector<BoxNode*> children = {world.a, world.b, world.c, world.d, world.e, world.f};
    // The children were already updated when the world was built, so the counts are taken as
    // differences from here.
    std::vector<int> before;
    for (BoxNode* child : children)
        before.push_back(child->updates);
    world.b->Place({1, 1, 1}, {1, 1, 1});
    world.e->Carry(0);
    // Nothing marks the root by hand in this test: the marks of b and e have to climb to it on
    // their own.
    EXPECT_TRUE(world.root->HasFlag(NodeBase::FlagChildChanged));
    EXPECT_TRUE(world.root->UpdateBounds());
    // Places 1 and 4 are b, which moved, and e, which changed its flags. The other four must not
    // be updated at all.
    for (size_t i = 0; i < children.size(); ++i)
        EXPECT_EQ(children[i]->updates - before[i], (i == 1 || i == 4) ? 1 : 0) << i;
    EXPECT_FALSE(world.root->UpdateBounds());
}

TEST(RootNode, InlineSceneAnswersTheTopWorldAsTopContext) {
    Registry registry;
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    // The roots nest world, inlined, nested from the outside in; the second argument is the outer
    // context.
    SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
    SPtr<RootNode> nested(new RootNode(&registry, inlined.Get()));
    EXPECT_EQ(world->GetTopContext(), world.Get());
    EXPECT_EQ(nested->GetOuterContext(), inlined.Get());
    EXPECT_EQ(nested->GetTopContext(), world.Get());
    // Root and execution context stop at the nearest scene, here the node itself. Only the
    // question for the top context goes through to the world.
    EXPECT_EQ(nested->GetRootContext(false), nested.Get());
    EXPECT_EQ(nested->GetExecutionContext(true), nested.Get());
    EXPECT_EQ(nested->GetNamespace(true), nested->GetNamespace(false));
    EXPECT_EQ(nested->IsInProtoDefinition(), nullptr);
    EXPECT_EQ(nested->GetNodeData()->GetName(), "Root");
    // The root's own table carries no type number; the node itself is of the root type.
    EXPECT_EQ(nested->GetNodeData()->GetTypeNumber(), -1);
    EXPECT_EQ(nested->GetNodeType(), NodeTypeRootNode);
    EXPECT_EQ(nested->GetSceneNodes(), std::vector<NodeBase*>{nested.Get()});

    // An attached Inline scene leaves its outer context's children when it goes.
    world->AddChildContext(inlined.Get());
    inlined->AddChildContext(nested.Get());
    // Drops the only hold on the innermost root. Going from the inside out, each outer root is
    // still alive when the one within it signs off.
    nested = nullptr;
    EXPECT_TRUE(inlined->GetChildContexts().empty());
    inlined = nullptr;
    EXPECT_TRUE(world->GetChildContexts().empty());
}

TEST(RootNode, PointingSensorsMarkEveryOuterRoot) {
    Registry registry;
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
    SPtr<RootNode> other(new RootNode(&registry, world.Get()));
    // The mark goes from inlined up to world but not across to other, which shares the same outer
    // root.
    inlined->SetHasPointingSensors();
    EXPECT_TRUE(inlined->HasPointingSensors());
    EXPECT_TRUE(world->HasPointingSensors());
    EXPECT_FALSE(other->HasPointingSensors());
    inlined->AddDropSensor();
    inlined->RemoveDropSensor();
    // One removal more than there were adds: the unsigned count must stop at 0 instead of wrapping
    // around.
    inlined->RemoveDropSensor();
    EXPECT_EQ(inlined->GetDropSensorCount(), 0u);
}

TEST(RootNode, ViewpointsRegisterOnceAndGroupsHearOfRemovals) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));

    class GroupProbe : public BoxNode {
    public:
        using BoxNode::BoxNode;
        void UnregisterViewpoint(NodeBase* viewpoint) override { forgotten.push_back(viewpoint); }
        std::vector<NodeBase*> forgotten;
    };
    SPtr<GroupProbe> group(new GroupProbe(root.Get(), NodeTypeViewpointGroup));
    SPtr<BoxNode> viewpoint(new BoxNode(root.Get(), NodeTypeViewpoint));
    EXPECT_TRUE(root->RegisterViewpoint(group.Get()));
    EXPECT_TRUE(root->RegisterViewpoint(viewpoint.Get()));
    EXPECT_FALSE(root->RegisterViewpoint(viewpoint.Get()));
    // The scene's list also shows the group and the viewpoint, once each despite the second
    // registration.
    EXPECT_EQ(root->GetScene()->GetViewpoints().size(), 2u);
    root->UnregisterViewpoint(viewpoint.Get());
    EXPECT_EQ(root->GetViewpoints(), std::vector<NodeBase*>{group.Get()});
    // The group stays in the list itself and is told which viewpoint went, through its own
    // UnregisterViewpoint.
    EXPECT_EQ(group->forgotten, std::vector<NodeBase*>{viewpoint.Get()});
}

// The list keeps the order the viewpoints came in through removals and new arrivals, and every group still
// listed hears of each removal, in the list's order.
TEST(RootNode, ViewpointsKeepTheirOrderAndGroupsHearOfRemovalsInOrder) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    // All probes write to this one log, as pairs of group and viewpoint, which also shows which
    // group heard first. They keep a reference to it, so it is declared before them.
    std::vector<std::pair<NodeBase*, NodeBase*>> heard;
    class GroupProbe : public BoxNode {
    public:
        GroupProbe(RootContext* context, std::vector<std::pair<NodeBase*, NodeBase*>>& heard)
            : BoxNode(context, NodeTypeViewpointGroup), m_heard(heard) {}
        void UnregisterViewpoint(NodeBase* viewpoint) override { m_heard.emplace_back(this, viewpoint); }

    private:
        std::vector<std::pair<NodeBase*, NodeBase*>>& m_heard;
    };
    SPtr<BoxNode> v1(new BoxNode(root.Get(), NodeTypeViewpoint)), v2(new BoxNode(root.Get(), NodeTypeViewpoint)),
        v3(new BoxNode(root.Get(), NodeTypeViewpoint));
    SPtr<GroupProbe> g1(new GroupProbe(root.Get(), heard)), g2(new GroupProbe(root.Get(), heard));
    for (NodeBase* node : std::initializer_list<NodeBase*>{v1.Get(), g1.Get(), v2.Get(), g2.Get(), v3.Get()})
        EXPECT_TRUE(root->RegisterViewpoint(node));
    root->UnregisterViewpoint(v2.Get());
    EXPECT_EQ(root->GetViewpoints(), (std::vector<NodeBase*>{v1.Get(), g1.Get(), g2.Get(), v3.Get()}));
    EXPECT_EQ(heard, (std::vector<std::pair<NodeBase*, NodeBase*>>{{g1.Get(), v2.Get()}, {g2.Get(), v2.Get()}}));
    // Registered again after its removal, v2 counts as new and goes to the end.
    EXPECT_TRUE(root->RegisterViewpoint(v2.Get()));
    EXPECT_FALSE(root->RegisterViewpoint(v1.Get()));
    root->UnregisterViewpoint(g1.Get());
    // Drops whatever was heard while g1 itself was removed, so that the next check sees the
    // removal of v1 alone.
    heard.clear();
    root->UnregisterViewpoint(v1.Get());
    EXPECT_EQ(heard, (std::vector<std::pair<NodeBase*, NodeBase*>>{{g2.Get(), v1.Get()}}));
    // From v1 g1 g2 v3, v2 came back at the end, then g1 and v1 went: g2 v3 v2.
    EXPECT_EQ(root->GetScene()->GetViewpoints(), (std::vector<NodeBase*>{g2.Get(), v3.Get(), v2.Get()}));
    // A viewpoint that was never listed still reaches the groups, and changes nothing else.
    heard.clear();
    root->UnregisterViewpoint(v1.Get());
    // g2 is the only group still listed, so it alone hears of it.
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(root->GetViewpoints().size(), 3u);
}

// A world of many Viewpoints registers each as it is placed and takes each away when the scene goes.
TEST(RootNode, ManyViewpointsTakeTimeInProportion) {
    Registry registry;
    // Both orders are tried, since a list searched from one end would be quick for one of them and
    // slow for the other.
    for (const bool oldestFirst : {true, false}) {
        const double growth = growthtest::GrowthRatio(
            [&](int size) {
                const auto count = static_cast<size_t>(size);
                SPtr<RootNode> root(new RootNode(&registry, nullptr));
                std::vector<SPtr<BoxNode>> viewpoints;
                for (size_t i = 0; i < count; ++i) {
                    viewpoints.emplace_back(new BoxNode(root.Get(), NodeTypeViewpoint));
                    root->RegisterViewpoint(viewpoints.back().Get());
                }
                // Makes sure the whole number was listed before the removals start; with an empty
                // list they would prove nothing.
                ASSERT_EQ(root->GetViewpoints().size(), count);
                if (!oldestFirst)
                    std::reverse(viewpoints.begin(), viewpoints.end());
                for (const SPtr<BoxNode>& viewpoint : viewpoints)
                    root->UnregisterViewpoint(viewpoint.Get());
                EXPECT_TRUE(root->GetViewpoints().empty());
            },
            2000, 16000);
        // Eight times the viewpoints should take about 8 times as long; work that grows with the
        // square would take about 64 times.
        EXPECT_LT(growth, 24) << (oldestFirst ? "oldest" : "newest") << " first";
    }
}

TEST(RootNode, StateCreatedNodesAndAvatar) {
    Registry registry;
    // Has to come before the root is made, since a root asks for its avatar while it is being
    // built.
    Avatar::RegisterFactory(registry);
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    EXPECT_EQ(root->GetState(), RootNode::StateCachesBuilt);
    root->SetState(RootNode::StateParsing);
    EXPECT_EQ(root->GetState(), RootNode::StateParsing);

    SPtr<BoxNode> made(new BoxNode(root.Get(), NodeTypeTransform));
    root->AddCreatedNode(made.Get());
    BoxNode* raw = made.Get();
    // Gives up the test's own hold, so the node must be kept alive by the list of created nodes.
    made = nullptr;
    EXPECT_EQ(root->GetCreatedNodes().GetNode(0), raw);

    ASSERT_NE(root->GetAvatar(), nullptr);
    // The cast relies on the factory registered above, which supplies Avatar objects.
    EXPECT_EQ(static_cast<Avatar*>(root->GetAvatar())->GetScene(), root->GetScene());
    EXPECT_EQ(root->GetAvatars(), std::vector<AvatarBase*>{root->GetAvatar()});
    EXPECT_EQ(root->GetScene()->GetOwnerNode(), root.Get());
    EXPECT_EQ(root->GetScene()->GetAvatar(), root->GetAvatar());
}

// Nodes held past their world (a page or a Java object still holds them) reach nothing of it: no root
// context, browser or execution context, and they go without touching it. The world's own nodes named
// it while it lived.
TEST(RootNode, NodesThatOutliveTheirWorldFindNoContext) {
    Registry registry;
    SPtr<RootNode> root(new RootNode(&registry, nullptr));
    SPtr<BoxNode> child(new BoxNode(root.Get(), NodeTypeTransform));
    // Links the child to the list without giving it a place there, so the test has the only hold
    // and the child can outlive the root.
    child->AddParent(&root->GetChildren());
    SPtr<TestScript> script(new TestScript(root.Get()));
    // Takes its context from another node rather than from the root directly, as a node made later
    // by a script would.
    SPtr<BoxNode> later(new BoxNode(script->GetRootContext(false), NodeTypeTransform));
    EXPECT_EQ(child->GetRootContext(false), root.Get());
    EXPECT_EQ(child->GetBrowserContext(), &registry);
    EXPECT_EQ(child->GetExecutionContext(true), root.Get());
    EXPECT_EQ(later->GetRootContext(false), root.Get());
    // The list belongs to the root and goes with it, so the link has to be undone while the list
    // still exists.
    child->RemoveParent(&root->GetChildren());
    root = nullptr;
    for (NodeBase* node : std::vector<NodeBase*>{child.Get(), script.Get(), later.Get()}) {
        EXPECT_EQ(node->GetRootContext(false), nullptr);
        EXPECT_EQ(node->GetBrowserContext(), nullptr);
        EXPECT_EQ(node->GetExecutionContext(true), nullptr);
        EXPECT_EQ(node->GetNamespace(true), nullptr);
        EXPECT_EQ(node->IsInProtoDefinition(), nullptr);
    }
    // A node made now for one of them stands alone as well.
    SPtr<BoxNode> orphan(new BoxNode(later->GetRootContext(false), NodeTypeTransform));
    EXPECT_EQ(orphan->GetRootContext(false), nullptr);
    // The world is gone by now, so the nodes have to be destroyed without a context to sign off
    // from.
    script = nullptr;
    child = nullptr;
}

TEST(RootNode, AvatarComesFromTheBrowsersFactoryAndIsMissingWithoutOne) {
    Registry registry;
    std::vector<std::pair<RootNode*, SceneBase*>> asked;
    // Notes who asks, so the test can see that one new root makes one request and passes itself
    // and its own scene.
    registry.SetAvatarFactory([&asked](RootNode* root, SceneBase* scene) -> std::unique_ptr<AvatarBase> {
        asked.emplace_back(root, scene);
        return std::make_unique<Avatar>(root, scene);
    });
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, world.Get());
    EXPECT_EQ(asked[0].second, world->GetScene());
    ASSERT_NE(world->GetAvatar(), nullptr);

    // Without a factory a world goes without an avatar, and making it current still works.
    registry.SetAvatarFactory(nullptr);
    TestSceneManager manager(&registry);
    // Activating a world picks a navigation mode for it, so the type is registered before the
    // scene is made current.
    registry.RegisterNavigationType("WALK", true, true, false);
    SPtr<RootNode> bare(new RootNode(&registry, nullptr));
    EXPECT_EQ(bare->GetAvatar(), nullptr);
    EXPECT_EQ(bare->GetScene()->GetAvatar(), nullptr);
    EXPECT_TRUE(bare->GetAvatars().empty());
    // A transform makes the scene navigable, so that it is published as the navigation scene even
    // though it has no avatar.
    AddChild(*bare, new BoxNode(bare.Get(), NodeTypeTransform));
    manager.SetPendingRoot(bare.Get());
    manager.ActivateLoadedScene();
    EXPECT_EQ(manager.GetCurrentRoot(), bare.Get());
    EXPECT_EQ(registry.GetNavigationScene(), bare->GetScene());
    // Still the one request of the first world: after the factory was taken away, nothing called
    // it.
    EXPECT_EQ(asked.size(), 1u);
    manager.Reset();
}

struct SceneManagerTest : ::testing::Test {
    // The factory is registered before any test makes a root, or the roots would have no avatar
    // whose navigation mode could be checked. The manager takes the registry's address, so the
    // registry is declared first.
    SceneManagerTest() : manager(&registry) {
        Avatar::RegisterFactory(registry);
        walk = registry.RegisterNavigationType("WALK", true, true, false);
        examine = registry.RegisterNavigationType("EXAMINE", false, false, false);
    }
    Registry registry;
    TestSceneManager manager;
    int16_t walk = -1;
    int16_t examine = -1;
};

TEST_F(SceneManagerTest, ResetKeepsTheViewportSizeInTheNewEmptyScene) {
    manager.CreateEmptyScene();
    manager.GetCurrentRoot()->GetScene()->SetViewport(3, 4, 640, 480);
    // Held, so that the new root cannot take the address of the one Reset frees.
    SPtr<RootNode> before(manager.GetCurrentRoot());
    // Replaces the current root by a new empty one; the viewport size has to be read from the old
    // scene before that goes.
    manager.Reset();
    ASSERT_NE(manager.GetCurrentRoot(), nullptr);
    EXPECT_NE(manager.GetCurrentRoot(), before.Get());
    SceneBase* scene = manager.GetCurrentRoot()->GetScene();
    EXPECT_EQ(scene->GetViewportWidth(), 640);
    EXPECT_EQ(scene->GetViewportHeight(), 480);
    EXPECT_EQ(registry.GetCurrentScene(), scene);
    // An empty scene is not navigable: no navigation scene is published.
    EXPECT_EQ(registry.GetNavigationScene(), nullptr);
    // The new root is the only one the manager keeps. The old one lives on just through the test's
    // pointer.
    EXPECT_EQ(manager.GetKeptRootCount(), 1u);
    // The empty scene was made without naming a mode, and ends up in walk.
    EXPECT_EQ(manager.GetCurrentRoot()->GetAvatar()->GetNavigationMode(), walk);
}

TEST_F(SceneManagerTest, ActivatedWorldStartsInItsFilesNavigationMode) {
    // True selects walk and false selects examine when the world is activated.
    for (bool vrml : {true, false}) {
        SPtr<RootNode> world(new RootNode(&registry, nullptr));
        world->SetNavigationDefault(vrml);
        // Without this child the scene would not be navigable and would not be published as the
        // navigation scene.
        AddChild(*world, new BoxNode(world.Get(), NodeTypeTransform));
        manager.SetPendingRoot(world.Get());
        // The round before left this set, so it is cleared to show that this activation sets it
        // again.
        registry.sceneChanged = false;
        manager.ActivateLoadedScene();
        EXPECT_EQ(manager.GetCurrentRoot(), world.Get());
        // Activation empties the pending slot, as the root has become the current one.
        EXPECT_EQ(manager.GetPendingRoot(), nullptr);
        EXPECT_EQ(world->GetAvatar()->GetNavigationMode(), vrml ? walk : examine);
        EXPECT_EQ(registry.GetNavigationScene(), world->GetScene());
        EXPECT_TRUE(registry.sceneChanged);
    }
}

TEST_F(SceneManagerTest, LoadingSceneStaysInItsSlot) {
    manager.CreateEmptyScene();
    manager.GetCurrentRoot()->GetScene()->SetViewportSize(800, 600);
    SPtr<RootNode> loading(new RootNode(&registry, nullptr));
    SPtr<TestScript> script(new TestScript(loading.Get()));
    loading->QueueScript(script.Get());
    manager.SetLoadingRoot(loading.Get());
    manager.ShowLoadingScene();
    // Showing the scene runs the scripts queued in it, each one once.
    EXPECT_EQ(script->initialized, 1);
    EXPECT_EQ(manager.GetCurrentRoot(), loading.Get());
    // Unlike a pending root, a loading root keeps its slot while it is also the current one, so it
    // can be shown again.
    EXPECT_EQ(manager.GetLoadingRoot(), loading.Get());
    // The width was set on the empty scene shown before, and is handed to the scene that replaces
    // it.
    EXPECT_EQ(loading->GetScene()->GetViewportWidth(), 800);

    SPtr<RootNode> next(new RootNode(&registry, nullptr));
    manager.SetCurrentScene(next.Get());
    EXPECT_EQ(manager.GetCurrentRoot(), next.Get());
    // The size travels on from scene to scene: from the empty one to the loading one and from
    // there to this one.
    EXPECT_EQ(next->GetScene()->GetViewportHeight(), 600);
    // Asked twice, the manager must give the same root both times instead of making a new one for
    // each call.
    EXPECT_EQ(manager.GetPrototypesRoot(), manager.GetPrototypesRoot());
}

TEST_F(SceneManagerTest, OnlyTheNavigatedWorldsDestructionClearsTheNavigationScene) {
    SPtr<RootNode> world(new RootNode(&registry, nullptr));
    AddChild(*world, new BoxNode(world.Get(), NodeTypeTransform));
    manager.SetPendingRoot(world.Get());
    manager.ActivateLoadedScene();
    ASSERT_EQ(registry.GetNavigationScene(), world->GetScene());

    // An Inline scene, a scene built from a string and the loading scene come and go.
    {
        // The three roots go at different times: this one at the end of the block, the loading
        // root when its slot is emptied below, while the kept one stays with the manager until
        // later. None of this may disturb the published navigation scene.
        SPtr<RootNode> inlined(new RootNode(&registry, world.Get()));
        SPtr<RootNode> fromString(new RootNode(&registry, nullptr));
        manager.KeepRoot(fromString.Get());
        SPtr<RootNode> loading(new RootNode(&registry, nullptr));
        manager.SetLoadingRoot(loading.Get());
    }
    manager.SetLoadingRoot(nullptr);
    EXPECT_EQ(registry.GetNavigationScene(), world->GetScene());

    // The manager still holds the world as its current root, so the world survives this line and
    // goes in Reset.
    world = nullptr;
    manager.Reset();
    // The empty scene that takes over is not navigable, so nothing replaces the entry that the
    // world's end has cleared.
    EXPECT_EQ(registry.GetNavigationScene(), nullptr);
}

} // namespace
