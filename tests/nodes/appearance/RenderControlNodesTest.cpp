/*
 * Exercises RenderShape, RenderGroup and RenderBuffer from outside: nodes are made by type name,
 * values are delivered to fields by name, and the tests read back fields, flags, boxes and log
 * text. The fixture's helpers build a Shape with a box, wrap a node as a field value and return a
 * box as one comparable pair. The environment's log is shared by all steps of a test, so it is
 * drained before a step whose message matters. Change flags are cleared in the same way before a
 * step that should set them or leave them alone.
 */
#include "AppearanceTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/SF.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"
#include "nodes/appearance/RenderBuffer.h"
#include "nodes/appearance/RenderGroup.h"
#include "nodes/appearance/RenderShape.h"
#include "nodes/structure/SceneWalkChildren.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace core::appearance_test {
namespace {

using V3 = Vec3<float>;
namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kInOut = AccessCode::InputOutput;

// GoogleTest builds a new fixture object for each test, so the scene and log start afresh. Node
// pointers local to a test body are released before env is destroyed.
struct RenderControlNodesTest : ::testing::Test {
    AppearanceTestEnv env;

    // The caller receives the owning pointer and has to keep it, or hand the node to a field, for
    // the shape to stay alive.
    SPtr<NodeBase> ShapeWithBox(const V3& center, const V3& size) {
        SPtr<NodeBase> shape = env.Make("Shape");
        SF<V3> c(center);
        SF<V3> s(size);
        env.Set(*shape, "bboxCenter", c);
        env.Set(*shape, "bboxSize", s);
        return shape;
    }

    // The wrapper is a local that ends with this call. A node found in the target field afterwards
    // is therefore held by that field itself, not by the delivered value.
    void Deliver(NodeBase& node, const char* field, NodeBase* value) {
        SFGenericNode delivered(nullptr);
        delivered.AssignNode(value);
        env.Set(node, field, delivered);
    }

    // The getters write through references; pairing both results lets a single EXPECT_EQ compare a
    // whole box.
    static std::pair<V3, V3> BoxOf(const NodeBase& node) {
        V3 center;
        V3 size;
        node.GetBBoxCenter(center);
        node.GetBBoxSize(size);
        return {center, size};
    }
};

// Folds each field into its name and type * 10 + access, in table order, so comparing two layouts
// also compares field indices. Type 3 with access 4 gives 34 and type 4 with access 3 gives 43;
// the two parts stay distinct while access codes are below 10.
std::vector<std::pair<std::string, int>> Layout(const NodeBase& node) {
    std::vector<std::pair<std::string, int>> rows;
    for (const FieldData* entry : node.GetNodeData()->GetEntries())
        rows.emplace_back(entry->GetName(), entry->GetTypeCode() * 10 + entry->GetAccessCode());
    return rows;
}

TEST_F(RenderControlNodesTest, TablesDefaultsAndTypeCodes) {
    SPtr<RenderShape> shape = env.Make<RenderShape>("RenderShape");
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->GetNodeType(), 174);
    const std::vector<std::pair<std::string, int>> shapeLayout = {
        {"shape", F::SFNode * 10 + kInOut},
        {"metadata", F::SFNode * 10 + kInOut},
        {"bboxCenter", F::SFVec3f * 10 + kInit},
        {"bboxSize", F::SFVec3f * 10 + kInit},
        {"depthFunction", F::SFString * 10 + kInOut},
        {"writeToDepthBuffer", F::SFBool * 10 + kInOut},
        {"transparencySorting", F::SFBool * 10 + kInOut},
        {"autoSortPosition", F::SFBool * 10 + kInOut},
        {"sortPosition", F::SFVec3f * 10 + kInOut},
        {"sortOffset", F::SFFloat * 10 + kInOut}};
    EXPECT_EQ(Layout(*shape), shapeLayout);
    EXPECT_EQ(shape->depthFunction.GetValue(), "LESS");
    EXPECT_EQ(shape->GetDepthFunction(), RenderShape::Less);
    EXPECT_TRUE(shape->writeToDepthBuffer.GetValue());
    EXPECT_FALSE(shape->transparencySorting.GetValue());
    EXPECT_TRUE(shape->autoSortPosition.GetValue());
    EXPECT_EQ(shape->sortOffset.GetValue(), 0.0f);
    EXPECT_TRUE(env.Get(*shape, "bboxSize")->Equals(SF<V3>(V3(-1, -1, -1))));

