/*
 * Checks the CAD grouping nodes: their field tables and type codes, which children they accept,
 * and how they compute their boxes. Nodes are made by class name and fed through Set by field
 * name, then UpdateBounds runs and BoxOf reads the result. A declared box takes the place of the
 * one gathered from children, and a part also passes its box through its placement.
 * SceneWalkChildren shows which children a layer or face hands to the render, pick and bind walks.
 * Most tests loop over rows of input and expected result, with SCOPED_TRACE naming the failing
 * row.
 */
#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/SF.h"
#include "core/math/Rotation4.h"
#include "core/math/Vec3.h"
#include "core/nodefields/MFGenericNode.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "core/nodetable/NodeCategories.h"
#include "core/nodetable/NodeTypeNumbers.h"
#include "nodes/BuiltInNodeClasses.h"
#include "nodes/structure/CADFace.h"
#include "nodes/structure/CADLayer.h"
#include "nodes/structure/CADPart.h"
#include "nodes/structure/SceneWalkChildren.h"
#include "support/EventLog.h"
#include "support/NodeTestEnv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace core {
namespace {

using V3 = Vec3<float>;
namespace F = FieldCode;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;

// One expected line of a node's field table. Its place in the row's list is the field index, so
// order matters as much as content.
struct Entry {
    const char* name;
    int type;
    int access;
};

struct CadNodesTest : ::testing::Test {
    testsupport::NodeTestEnv env{BuiltInNodeClasses()};

    // A shape standing for a child with the given box.
    SPtr<NodeBase> Box(const V3& center, const V3& size) {
        // The box is declared on the shape itself, so no geometry is needed and BoxOf values can
        // be worked out by hand.
        SPtr<NodeBase> shape = env.Make("Shape");
        SF<V3> c(center);
        SF<V3> s(size);
        env.Set(*shape, "bboxCenter", c);
        env.Set(*shape, "bboxSize", s);
        return shape;
    }

    // Goes through Set like any other field value, so whatever a node does on receiving bboxCenter
    // or bboxSize happens here too.
    static void Declare(NodeBase& node, const V3& center, const V3& size) {
        SF<V3> c(center);
        SF<V3> s(size);
        testsupport::NodeTestEnv::Set(node, "bboxCenter", c);
        testsupport::NodeTestEnv::Set(node, "bboxSize", s);
    }

