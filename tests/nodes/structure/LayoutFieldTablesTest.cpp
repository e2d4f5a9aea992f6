/*
 * Compares the node table, and the nodes made from it, with hand-written expectations for seven
 * layout and screen nodes. One test walks ExpectedTables: it looks each node up by number, checks
 * the name, type and access of its fields by position, then creates the node by number and by name
 * and checks the live fields and abstract types. The other test makes a fresh node for each
 * default and compares the field's starting value. Field positions count, so reordering a node's
 * fields breaks the first test.
 */
#include "ViewpointLayerTestEnv.h"

#include "core/fields/FieldCodes.h"
#include "core/fields/MF.h"
#include "core/fields/MFString.h"
#include "core/fields/SF.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/nodefields/SFGenericNode.h"
#include "core/nodetable/FieldData.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace core;
using namespace core::viewpoint_layer_test;

namespace {

namespace F = FieldCode;
constexpr int kInit = AccessCode::InitializeOnly;
constexpr int kIn = AccessCode::InputOnly;
constexpr int kInOut = AccessCode::InputOutput;

struct EntryRow {
    const char* name;
    int type;
    int access;
};

// The number is both the key for GetNodeData and CreateNode and the value GetNodeType must return.
// A row's position in entries is the field's index, and types is compared in order, so neither
// list may be sorted or regrouped.
struct TableRow {
    const char* node;
    int number;
    std::vector<EntryRow> entries;
    std::vector<int> types;
};

// These fields open the tables of the five grouping nodes, at indices 0 to 2. ExpectedTables reads
// this list from inside a test, when namespace-scope objects are already initialised.
const std::vector<EntryRow> kChildren = {
    {"addChildren", F::MFNode, kIn}, {"removeChildren", F::MFNode, kIn}, {"children", F::MFNode, kInOut}};

// Takes head by value, so the append works on a copy and kChildren keeps its three entries for the
// next table. For Form, 3 + 6 gives nine fields, with size at index 3 and integerPosition at index
// 8.
std::vector<EntryRow> Join(std::vector<EntryRow> head, const std::vector<EntryRow>& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

const std::vector<TableRow>& ExpectedTables() {
    static const std::vector<TableRow> tables = {
        {"Form",
         66,
         Join(kChildren, {{"size", F::SFVec2f, kInOut},
                          {"groups", F::MFInt32, kInOut},
                          {"constraints", F::MFString, kInOut},
                          {"groupsIndex", F::MFInt32, kInOut},
                          {"metadata", F::SFNode, kInOut},
                          {"integerPosition", F::SFBool, kInit}}),
         {33, 6}},
        {"Transform2D",
         217,
         Join(kChildren, {{"center", F::SFVec2f, kInOut},
                          {"rotationAngle", F::SFFloat, kInOut},
                          {"scale", F::SFVec2f, kInOut},
                          {"scaleOrientation", F::SFFloat, kInOut},
                          {"translation", F::SFVec2f, kInOut},
                          {"metadata", F::SFNode, kInOut}}),
         {33, 6}},
        {"Layout",
         102,
         {{"align", F::MFString, kInOut},
          {"offset", F::MFFloat, kInOut},
          {"offsetUnits", F::MFString, kInOut},
          {"scaleMode", F::MFString, kInOut},
          {"size", F::MFFloat, kInOut},
          {"sizeUnits", F::MFString, kInOut},
          {"metadata", F::SFNode, kInOut}},
         {33, 6, 26}},
        {"LayoutGroup",
         103,
         Join(kChildren, {{"metadata", F::SFNode, kInOut},
                          {"layout", F::SFNode, kInOut},
                          {"viewport", F::SFNode, kInOut},
                          {"bboxCenter", F::SFVec3f, kInit},
                          {"bboxSize", F::SFVec3f, kInit}}),
         {4, 33, 6, 21}},
        {"LayoutLayer",
         104,
         Join(kChildren, {{"isPickable", F::SFBool, kInOut},
                          {"metadata", F::SFNode, kInOut},
                          {"layout", F::SFNode, kInOut},
                          {"viewport", F::SFNode, kInOut}}),
         {33, 25}},
        {"ScreenGroup",
         180,
         Join(kChildren, {{"metadata", F::SFNode, kInOut},
                          {"bboxCenter", F::SFVec3f, kInit},
                          {"bboxSize", F::SFVec3f, kInit}}),
         {4, 33, 6, 21}},
        {"ScreenFontStyle",
         179,
         {{"metadata", F::SFNode, kInOut},
          {"family", F::MFString, kInit},
          {"horizontal", F::SFBool, kInit},
          {"justify", F::MFString, kInit},
          {"language", F::SFString, kInit},
          {"leftToRight", F::SFBool, kInit},
          {"pointSize", F::SFFloat, kInit},
          {"spacing", F::SFFloat, kInit},
          {"style", F::SFString, kInit},
          {"topToBottom", F::SFBool, kInit},
          {"cullable", F::SFBool, kInit},
          {"useFTGL", F::SFBool, kInit}},
         {33, 17}},
    };
    return tables;
}

TEST(LayoutFieldTablesTest, NamesOrderTypesAccessAndAbstractTypes) {
    ViewpointLayerTestEnv env;
    for (const TableRow& expected : ExpectedTables()) {
        SCOPED_TRACE(expected.node);
        const NodeData* data = env.table.GetNodeData(expected.number);
        // A failed assertion leaves the whole test, not just this table, because the reads below
        // need the node data.
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->GetName(), expected.node);
        // The count is settled before the loop indexes the entries. It also catches a field that
        // the node has but the list lacks, which the loop alone would pass over.
        ASSERT_EQ(data->GetEntryCount(), expected.entries.size());
        for (size_t i = 0; i < expected.entries.size(); ++i) {
            const FieldData* entry = data->GetEntry(static_cast<uint16_t>(i));
            SCOPED_TRACE(expected.entries[i].name);
            EXPECT_EQ(entry->GetName(), expected.entries[i].name);
            EXPECT_EQ(entry->GetTypeCode(), expected.entries[i].type);
            EXPECT_EQ(entry->GetAccessCode(), expected.entries[i].access);
        }
        // By number and by name alike, every field reachable with its declared type.
        SPtr<NodeBase> byNumber(env.table.CreateNode(expected.number, env.world.Get()));
        SPtr<NodeBase> byName = env.Make(expected.node);
        // Both ways of creating a node must give the same type number and the same field indices
        // as the table; for Layout that is 102 either way, with align at index 0.
        for (const SPtr<NodeBase>& node : {byNumber, byName}) {
            ASSERT_TRUE(node);
            EXPECT_EQ(node->GetNodeType(), expected.number);
            for (size_t i = 0; i < expected.entries.size(); ++i) {
                NodeField* field = node->GetField(static_cast<uint16_t>(i));
                ASSERT_NE(field, nullptr) << expected.entries[i].name;
                EXPECT_EQ(field->GetType(), expected.entries[i].type) << expected.entries[i].name;
            }
            std::vector<int> types;
            node->GetTypes(types);
            // GetTypes must return the exact list in order, and IsOfType must agree with each
            // number in it: for Layout 33, 6 and 26.
            EXPECT_EQ(types, expected.types);
            for (int type : expected.types)
                EXPECT_TRUE(node->IsOfType(type)) << type;
        }
    }
}

struct DefaultRow {
    const char* node;
    const char* field;
    // Holds a function that builds the field, not the field itself: a braced list of rows copies
    // its elements, and a unique_ptr member would make the row uncopyable.
    std::function<std::unique_ptr<NodeField>()> expected;
};

// The argument's type picks the field type, so a literal must match its field: 12.0f gives an SF
// of float, where 12.0 would give an SF of double. Text has to be passed as std::string for the
// same reason.
template <class T> std::function<std::unique_ptr<NodeField>()> Value(T value) {
    return [value] { return std::make_unique<SF<T>>(value); };
}
// T must be spelled out by the caller, because a braced list gives the compiler nothing to deduce
// it from.
template <class T> std::function<std::unique_ptr<NodeField>()> List(std::vector<T> values) {
    return [values] { return std::make_unique<MF<T>>(values); };
}

TEST(LayoutFieldTablesTest, ConstructorsSetTheDefaults) {
    const Vec2<float> zero(0, 0);
    const std::vector<DefaultRow> rows = {
        {"Form", "size", Value(Vec2<float>(-1, -1))},
        {"Form", "groups", List<int32_t>({})},
        {"Form", "groupsIndex", List<int32_t>({})},
        {"Form", "integerPosition", Value(false)},
        {"Transform2D", "center", Value(zero)},
        {"Transform2D", "rotationAngle", Value(0.0f)},
        {"Transform2D", "scale", Value(Vec2<float>(1, 1))},
        {"Transform2D", "scaleOrientation", Value(0.0f)},
        {"Transform2D", "translation", Value(zero)},
        {"Layout", "offset", List<float>({0, 0})},
        {"Layout", "size", List<float>({1, 1})},
        {"LayoutGroup", "bboxCenter", Value(Vec3<float>(0, 0, 0))},
        {"LayoutGroup", "bboxSize", Value(Vec3<float>(-1, -1, -1))},
        {"LayoutLayer", "isPickable", Value(true)},
        {"ScreenGroup", "bboxCenter", Value(Vec3<float>(0, 0, 0))},
        {"ScreenGroup", "bboxSize", Value(Vec3<float>(-1, -1, -1))},
        {"ScreenFontStyle", "horizontal", Value(true)},
        {"ScreenFontStyle", "language", Value(std::string())},
        {"ScreenFontStyle", "leftToRight", Value(true)},
        {"ScreenFontStyle", "pointSize", Value(12.0f)},
        {"ScreenFontStyle", "spacing", Value(1.0f)},
        {"ScreenFontStyle", "style", Value(std::string("PLAIN"))},
        {"ScreenFontStyle", "topToBottom", Value(true)},
        {"ScreenFontStyle", "cullable", Value(true)},
        {"ScreenFontStyle", "useFTGL", Value(true)},
    };
    ViewpointLayerTestEnv env;
    // Each row makes its own node, so the value read is the one creation left and no earlier row
    // can have changed it.
    for (const DefaultRow& row : rows) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        ASSERT_TRUE(node);
        NodeField* field = node->GetField(node->GetFieldIndex(row.field));
        ASSERT_NE(field, nullptr);
        // The temporary field from expected() lives until the end of the full expression, long
        // enough for Equals to read it.
        EXPECT_TRUE(field->Equals(*row.expected()));
    }
    struct StringsRow {
        const char* node;
        const char* field;
        std::vector<std::string> expected;
    };
    const std::vector<StringsRow> strings = {
        {"Form", "constraints", {}},
        {"Layout", "align", {"CENTER", "CENTER"}},
        {"Layout", "offsetUnits", {"WORLD", "WORLD"}},
        {"Layout", "scaleMode", {"NONE", "NONE"}},
        {"Layout", "sizeUnits", {"WORLD", "WORLD"}},
        {"ScreenFontStyle", "family", {"SERIF"}},
        {"ScreenFontStyle", "justify", {"BEGIN"}},
    };
    for (const StringsRow& row : strings) {
        SCOPED_TRACE(std::string(row.node) + "." + row.field);
        SPtr<NodeBase> node = env.Make(row.node);
        // The cast checks the field's class as well: a field that is not an MFString gives null
        // and stops the test before its value is read.
        auto* field = dynamic_cast<MFString*>(node->GetField(node->GetFieldIndex(row.field)));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetValue(), row.expected);
    }
    // These node fields must start out holding no node. The cast to SFGenericNode below also fails
    // the test if the field has another class.
    const std::vector<std::pair<const char*, const char*>> emptyNodes = {
        {"Form", "metadata"},        {"Transform2D", "metadata"}, {"Layout", "metadata"},
        {"LayoutGroup", "layout"},   {"LayoutGroup", "viewport"}, {"LayoutLayer", "layout"},
        {"LayoutLayer", "viewport"}, {"ScreenGroup", "metadata"}, {"ScreenFontStyle", "metadata"},
    };
    for (const auto& [name, fieldName] : emptyNodes) {
        SPtr<NodeBase> node = env.Make(name);
        auto* field = dynamic_cast<SFGenericNode*>(node->GetField(node->GetFieldIndex(fieldName)));
        ASSERT_NE(field, nullptr) << name << "." << fieldName;
        EXPECT_TRUE(field->IsEmpty()) << name << "." << fieldName;
    }
}

} // namespace