    // A render group looks exactly like a group from outside.
    SPtr<RenderGroup> group = env.Make<RenderGroup>("RenderGroup");
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetNodeType(), 173);
    // The unnamed Group is released at the end of this statement. That is fine because Layout has
    // already copied the names into strings.
    EXPECT_EQ(Layout(*group), Layout(*env.Make("Group")));
    EXPECT_EQ(group->GetRenderCache(), nullptr);

    SPtr<RenderBuffer> buffer = env.Make<RenderBuffer>("RenderBuffer");
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetNodeType(), 172);
    EXPECT_EQ(Layout(*buffer),
              (std::vector<std::pair<std::string, int>>{{"bufferId", F::SFInt32 * 10 + kInOut},
                                                        {"renderTexture", F::SFNode * 10 + kInOut},
                                                        {"metadata", F::SFNode * 10 + kInOut}}));
    EXPECT_EQ(buffer->bufferId.GetValue(), 0);

    // The codes are compared as a sequence, so their order is checked too. The node pointers are
    // borrowed from the three owners above, which outlive the loop.
    const std::vector<std::pair<NodeBase*, std::vector<int>>> types = {
        {shape.Get(), {33, 6, 4}}, {group.Get(), {4, 33, 6, 21}}, {buffer.Get(), {33}}};
    for (const auto& [node, codes] : types) {
        std::vector<int> listed;
        node->GetTypes(listed);
        EXPECT_EQ(listed, codes) << node->GetNodeType();
    }
    // Categories are decided by type number: 172 passes as a texture although the buffer's own
    // code list holds just 33.
    EXPECT_TRUE(NodeCategoryAccepts(NodeCategoryTexture, 172));
    for (int number : {173, 174}) {
        EXPECT_TRUE(NodeCategoryAccepts(NodeCategoryChildren, number));
        EXPECT_TRUE(NodeCategoryAccepts(NodeCategoryChildren2D, number));
    }
}

TEST_F(RenderControlNodesTest, DepthFunctionKeywordsAreExact) {
    struct Row {
        const char* text;
        int code;
        bool logged;
    };
    // One shape goes through the rows in order, and an unknown keyword keeps the code already in
    // force. "less" comes after NOTEQUAL and so expects 5; "LESS " with its trailing blank comes
    // after EQUAL and expects 2. Reordering the rows changes these expectations.
    const std::vector<Row> rows = {
        {"ALWAYS", 7, false}, {"GEQUAL", 6, false}, {"NEVER", 0, false},   {"NOTEQUAL", 5, false},
        {"less", 5, true},    {"LEQUAL", 3, false}, {"GREATER", 4, false}, {"EQUAL", 2, false},
        {"LESS ", 2, true},   {"LESS", 1, false},
    };
    SPtr<RenderShape> shape = env.Make<RenderShape>("RenderShape");
    env.TakeLog();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        SF<std::string> text{std::string(row.text)};
        env.Set(*shape, "depthFunction", text);
        EXPECT_EQ(shape->GetDepthFunction(), row.code);
        // The field stores the text as delivered even when it is unknown, so text and parsed code
        // may differ.
        EXPECT_EQ(shape->depthFunction.GetValue(), row.text);
        // Draining once per row keeps a warning from an earlier row out of this row's check.
        const std::string log = env.TakeLog();
        if (row.logged)
            EXPECT_NE(log.find(std::string("RenderShape: Unknown depth function: ") + row.text),
                      std::string::npos)
                << log;
        else
            EXPECT_EQ(log, "");
    }

    SF<std::string> geq{std::string("GEQUAL")};
    env.Set(*shape, "depthFunction", geq);
    // A new node starts at Less, so GreaterOrEqual here shows that the clone has the parsed code
    // and not a fresh default.
    SPtr<NodeBase> copy(shape->Clone(nullptr, nullptr));
    EXPECT_EQ(static_cast<RenderShape*>(copy.Get())->GetDepthFunction(), RenderShape::GreaterOrEqual);
}