    // The order is center, then size, and the expected pairs in the tests must be built the same
    // way.
    static std::pair<V3, V3> BoxOf(const NodeBase& node) {
        V3 center;
        V3 size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        return {center, size};
    }
};

TEST_F(CadNodesTest, TablesTypeCodesAndCategories) {
    const std::vector<Entry> children = {
        {"addChildren", F::MFNode, kIn}, {"removeChildren", F::MFNode, kIn}, {"children", F::MFNode, kInOut}};
    const std::vector<Entry> bounds = {{"bboxCenter", F::SFVec3f, kInit}, {"bboxSize", F::SFVec3f, kInit}};
    // Both lists are taken by value, so children can be reused for several rows. The two bounds
    // entries always come last.
    auto join = [&](std::vector<Entry> head, std::vector<Entry> middle) {
        head.insert(head.end(), middle.begin(), middle.end());
        head.insert(head.end(), bounds.begin(), bounds.end());
        return head;
    };
    struct Row {
        const char* node;
        int number;
        std::vector<Entry> entries;
        std::vector<int> types;
        bool in2D;
    };
    // The types lists are compared as whole vectors, so the order of the codes counts: CADFace
    // starts with 33 where the other rows start with 4. CADPart is the one row not accepted as a
    // 2D child.
    const std::vector<Row> rows = {
        {"CADAssembly",
         17,
         join(children, {{"name", F::SFString, kInOut}, {"metadata", F::SFNode, kInOut}}),
         {4, 33, 6, 21, 43},
         true},
        {"CADFace",
         18,
         join({{"shape", F::SFNode, kInOut}},
              {{"name", F::SFString, kInOut}, {"metadata", F::SFNode, kInOut}}),
         {33, 6, 43, 4},
         true},
        {"CADLayer",
         19,
         join(children, {{"name", F::SFString, kInOut},
                         {"visible", F::MFBool, kInOut},
                         {"metadata", F::SFNode, kInOut}}),
         {4, 33, 6, 21},
         true},
        {"CADPart",
         20,
         join({children[0],
               children[1],
               {"center", F::SFVec3f, kInOut},
               children[2],
               {"rotation", F::SFRotation, kInOut},
               {"scale", F::SFVec3f, kInOut},
               {"scaleOrientation", F::SFRotation, kInOut},
               {"translation", F::SFVec3f, kInOut}},
              {{"name", F::SFString, kInOut}, {"metadata", F::SFNode, kInOut}}),
         {4, 33, 6, 21, 43},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.node);
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        EXPECT_EQ(node->GetNodeType(), row.number);
        const NodeData* data = node->GetNodeData();
        // Stops the test on a count mismatch, because the loop below uses the expected count to
        // index the node's own table.
        ASSERT_EQ(data->GetEntryCount(), row.entries.size());
        for (size_t i = 0; i < row.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            EXPECT_EQ(entry->GetName(), row.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), row.entries[i].type) << row.entries[i].name;
            EXPECT_EQ(entry->GetAccessCode(), row.entries[i].access) << row.entries[i].name;
            // Each table entry must also have a live field behind it at the same index.
            ASSERT_NE(node->GetField(static_cast<uint16_t>(i)), nullptr) << row.entries[i].name;
        }
        EXPECT_TRUE(env.Get(*node, "name")->Equals(SF<std::string>()));
        // This is the size of a box nobody has declared; UpdateBounds then works from the children
        // instead.
        EXPECT_TRUE(env.Get(*node, "bboxSize")->Equals(SF<V3>(V3(-1, -1, -1))));
        std::vector<int> types;
        node->GetTypes(types);
        EXPECT_EQ(types, row.types);
        for (int code : row.types)
            EXPECT_TRUE(node->IsOfType(code)) << code;
        EXPECT_FALSE(node->IsOfType(55));
        EXPECT_TRUE(NodeCategoryAccepts(NodeCategoryChildren, row.number));
        EXPECT_EQ(NodeCategoryAccepts(NodeCategoryChildren2D, row.number), row.in2D);
    }
    SPtr<CADPart> part = env.Make<CADPart>("CADPart");
    // Scale starts at one on each axis and both rotations have angle 0, so a fresh part leaves its
    // children's box where it is.
    EXPECT_EQ(part->scale.GetValue(), V3(1, 1, 1));
    EXPECT_EQ(part->rotation.GetValue(), Rotation4<float>(0, 0, 1, 0));
    EXPECT_EQ(part->scaleOrientation.GetValue(), Rotation4<float>(0, 0, 1, 0));
}

TEST_F(CadNodesTest, LayerLeavesHiddenChildrenOutOfBoxAndWalks) {
    struct Row {
        std::vector<bool> visible;
        bool declared;
        V3 center;
        V3 size;
        std::vector<int> drawn;
    };
    // Children beyond the end of visible count as shown, so {true, false} draws 0 and 2, and an
    // empty list draws all three. For 0 and 2 the x spans -3 to -1 and 3 to 5 join to -3 to 5:
    // size 8, center 1. Adding child 1 stretches y to -1 to 6: size 7, center 2.5. With every
    // child hidden the box is zero. A declared box replaces the computed one but leaves the walks
    // filtered.
    const std::vector<Row> rows = {
        {{true, false}, false, V3(1, 0, 0), V3(8, 2, 2), {0, 2}},
        {{}, false, V3(1, 2.5f, 0), V3(8, 7, 2), {0, 1, 2}},
        {{false, true, false}, false, V3(0, 5, 0), V3(2, 2, 2), {1}},
        {{false, false, false}, false, V3(0, 0, 0), V3(0, 0, 0), {}},
        {{true, false}, true, V3(9, 9, 9), V3(1, 1, 1), {0, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::PrintToString(row.visible) + (row.declared ? " declared" : ""));
        SPtr<CADLayer> layer = env.Make<CADLayer>("CADLayer");
        std::vector<SPtr<NodeBase>> kids = {Box(V3(-2, 0, 0), V3(2, 2, 2)), Box(V3(0, 5, 0), V3(2, 2, 2)),
                                            Box(V3(4, 0, 0), V3(2, 2, 2))};
        MFGenericNode list(nullptr);
        for (const SPtr<NodeBase>& kid : kids)
            list.AddNode(kid.Get());
        env.Set(*layer, "children", list);
        MF<bool> visible(row.visible);
        env.Set(*layer, "visible", visible);
        if (row.declared)
            Declare(*layer, V3(9, 9, 9), V3(1, 1, 1));
        // Checked before UpdateBounds, since the flag is what tells the layer that its box is out
        // of date.
        EXPECT_TRUE(layer->HasFlag(NodeBase::FlagChanged));
        layer->UpdateBounds();
        EXPECT_EQ(BoxOf(*layer), std::make_pair(row.center, row.size));

        std::vector<NodeBase*> drawn;
        SceneWalkChildren::Collect(*layer, SceneWalkChildren::Walk::Render, drawn);
        std::vector<NodeBase*> expected;
        for (int index : row.drawn)
            expected.push_back(kids[index].Get());
        EXPECT_EQ(drawn, expected);
        // Picking must skip the same children as drawing, or a hidden child could still be hit.
        std::vector<NodeBase*> picked;
        SceneWalkChildren::Collect(*layer, SceneWalkChildren::Walk::Pick, picked);
        EXPECT_EQ(picked, expected);
        // The bind walk ignores visible and returns all three children, hidden ones included.
        std::vector<NodeBase*> bound;
        SceneWalkChildren::Collect(*layer, SceneWalkChildren::Walk::Bind, bound);
        EXPECT_EQ(bound.size(), 3u);
    }
}

TEST_F(CadNodesTest, LayerGivenItsOwnVisibleListSendsAndMarksChanged) {
    SPtr<CADLayer> layer = env.Make<CADLayer>("CADLayer");
    MF<bool> visible(std::vector<bool>{true, false});
    env.Set(*layer, "visible", visible);
    layer->UpdateBounds();
    testsupport::EventLog events;
    events.Watch(*layer, "visible", "layer");
    // Source and target are the same field here. Emptying the target before copying would lose
    // both values, and skipping the work as a self-assignment would lose the event and the change
    // mark. The watch starts after the first delivery, so exactly one event is expected.
    env.Set(*layer, "visible", layer->visible);
    EXPECT_EQ(events.Take(), std::vector<std::string>{"layer.visible"});
    EXPECT_TRUE(layer->HasFlag(NodeBase::FlagChanged));
    ASSERT_EQ(layer->visible.GetCount(), 2u);
    EXPECT_TRUE(layer->visible.Get(0));
    EXPECT_FALSE(layer->visible.Get(1));
}

TEST_F(CadNodesTest, FaceBoxIsDeclaredOrItsShapesAndOnlyShapesOrLodsFit) {
    SPtr<CADFace> face = env.Make<CADFace>("CADFace");
    // A face without a shape still answers true on its first update and ends with a zero box.
    EXPECT_TRUE(face->UpdateBounds());
    EXPECT_EQ(BoxOf(*face), std::make_pair(V3(0, 0, 0), V3(0, 0, 0)));

    SPtr<NodeBase> shape = Box(V3(1, 2, 3), V3(4, 4, 4));
    SFGenericNode value(nullptr);
    value.AssignNode(shape.Get());
    // Both flags are cleared first, so the child mark checked below can only come from the new
    // shape.
    face->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
    env.Set(*face, "shape", value);
    EXPECT_TRUE(face->HasFlag(NodeBase::FlagChildChanged));
    face->UpdateBounds();
    EXPECT_EQ(BoxOf(*face), std::make_pair(V3(1, 2, 3), V3(4, 4, 4)));
    std::vector<NodeBase*> walked;
    SceneWalkChildren::Collect(*face, SceneWalkChildren::Walk::Render, walked);
    EXPECT_EQ(walked, std::vector<NodeBase*>{shape.Get()});

    // Declaring a box is a change of the face itself, not of its child, so the child flag stays
    // clear. The next update answers true and takes the declared box over the shape's; the one
    // after has nothing new and answers false.
    Declare(*face, V3(0, 0, 0), V3(1, 1, 1));
    EXPECT_FALSE(face->HasFlag(NodeBase::FlagChildChanged));
    EXPECT_TRUE(face->UpdateBounds());
    EXPECT_EQ(BoxOf(*face), std::make_pair(V3(0, 0, 0), V3(1, 1, 1)));
    EXPECT_FALSE(face->UpdateBounds());

    env.EnableContentMessages();
    // Empties the log, so the text searched below comes from the refused group alone.
    env.TakeLog();
    SPtr<NodeBase> group = env.Make("Group");
    value.AssignNode(group.Get());
    env.Set(*face, "shape", value);
    // A refused node leaves the field as it was: the earlier shape stays in place.
    EXPECT_EQ(face->shape.GetNode(), shape.Get());
    EXPECT_NE(env.TakeLog().find("not allowed in field 'shape' of CADFace"), std::string::npos);

    SPtr<NodeBase> lod = env.Make("LOD");
    value.AssignNode(lod.Get());
    env.Set(*face, "shape", value);
    EXPECT_EQ(face->shape.GetNode(), lod.Get());
}

TEST_F(CadNodesTest, PartBoxGoesThroughItsPlacement) {
    using Boxes = std::vector<std::pair<V3, V3>>;
    // On x these span -2 to 0 and 2 to 4, joined -2 to 4: size 6, center 1.
    const Boxes two = {{V3(-1, 0, 0), V3(2, 2, 2)}, {V3(3, 0, 0), V3(2, 2, 2)}};
    struct Row {
        const char* name;
        Boxes kids;
        V3 translation;
        V3 scale;
        V3 center;
        bool declared;
        V3 expectedCenter;
        V3 expectedSize;
        bool result;
    };
    // Scaling works about center: with center 1 and scale 2, the x edges -1 and 1 go to 1 + 2 *
    // (-2) = -3 and 1 + 2 * 0 = 1, so the box is 4 wide around -1. A child of zero size counts as
    // having no box, so the part's box stays at the origin and ignores the translation. A real
    // child box scaled to zero differs: its size is zero, but its center still moves to (1, 2, 3).
    // The declared row is placed as well, yet UpdateBounds answers false for it.
    const std::vector<Row> rows = {
        {"default", two, V3(0, 0, 0), V3(1, 1, 1), V3(0, 0, 0), false, V3(1, 0, 0), V3(6, 2, 2), true},
        {"translated declared box", two, V3(1, 2, 3), V3(1, 1, 1), V3(0, 0, 0), true, V3(1, 2, 3),
         V3(2, 2, 2), false},
        {"scaled about a centre",
         {{V3(0, 0, 0), V3(2, 2, 2)}},
         V3(0, 0, 0),
         V3(2, 1, 1),
         V3(1, 0, 0),
         false,
         V3(-1, 0, 0),
         V3(4, 2, 2),
         true},
        {"no children with a box",
         {{V3(5, 5, 5), V3(0, 0, 0)}},
         V3(1, 2, 3),
         V3(1, 1, 1),
         V3(0, 0, 0),
         false,
         V3(0, 0, 0),
         V3(0, 0, 0),
         true},
        // A child box squeezed to nothing by the scale still places the part's box.
        {"scaled to nothing",
         {{V3(0, 0, 0), V3(2, 2, 2)}},
         V3(1, 2, 3),
         V3(0, 0, 0),
         V3(0, 0, 0),
         false,
         V3(1, 2, 3),
         V3(0, 0, 0),
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SPtr<CADPart> part = env.Make<CADPart>("CADPart");
        MFGenericNode list(nullptr);
        std::vector<SPtr<NodeBase>> kids;
        for (const auto& [center, size] : row.kids) {
            kids.push_back(Box(center, size));
            list.AddNode(kids.back().Get());
        }
        env.Set(*part, "children", list);
        // Computes the box once with the default placement, so the values sent next must replace a
        // finished result.
        part->UpdateBounds();
        SF<V3> translation(row.translation);
        SF<V3> scale(row.scale);
        SF<V3> center(row.center);
        env.Set(*part, "translation", translation);
        // Translation moves the part's own box, so setting it has to mark the part changed even
        // though no child did.
        EXPECT_TRUE(part->HasFlag(NodeBase::FlagChanged));
        env.Set(*part, "scale", scale);
        env.Set(*part, "center", center);
        // Declared only after the placement was set; the expected center (1, 2, 3) shows that a
        // given box is in the part's local space and is still translated.
        if (row.declared)
            Declare(*part, V3(0, 0, 0), V3(2, 2, 2));
        EXPECT_EQ(part->UpdateBounds(), row.result);
        EXPECT_EQ(BoxOf(*part), std::make_pair(row.expectedCenter, row.expectedSize));
    }
}

} // namespace
} // namespace core