TEST_F(RenderControlNodesTest, ShapeBoxIsDeclaredOrItsShapesAndSetsTheSortPosition) {
    SPtr<RenderShape> wrapper = env.Make<RenderShape>("RenderShape");
    // A new wrapper has a change pending, so the first update reports one even without a shape,
    // and the box is empty at the origin.
    EXPECT_TRUE(wrapper->UpdateBounds());
    EXPECT_EQ(BoxOf(*wrapper), std::make_pair(V3(0, 0, 0), V3(0, 0, 0)));

    SPtr<NodeBase> shape = ShapeWithBox(V3(3, 0, 0), V3(2, 4, 2));
    // Without this, a mark left from creation could pass for the one the delivery has to set.
    wrapper->ClearFlags(NodeBase::FlagChanged | NodeBase::FlagChildChanged);
    Deliver(*wrapper, "shape", shape.Get());
    EXPECT_TRUE(wrapper->HasFlag(NodeBase::FlagChildChanged));
    EXPECT_TRUE(wrapper->UpdateBounds());
    EXPECT_FALSE(wrapper->HasFlag(NodeBase::FlagChildChanged));
    // No box is declared on the wrapper yet, so it takes over the box of its shape, and the sort
    // position follows the box centre.
    EXPECT_EQ(BoxOf(*wrapper), std::make_pair(V3(3, 0, 0), V3(2, 4, 2)));
    EXPECT_EQ(wrapper->GetSortPosition(), V3(3, 0, 0));
    std::vector<NodeBase*> walked;
    SceneWalkChildren::Collect(*wrapper, SceneWalkChildren::Walk::Render, walked);
    EXPECT_EQ(walked, std::vector<NodeBase*>{shape.Get()});

    // With automatic sorting off, the delivered position stands even though the box centre is
    // still (3, 0, 0).
    SF<bool> manual(false);
    SF<V3> position(V3(0, 0, -5));
    env.Set(*wrapper, "autoSortPosition", manual);
    env.Set(*wrapper, "sortPosition", position);
    EXPECT_EQ(wrapper->GetSortPosition(), V3(0, 0, -5));

    // From here the declared box wins over the shape's (3, 0, 0) and (2, 4, 2).
    SF<V3> center(V3(1, 0, 0));
    SF<V3> size(V3(2, 2, 2));
    env.Set(*wrapper, "bboxCenter", center);
    env.Set(*wrapper, "bboxSize", size);
    EXPECT_TRUE(wrapper->HasFlag(NodeBase::FlagChanged));
    EXPECT_TRUE(wrapper->UpdateBounds());
    EXPECT_EQ(BoxOf(*wrapper), std::make_pair(V3(1, 0, 0), V3(2, 2, 2)));
    // Only the wrapped shape changed: a declared box does not move.
    shape->MarkChanged();
    // The update above has used up the declared box's own change, so a child mark is what remains
    // pending.
    wrapper->MarkChildChanged();
    EXPECT_FALSE(wrapper->UpdateBounds());
}

TEST_F(RenderControlNodesTest, NodeFieldsRefuseOtherKinds) {
    SPtr<RenderShape> wrapper = env.Make<RenderShape>("RenderShape");
    SPtr<NodeBase> shape = env.Make("Shape");
    // A valid shape goes in first, so that each refusal below can be seen to keep it.
    Deliver(*wrapper, "shape", shape.Get());
    env.TakeLog();
    // RenderShape is in the list because it passes the children category and yet may not be
    // wrapped by another RenderShape.
    for (const char* name : {"ImageTexture", "Group", "RenderShape"}) {
        SCOPED_TRACE(name);
        SPtr<NodeBase> other = env.Make(name);
        wrapper->ClearFlags(NodeBase::FlagChildChanged);
        Deliver(*wrapper, "shape", other.Get());
        EXPECT_EQ(wrapper->shape.GetNode(), shape.Get());
        EXPECT_FALSE(wrapper->HasFlag(NodeBase::FlagChildChanged));
        EXPECT_NE(env.TakeLog().find("not allowed in field 'shape' of RenderShape"), std::string::npos);
    }

    SPtr<RenderBuffer> buffer = env.Make<RenderBuffer>("RenderBuffer");
    SPtr<NodeBase> image = env.Make("ImageTexture");
    // An ordinary image is refused here; the two textures accepted below are the ones that hold a
    // scene of their own.
    Deliver(*buffer, "renderTexture", image.Get());
    EXPECT_EQ(buffer->renderTexture.GetNode(), nullptr);
    EXPECT_NE(env.TakeLog().find("not allowed in field 'renderTexture' of RenderBuffer"), std::string::npos);
    for (const char* name : {"ReflectionTexture", "RefractionTexture"}) {
        SPtr<NodeBase> target = env.Make(name);
        Deliver(*buffer, "renderTexture", target.Get());
        EXPECT_EQ(buffer->renderTexture.GetNode(), target.Get()) << name;
    }
    // Negative ids are stored unchanged, with no clamping to zero.
    SF<int32_t> id(-3);
    env.Set(*buffer, "bufferId", id);
    EXPECT_EQ(buffer->bufferId.GetValue(), -3);
}

} // namespace
} // namespace core::appearance_test
